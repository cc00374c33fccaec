#include "app/web/WebSession.h"
#include "TestCompany.h"
#include "app/export/OpenFormatExport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>

namespace dovrel {
namespace {

using nlohmann::json;
using test::TestCompany;

const char* const kCompany = R"({
  "company": {"title": "דמו"},
  "accounts": [{"key": "1001", "phone": "03-1234567"}],
  "documents": [{"type": 20, "customer": "משה כהן", "address1": "רח' הרצל 45", "lines": [{"key": "A1", "price": 5, "quantity": 1}]},
                {"type": 20, "customer": "דנה לוי", "lines": [{"key": "B2", "price": 7, "quantity": 2}]}]})";

// The page's end of a session, without sockets: what the session sends
// waits here until the test takes it.
class FakePage : public PageLink {
public:
    struct Shared {
        std::mutex mutex;
        std::condition_variable arrived;
        std::deque<json> messages;
        bool closed = false;
    };
    explicit FakePage(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    void send(std::string message) override {
        std::lock_guard lock(shared_->mutex);
        shared_->messages.push_back(json::parse(message));
        shared_->arrived.notify_all();
    }
    void close() override {
        std::lock_guard lock(shared_->mutex);
        shared_->closed = true;
        shared_->arrived.notify_all();
    }

private:
    std::shared_ptr<Shared> shared_;
};

class WebSessionTest : public ::testing::Test {
protected:
    void open(std::vector<std::string> roots) {
        WebSession::Options options;
        options.roots = std::move(roots);
        session = std::make_unique<WebSession>(options, std::make_unique<FakePage>(page), prints);
        hello = next("hello");
    }
    // The next message the page gets, which must be of that type.
    // The progress of a long read may come between; it is passed over.
    json next(const std::string& type) {
        std::unique_lock lock(page->mutex);
        json message;
        do {
            bool came = page->arrived.wait_for(lock, std::chrono::seconds(20),
                                               [&] { return !page->messages.empty(); });
            if (!came)
                return {{"type", "nothing came"}};
            message = page->messages.front();
            page->messages.pop_front();
        } while (message["type"] == "progress" && type != "progress");
        EXPECT_EQ(message["type"], type) << message;
        return message;
    }
    json ask(const json& request) {
        session->deliver(json{{"type", "request"}, {"id", ++id}, {"request", request}}.dump());
        return next("reply");
    }
    bool closed() {
        std::unique_lock lock(page->mutex);
        return page->arrived.wait_for(lock, std::chrono::seconds(20), [&] { return page->closed; });
    }

