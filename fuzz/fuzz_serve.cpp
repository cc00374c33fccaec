// What a page can send to `dovrel serve`. An input that starts with "H" is
// the bytes of one HTTP request to a site without a token, "T" to one with a
// token: the head's raw lines are checked, the request parsed as the server
// parses it, checked again and answered (files, pictures, prints, the
// WebSocket's upgrade). One that starts with "W" is WebSocket messages, one
// a line, delivered to a fresh page session over a small company; the
// session must answer each and live. "$COMPANY" and "$ROOT" in the input
// stand for that company's folder and the served folder.

#include "FuzzSupport.h"

#include "app/web/PrintStore.h"
#include "app/web/RequestCheck.h"
#include "app/web/WebSession.h"
#include "app/web/WebSite.h"
#include "tools/SampleWriter.h"

#include <boost/beast/http.hpp>

#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace dovrel;
using dovrel::fuzz::Require;
namespace http = boost::beast::http;
using nlohmann::json;

namespace {

constexpr const char* kCompany = R"J({
  "company": {"name": "דמו", "title": "דמו בע\"מ"},
  "items": [{"key": "A100", "name": "מסמרים", "category": "01", "foreignName": "Nails"}],
  "accounts": [{"key": "1001", "name": "לקוח", "phone": "03-1234567"}],
  "documents": [
    {"type": 20, "account": "1001", "customer": "כהן", "reference": "12", "date": "2024-03-15",
     "lines": [{"key": "A100", "description": "מסמרים 5", "price": 10.5, "quantity": 2}]},
    {"type": 30, "account": "1001", "lines": [{"key": "A100", "price": 1, "quantity": 1}]}]
})J";

const std::string& Root() {
    static const std::string root = [] {
        std::string path = fuzz::PrivateDir() + "/root";
        sample::WriteCompany(kCompany, path + "/company");
        fuzz::WriteFile(path + "/company/logo.png", "png");
        return path;
    }();
    return root;
}

std::string WithPlaces(std::string_view input) {
    std::string text(input);
    for (const auto& [mark, path] :
         {std::pair<std::string, std::string>{"$COMPANY", Root() + "/company"},
          std::pair<std::string, std::string>{"$ROOT", Root()}})
        for (size_t at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + path.size()))
            text.replace(at, mark.size(), path);
    return text;
}

void Request(std::string_view bytes, bool withToken) {
    static PrintStore prints;
    static const std::string printed = prints.add(1, "<HTML></HTML>");
    ServeOptions options;
    options.roots = {Root()};
    if (withToken)
        options.token = "fuzz-token-0123456789";
    WebSite site(options, prints, [] { return size_t{1}; });

    size_t end = HeadEnd(bytes);
    if (end != std::string_view::npos)
        (void)HasFoldedLine(bytes.substr(0, end));
    http::request_parser<http::string_body> parser;
    parser.header_limit(8 * 1024);
    parser.body_limit(64 * 1024);
    parser.eager(true);
    boost::beast::error_code ec;
    boost::asio::const_buffer rest(bytes.data(), bytes.size());
    while (!ec && !parser.is_done() && rest.size() > 0) {
        size_t used = parser.put(rest, ec);
        if (used == 0)
            break;
        rest += used;
    }
    if (!parser.is_done())
        return;
    WebSite::Request request = parser.release();
    std::vector<std::pair<std::string_view, std::string_view>> fields;
    for (const auto& field : request)
        fields.emplace_back(field.name_string(), field.value());
    (void)BadRequestReason(request.version(), fields);
    std::string path = LogText(request.target());
    Require(path.find('\n') == std::string::npos, "a log text is one line");
    (void)site.readsFiles(request);
    Require(site.respond(request).result_int() >= 200, "every request is answered");
    (void)site.refuseUpgrade(request);
    (void)WebSite::Elements(request);
}

// The page's end of the session: keeps what it is sent until the sync reply.
class Page : public PageLink {
public:
    struct Seen {
        std::mutex mutex;
        std::condition_variable arrived;
        bool synced = false;
    };
    explicit Page(std::shared_ptr<Seen> seen) : seen_(std::move(seen)) {}
    void send(std::string message) override {
        json sent = json::parse(message, nullptr, false);
        Require(sent.is_object() && sent.contains("type") && sent["type"].is_string(),
                "every message to the page is an object with a type");
        std::lock_guard lock(seen_->mutex);
        if (sent["type"] == "reply" && sent.value("id", json()) == "fuzz-sync")
            seen_->synced = true;
        seen_->arrived.notify_all();
    }
    void close() override {}

private:
    std::shared_ptr<Seen> seen_;
};

void PageMessages(std::string_view input) {
    auto seen = std::make_shared<Page::Seen>();
    PrintStore prints;
    WebSession::Options options;
    options.roots = {Root()};
    WebSession session(options, std::make_unique<Page>(seen), prints);
    size_t start = 0;
    while (start <= input.size()) {
        size_t end = std::min(input.find('\n', start), input.size());
        session.deliver(std::string(input.substr(start, end - start)));
        start = end + 1;
    }
    // Asked last, answered whatever is shown: every message before it was
    // read by then.
    session.deliver(R"({"type": "request", "id": "fuzz-sync", "request": ["state"]})");
    std::unique_lock lock(seen->mutex);
    bool synced =
        seen->arrived.wait_for(lock, std::chrono::seconds(8), [&] { return seen->synced; });
    Require(synced, "the session answers after every message");
    Require(!session.ended(), "no message ends the session");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.empty())
        return 0;
    std::string text = WithPlaces(input.substr(1));
    std::string_view rest = text;
    if (input[0] == 'H' || input[0] == 'T')
        Request(rest, input[0] == 'T');
    else if (input[0] == 'W')
        PageMessages(rest);
    return 0;
}