    std::shared_ptr<FakePage::Shared> page = std::make_shared<FakePage::Shared>();
    PrintStore prints;
    std::unique_ptr<WebSession> session;
    json hello;
    int id = 0;
};

TEST_F(WebSessionTest, RequestsRunInOrderAndAnswerWithTheState) {
    TestCompany company(kCompany);
    open({company.path().string()});
    EXPECT_FALSE(hello["design"]["card"]["controls"].empty());
    EXPECT_TRUE(hello["design"]["forms"].contains("frmItemPics"));
    EXPECT_EQ(hello["state"]["controls"]["txtCustomerName"], "");
    EXPECT_EQ(hello["state"]["ReadingOrder"], 1);

    json shown = ask({"call", "ShowDoc", company.path().string(), 20, 1});
    ASSERT_EQ(shown["ok"], true) << shown;
    EXPECT_EQ(shown["id"], 1);
    EXPECT_EQ(shown["state"]["controls"]["txtAddress1"], "רח' הרצל 45");
    // The View menu turns reading order off: the text as stored, read logically.
    json logical = ask({"call", "ReadingOrder", 0});
    EXPECT_EQ(logical["state"]["ReadingOrder"], 0);
    EXPECT_EQ(logical["state"]["controls"]["txtAddress1"], "45 רח' הרצל");
    std::string first = shown["state"]["controls"]["txtCustomerName"];
    json moved = ask({"click", "NextButt"});
    EXPECT_NE(moved["state"]["controls"]["txtCustomerName"], first);
    EXPECT_EQ(ask({"click", "PrevButt"})["state"]["controls"]["txtCustomerName"], first);

    // What only the automation host may do is refused, and the session goes on.
    for (const json& refused : {json{"new"}, json{"answers", json::array()},
                                json{"call", "ReadITM", "/"}, json{"modal", "x", json::array()}})
        EXPECT_EQ(ask(refused)["ok"], false) << refused;
    EXPECT_EQ(ask({"state"})["ok"], true);
}

// The page opens on the only company it serves: the hello names a root that
// is a company, or the companies inside a root, two at most; a reply says
// when it read a document, and where that document lies.
TEST_F(WebSessionTest, TheHelloNamesTheCompaniesAndRepliesTellWhatTheyRead) {
    TestCompany company(kCompany);
    open({company.path().string(), "/no/such/root"});
    EXPECT_EQ(hello["companies"], json::array({company.path().string()}));
    EXPECT_EQ(hello["types"]["20"], "תעודת משלוח");

    json shown = ask({"call", "ShowDoc", company.path().string(), 20, 1});
    EXPECT_EQ(shown["read"], true);
    EXPECT_EQ(shown["state"]["shown"]["record"], shown["state"]["PubACTLocation"]);
    EXPECT_GE(shown["state"]["shown"]["records"], 4);
    EXPECT_EQ(shown["state"]["shown"]["ending"], "whole");
    EXPECT_FALSE(ask({"state"}).contains("read"));
    ask({"set", "txtCustomerName", "nobody by this name"});
    json missed = ask({"dblclick", "Label2"});
    EXPECT_EQ(missed["read"], true);
    EXPECT_TRUE(missed["state"]["shown"].is_null()) << missed["state"]["shown"];
    // The page keeps the document on screen, and what was typed.
    EXPECT_EQ(missed["state"]["controls"]["txtReference1"],
              shown["state"]["controls"]["txtReference1"]);
    EXPECT_EQ(missed["state"]["controls"]["txtCustomerName"], "nobody by this name");
    session.reset();
    page = std::make_shared<FakePage::Shared>();

    test::TempDir offices;
    for (const char* name : {"a", "b", "c"})
        sample::WriteCompany(std::string_view(kCompany), offices.path() / name);
    open({offices.path().string()});
    EXPECT_EQ(hello["companies"].size(), 2u) << hello["companies"];
}

TEST_F(WebSessionTest, AMessageBoxBlocksTheSessionUntilThePageAnswers) {
    TestCompany empty(R"({"company": {"title": "x"}})");
    TestCompany other(kCompany);
    open({empty.path().string()});
    session->deliver(json{{"type", "request"},
                          {"id", 1},
                          {"request", {"call", "ShowDoc", empty.path().string(), 20, 1}}}
                         .dump());
    json box = next("message");
    // The page serves people at a desk: the message names the folder and why.
    EXPECT_EQ(box["text"], "קבצי מסמכים לא נמצאו\nבתיקייה \u2066" + empty.path().string() +
                               "\u2069 אין קובצי מסמכים");
    EXPECT_EQ(box["buttons"], "ok");
    // The box is modal: the page's other requests wait their turn no more.
    EXPECT_EQ(ask({"click", "NextButt"})["error"], "A message box is shown");
    session->deliver(R"({"type": "answer", "answer": "ok"})");
    EXPECT_EQ(next("reply")["id"], 1);

    // A company outside the served folder gets the message of a missing one,
    // and nothing of it is read.
    session->deliver(json{{"type", "request"},
                          {"id", 2},
                          {"request", {"call", "ShowDoc", other.path().string(), 20, 1}}}
                         .dump());
    EXPECT_EQ(next("message")["text"],
              "קבצי מסמכים לא נמצאו\nהתיקייה \u2066" + other.path().string() + "\u2069 לא נמצאה");
    session->deliver(R"({"type": "answer", "answer": "ok"})");
    EXPECT_EQ(next("reply")["state"]["controls"]["txtCustomerName"], "");
}

TEST_F(WebSessionTest, AFormTakesOnlyItsOwnControlsAndAPageGoneClosesIt) {
    TestCompany company(kCompany);
    open({company.path().string()});
    // A hidden form's controls are out of the page's reach: its settings are
    // shared with every desk, and its user never saw the form.
    for (const json& hidden : {json{"set", "frmItemPics.txtCompTitle", "<b>x</b>"},
                               json{"click", "frmItemPics.cmdSaveDef"},
                               json{"get", "frmItemPics.txtCompTitle"}, json{"click", ".x"}})
        EXPECT_EQ(ask(hidden)["error"], "That form is not shown") << hidden;
    session->deliver(R"({"type": "request", "id": 7, "request": ["click", "CmdParams"]})");
    json form = next("form");
    EXPECT_EQ(form["name"], "frmItemPics");
    EXPECT_TRUE(form["state"]["forms"]["frmItemPics"]["controls"].contains("ItemPicLines"));
    EXPECT_NE(form["state"]["forms"]["frmItemPics"]["controls"]["txtCompTitle"], "<b>x</b>");
    EXPECT_EQ(ask({"click", "NextButt"})["error"], "A form is shown");
    EXPECT_EQ(ask({"click", "frmOpenDir.cmdOK"})["error"], "That form is not shown");
    EXPECT_EQ(ask({"set", "frmItemPics.txtCompTitle", "y"})["ok"], true);
    EXPECT_EQ(ask({"state"})["state"]["forms"]["frmItemPics"]["visible"], true);
    session->deliver(R"({"type": "close"})");
    EXPECT_EQ(next("formClosed")["name"], "frmItemPics");
    EXPECT_EQ(next("reply")["id"], 7);

    session->deliver(R"({"type": "request", "id": 8, "request": ["click", "CmdDir"]})");
    EXPECT_EQ(next("form")["name"], "frmOpenDir");
    session->gone();
    EXPECT_EQ(next("formClosed")["name"], "frmOpenDir");
    EXPECT_TRUE(closed());
    session.reset();
}

// The stored entries of an archive in memory, by name.
std::map<std::string, std::string> Entries(const std::string& zip) {
    auto le = [&zip](size_t at, int bytes) {
        size_t v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = v << 8 | static_cast<unsigned char>(zip.at(at + static_cast<size_t>(i)));
        return v;
    };
    std::map<std::string, std::string> entries;
    for (size_t at = 0; zip.compare(at, 4, "PK\x03\x04") == 0;) {
        size_t size = le(at + 22, 4), name = le(at + 26, 2), extra = le(at + 28, 2);
        entries[zip.substr(at + 30, name)] = zip.substr(at + 30 + name + extra, size);
        at += 30 + name + extra + size;
    }
    return entries;
}

// The page's open format: the files the command makes for the company shown,
// as one archive of the OPENFRMT folder, and the report as a page.
TEST_F(WebSessionTest, TheOpenFormatComesAsOneArchiveOfTheFolder) {
    TestCompany company(kCompany);
    test::TempDir temp;
    test::ScopedEnv tmp{"TMPDIR", temp.str()};
    open({company.path().string()});
    auto made = [&](const std::string& vatId) {
        session->deliver(json{{"type", "openFormat"}, {"id", ++id}, {"vatId", vatId}}.dump());
        return next("openFormat");
    };
    EXPECT_EQ(made("123456782")["ok"], false); // no company chosen yet
    ASSERT_EQ(ask({"call", "ShowDoc", company.path().string(), 20, 1})["ok"], true);
    json wrong = made("123456789");
    EXPECT_EQ(wrong["ok"], false);
    EXPECT_NE(wrong["error"].get<std::string>().find("Not a VAT id"), std::string::npos);
    json answer = made("123456782");
    ASSERT_EQ(answer["ok"], true) << answer;
    std::string download = answer["download"], report = answer["report"];
    ASSERT_TRUE(download.starts_with("/download/"));
    std::optional<std::string> archive =
        prints.find(download.substr(10), PrintStore::Kind::Archive);
    ASSERT_TRUE(archive);
    EXPECT_FALSE(prints.find(download.substr(10))); // never served as a page
    std::optional<std::string> page = prints.find(report.substr(7), PrintStore::Kind::Utf8Page);
    ASSERT_TRUE(page);
    EXPECT_NE(page->find("ממשק פתוח"), std::string::npos);
    EXPECT_EQ(page->find(temp.str()), std::string::npos); // the server's folders stay its own

    auto entries = Entries(*archive);
    std::string folder = answer["folder"];
    EXPECT_TRUE(folder.starts_with("OPENFRMT/12345678.")) << folder;
    ASSERT_EQ(entries.size(), 2u);
    ASSERT_TRUE(entries.count(folder + "/INI.TXT"));
    ASSERT_TRUE(entries.count(folder + "/BKMVDATA.zip"));
    std::string data = Entries(entries[folder + "/BKMVDATA.zip"])["BKMVDATA.TXT"];

    OpenFormatOptions options;
    options.compDir = Path(company.path().string());
    options.outDir = Path(temp.str());
    options.vatId = 123456782;
    options.now = {2020, 1, 1, 0, 0};
    OpenFormatSummary command = OpenFormatExport(options).run();
    std::string expected =
        test::ReadAll(std::filesystem::path(command.folder.native()) / "BKMVDATA.zip");
    expected = Entries(expected)["BKMVDATA.TXT"];
    ASSERT_EQ(data.size(), expected.size());
    std::string theirs = data.substr(22, 15), primary = std::to_string(command.primaryId);
    for (size_t at = 0; (at = data.find(theirs, at)) != std::string::npos;)
        data.replace(at, 15, primary);
    EXPECT_EQ(data, expected);
    EXPECT_NE(data.find("C100"), std::string::npos);
    // The work folder is gone; only the command's own run is left.
    size_t left = 0;
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator(temp.path())) {
        ++left;
        names += entry.path().filename().string() + " ";
    }
    EXPECT_EQ(left, 1u) << names;
}

TEST_F(WebSessionTest, APrintedPageIsKeptInMemoryNotWrittenToDisk) {
    TestCompany company(kCompany);
    test::TempDir temp;
    test::ScopedEnv tmp{"TMPDIR", temp.str()};
    open({company.path().string()});
    ASSERT_EQ(ask({"call", "ShowDoc", company.path().string(), 20, 1})["ok"], true);
    session->deliver(R"({"type": "request", "id": 9, "request": ["click", "PrintButt"]})");
    std::string url = next("print")["url"];
    EXPECT_EQ(next("reply")["ok"], true);
    ASSERT_TRUE(url.starts_with("/print/"));
    std::optional<std::string> page = prints.find(url.substr(7));
    ASSERT_TRUE(page.has_value());
    // The page's printed pages name their language, as the desk's do.
    EXPECT_TRUE(page->starts_with("<HTML lang='")) << *page;
    EXPECT_NE(page->find("</HTML>"), std::string::npos);
    // Two desks printing at once once shared one file in the private folder.
    EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}

TEST_F(WebSessionTest, EveryMalformedMessageIsAnsweredAndTheSessionLives) {
    TestCompany company(kCompany);
    open({company.path().string()});
    for (const char* bad :
         {R"({"type": 5})", R"({"type": null})", R"({"type": ["request"]})", R"({"type": "x"})",
          R"([1, 2])", "not json", "\xff\xfe", R"({"type": "request", "request": "state"})",
          R"({"type": "request", "request": [5]})", R"({"type": "request", "request": []})",
          R"({"type": "answer", "answer": 5})", R"({"type": "request", "id": {"a": [1]}})"}) {
        session->deliver(bad);
        json reply = next("reply");
        EXPECT_EQ(reply["ok"], false) << bad;
        EXPECT_TRUE(reply["id"].is_null()) << bad;
    }
    session->deliver(R"({"type": "request", "id": "x1", "request": [7]})");
    EXPECT_EQ(next("reply")["id"], "x1");
    EXPECT_EQ(ask({"state"})["ok"], true);
}

} // namespace
} // namespace dovrel
