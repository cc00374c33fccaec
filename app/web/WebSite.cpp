/*
 * Answers one HTTP request without sockets. respond() checks the Host, the method and the token,
 * sends a token given in the query back as a cookie through a redirect, then routes by path to the
 * built-in page files, the printed pages and archives held in the PrintStore, or a picture opened
 * beneath the roots. refuseUpgrade() applies the same Host and token checks to a WebSocket
 * upgrade, then checks the origin, the "/ws" path and the page limits. Every answer first passes
 * through secure(), whose Content-Security-Policy the page, print and refusal answers then extend,
 * so secure() must run before they set the policy.
 */
#include "app/web/WebSite.h"

#include "app/web/HostNames.h"
#include "app/web/PageAssets.h"
#include "platform/Error.h"
#include "platform/FileAccess.h"
#include "platform/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <fstream>
#include <iterator>

namespace dovrel {
namespace {

namespace http = boost::beast::http;

// Both the fstat size check in picture() and the read limit in ReadWhole use this 64 MiB bound.
constexpr size_t kPictureLimit = 64 * 1024 * 1024;
// secure() sets this header to the frame-ancestors rule; later answers read it back and append, so
// calling set() on it first would lose that rule.
constexpr const char* kPolicy = "Content-Security-Policy";

// The keys are lowercase, and picture() lowercases the extension before the lookup, so "PIC.JPG"
// finds image/jpeg; a file with any other extension is never served as a picture.
const std::map<std::string, std::string> kPictureTypes = {
    {"jpg", "image/jpeg"}, {"jpeg", "image/jpeg"}, {"png", "image/png"},
    {"gif", "image/gif"},  {"bmp", "image/bmp"},   {"webp", "image/webp"}};

// Used only for the built-in page files; any name that is neither .html nor .css is typed as
// JavaScript, e.g. "viewer.js".
std::string TypeOf(std::string_view name) {
    if (name.ends_with(".html"))
        return "text/html; charset=utf-8";
    if (name.ends_with(".css"))
        return "text/css; charset=utf-8";
    return "text/javascript; charset=utf-8";
}

// Constant time, so the token cannot be found a byte at a time.
bool SameSecret(std::string_view a, std::string_view b) {
    // Only the length can differ early; the loop then ORs every byte's difference, so the time
    // does not depend on where the first mismatch lies.
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// Takes the first part whose name matches exactly and is followed by '=', so for "a=1;
// dovrel_token=xyz" it gives "xyz", while "dovrel_tokenx=1" is skipped. An absent cookie gives "",
// which SameSecret rejects against a non-empty token by its size.
std::string CookieValue(std::string_view header, std::string_view name) {
    size_t pos = 0;
    while (pos < header.size()) {
        // With no ';' left, end is npos and end - pos is huge, so substr takes the rest of the
        // header.
        size_t end = header.find(';', pos);
        std::string_view part = header.substr(pos, end - pos);
        while (part.starts_with(' '))
            part.remove_prefix(1);
        if (part.starts_with(name) && part.size() > name.size() && part[name.size()] == '=')
            return std::string(part.substr(name.size() + 1));
        if (end == std::string_view::npos)
            break;
        pos = end + 1;
    }
    return {};
}

// Any Error from the read, such as a file over the limit, becomes nothing, which picture() answers
// as 404.
std::optional<std::string> ReadWhole(int fd) {
    try {
        return ReadWholeOpenFile(fd, Path(), kPictureLimit, "a picture");
    } catch (const Error&) {
        return std::nullopt;
    }
}

// The name of an open file, links followed: what was opened, not looked up again.
std::string OpenedName(int fd) {
    // On Linux this link names the file the descriptor actually refers to.
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    std::string name(PATH_MAX, '\0');
    ssize_t got = ::readlink(link.c_str(), name.data(), name.size());
    // readlink adds no terminator, and a result that fills the whole buffer may be cut short, so
    // it is rejected; the empty name then has no extension and picture() answers 404.
    if (got <= 0 || static_cast<size_t>(got) >= name.size())
        return {};
    name.resize(static_cast<size_t>(got));
    return name;
}

} // namespace

WebSite::WebSite(const ServeOptions& options, PrintStore& prints,
                 std::function<size_t()> openSessions,
                 std::function<size_t(std::string_view)> openFrom)
    : options_(options), files_(options.roots), prints_(prints),
      openSessions_(std::move(openSessions)), openFrom_(std::move(openFrom)) {}

// Only '%' followed by two hex digits is decoded; "%zz" or a trailing "%4" are copied as they are.
// "a%2Fb" gives "a/b"; "a+b" gives "a b" in a query and stays "a+b" in a path.
std::string WebSite::Decode(std::string_view text, bool plusIsSpace) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%' && i + 2 < text.size() &&
            std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += c == '+' && plusIsSpace ? ' ' : c;
        }
    }
    return out;
}

std::map<std::string, std::string> WebSite::Query(std::string_view target) {
    std::map<std::string, std::string> query;
    // With no '?' the map is empty. A key without '=' maps to "", and emplace keeps the first of
    // repeated keys: "/?token=a&x&token=b" gives token "a" and x "".
    size_t mark = target.find('?');
    if (mark == std::string_view::npos)
        return query;
    std::string_view rest = target.substr(mark + 1);
    while (!rest.empty()) {
        size_t amp = rest.find('&');
        std::string_view pair = rest.substr(0, amp);
        size_t eq = pair.find('=');
        std::string key = Decode(pair.substr(0, eq));
        std::string value = eq == std::string_view::npos ? "" : Decode(pair.substr(eq + 1));
        query.emplace(std::move(key), std::move(value));
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    }
    return query;
}

// The path is kept only when it starts with one '/' not followed by '/' or '\'; otherwise it
// becomes "/". Pairs whose decoded name is "token" (so "%74oken" as well) and empty pairs are
// dropped, and the rest are kept raw: "/a?token=s&x=1" gives "/a?x=1", and "//other?token=s" gives
// "/".
std::string WebSite::WithoutToken(std::string_view target) {
    size_t mark = target.find('?');
    std::string_view path = target.substr(0, mark);
    // A path of "//name" or "/\name" would send the browser to another site.
    std::string out = path.starts_with('/') && !path.starts_with("//") && !path.starts_with("/\\")
                          ? std::string(path)
                          : "/";
    std::string_view rest =
        mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
    std::string kept;
    while (!rest.empty()) {
        size_t amp = rest.find('&');
        std::string_view pair = rest.substr(0, amp);
        if (!pair.empty() && Decode(pair.substr(0, pair.find('='))) != "token")
            kept += (kept.empty() ? "" : "&") + std::string(pair);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    }
    return kept.empty() ? out : out + "?" + kept;
}

// Any other query keys are dropped; a repeated key keeps its first value, as Query does.
std::map<std::string, std::string> WebSite::Elements(const Request& request) {
    std::map<std::string, std::string> elements;
    for (const auto& [key, value] : Query(request.target()))
        if (key == "SettingID" || key == "AccountKey")
            elements[key] = value;
    return elements;
}

// With no embed origins the page may be framed by nobody; with origins given, e.g. two of them,
// the rule becomes "frame-ancestors" followed by both origins separated by a space.
void WebSite::secure(http::fields& fields) const {
    fields.set("X-Content-Type-Options", "nosniff");
    fields.set("Referrer-Policy", "no-referrer");
    fields.set(http::field::cache_control, "no-store");
    std::string ancestors = "'none'";
    if (!options_.embedOrigins.empty()) {
        ancestors.clear();
        for (const std::string& origin : options_.embedOrigins)
            ancestors += (ancestors.empty() ? "" : " ") + origin;
    }
    // Over HTTPS the browser is told to come back only over HTTPS.
    if (!options_.tlsCert.empty())
        fields.set(http::field::strict_transport_security, "max-age=31536000");
    // A page's own policy is added to by the answer that serves it.
    fields.set(kPolicy, "frame-ancestors " + ancestors);
}

// An empty token lets every request in, with no cookie set. A matching query token wins over any
// cookie and asks for the cookie to be set; respond() then redirects, and refuseUpgrade() refuses.
bool WebSite::authorised(const Request& request, bool& setCookie) const {
    setCookie = false;
    if (options_.token.empty())
        return true;
    auto query = Query(request.target());
    auto given = query.find("token");
    if (given != query.end() && SameSecret(given->second, options_.token)) {
        setCookie = true;
        return true;
    }
    std::string cookie = CookieValue(request[http::field::cookie], kCookie);
    return SameSecret(cookie, options_.token);
}

WebSite::Response WebSite::plain(const Request& request, http::status status,
                                 const std::string& text) const {
    Response response(status, request.version());
    secure(response.base());
    response.set(http::field::content_type, "text/plain; charset=utf-8");
    response.body() = text + "\n";
    response.keep_alive(request.keep_alive());
    response.prepare_payload();
    return response;
}

// Two or more Host headers are refused, as is any name HostAllowed rejects.
bool WebSite::knownHost(const Request& request) const {
    // An HTTP/1.1 request without a Host is a malformed one, refused as such
    // by the parser's rules; HTTP/1.0 has none.
    if (request.count(http::field::host) == 0)
        return true;
    return request.count(http::field::host) == 1 &&
           HostAllowed(request[http::field::host], options_);
}

// With no client address or no counter, a client is never too many. The >= comparison means that
// with a limit of 2, a client holding 2 pages is refused a third.
bool WebSite::tooManyFrom(std::string_view client) const {
    return !client.empty() && openFrom_ && openFrom_(client) >= options_.maxSessionsPerClient;
}

// The Host is checked before the method, so an unknown name gets 421 whatever the method. HEAD is
// built as a GET and its body cleared afterwards, so its headers, Content-Length included, were
// prepared from the full body.
WebSite::Response WebSite::respond(const Request& request, std::string_view client) const {
    if (!knownHost(request))
        return refusal(request, http::status::misdirected_request, Refusal::kUnknownName);
    if (request.method() != http::verb::get && request.method() != http::verb::head)
        return plain(request, http::status::method_not_allowed, "Only GET is served");
    bool setCookie = false;
    if (!authorised(request, setCookie))
        return refusal(request, http::status::unauthorized, Refusal::kNoToken);
    if (setCookie)
        return tokenRedirect(request);
    std::string_view target = request.target();
    std::string_view path = target.substr(0, target.find('?'));
    Response response = file(request, path, client);
    if (request.method() == http::verb::head)
        response.body().clear();
    return response;
}

// The token becomes a cookie, and the browser goes on to the same address
// without it, so that it stays neither in the address bar nor in the history.
WebSite::Response WebSite::tokenRedirect(const Request& request) const {
    Response response(http::status::see_other, request.version());
    secure(response.base());
    response.set(http::field::location, WithoutToken(request.target()));
    // HttpOnly keeps page scripts from reading the token, Path=/ sends it with every path
    // including "/ws", and Secure is added only when TLS is configured.
    response.set(http::field::set_cookie, std::string(kCookie) + "=" + options_.token +
                                              "; HttpOnly; SameSite=Strict; Path=/" +
                                              (options_.tlsCert.empty() ? "" : "; Secure"));
    response.keep_alive(request.keep_alive());
    response.prepare_payload();
    return response;
}

WebSite::Response WebSite::refusal(const Request& request, http::status status, Refusal why) const {
    Response response(status, request.version());
    secure(response.base());
    response.set(http::field::content_type, "text/html; charset=utf-8");
    // Appends a deny-all default to the frame-ancestors rule secure() set, so the refusal page
    // loads nothing.
    response.set(kPolicy, std::string(response[kPolicy]) + "; default-src 'none'");
    response.body() = RefusalPage(why);
    response.keep_alive(request.keep_alive());
    response.prepare_payload();
    return response;
}

bool WebSite::readsFiles(const Request& request) const {
    std::string_view target = request.target();
    std::string_view path = target.substr(0, target.find('?'));
    // This list must match the routing in file(): every path it does not name falls through to
    // picture(), which reads from disk.
    return path != "/" && path != "/index.html" && path != "/viewer.css" && path != "/viewer.js" &&
           !path.starts_with("/print/") && !path.starts_with("/download/");
}

WebSite::Response WebSite::file(const Request& request, std::string_view path,
                                std::string_view client) const {
    // Only the main page is counted against the limits, so a page already open can still load its
    // files and prints when the server is full.
    if (path == "/" || path == "/index.html") {
        if (tooManyFrom(client))
            return refusal(request, http::status::too_many_requests, Refusal::kTooManyFromClient);
        if (openSessions_() >= options_.maxSessions)
            return refusal(request, http::status::service_unavailable, Refusal::kServerFull);
        return asset(request, "index.html");
    }
    if (path == "/viewer.css" || path == "/viewer.js")
        return asset(request, path.substr(1));
    // The numbers 7 and 10 are the lengths of "/print/" and "/download/". Picture paths are
    // decoded with '+' kept, so "/a+b.png" names a file with '+' in it.
    if (path.starts_with("/print/"))
        return printed(request, path.substr(7));
    if (path.starts_with("/download/"))
        return download(request, path.substr(10));
    return picture(request, Decode(path, false));
}

WebSite::Response WebSite::asset(const Request& request, std::string_view name) const {
    const PageAsset* found = FindPageAsset(name);
    if (found == nullptr)
        return plain(request, http::status::not_found, "Not found");
    Response response(http::status::ok, request.version());
    secure(response.base());
    response.set(http::field::content_type, TypeOf(name));
    // Only the main page gets the full policy; the CSS and script get the base headers.
    if (name == "index.html")
        response.set(kPolicy, std::string(response[kPolicy]) +
                                  "; default-src 'self'; img-src 'self' data:; style-src 'self'; "
                                  "connect-src 'self'; object-src 'none'; base-uri 'none'");
    response.body() = std::string(found->bytes);
    response.keep_alive(request.keep_alive());
    response.prepare_payload();
    return response;
}

WebSite::Response WebSite::printed(const Request& request, std::string_view name) const {
    // The default kind is tried first, then the UTF-8 kind, and the charset follows whichever was
    // found: a name found only as Utf8Page is served as utf-8.
    std::optional<std::string> page = prints_.find(std::string(name));
    bool utf8 = !page;
    if (utf8)
        page = prints_.find(std::string(name), PrintStore::Kind::Utf8Page);
    if (!page)
        return plain(request, http::status::not_found, "Not found");
    Response response(http::status::ok, request.version());
    secure(response.base());
    response.set(http::field::content_type,
                 utf8 ? "text/html; charset=utf-8" : "text/html; charset=windows-1255");
    // The printed page runs no script; its pictures come from this server.
    response.set(kPolicy, std::string(response[kPolicy]) +
                              "; default-src 'none'; img-src 'self'; style-src 'unsafe-inline'");
    response.body() = std::move(*page);
    response.keep_alive(request.keep_alive());
    response.prepare_payload();
    return response;
}

// The open format's folder as one archive, saved by the browser.
WebSite::Response WebSite::download(const Request& request, std::string_view name) const {
    std::optional<std::string> archive = prints_.find(std::string(name), PrintStore::Kind::Archive);
    if (!archive)
        return plain(request, http::status::not_found, "Not found");
    Response response(http::status::ok, request.version());
    secure(response.base());
    response.set(http::field::content_type, "application/zip");
    // The browser is asked to save the archive under this fixed name, never to show it.
    response.set(http::field::content_disposition, "attachment; filename=\"OPENFRMT.zip\"");
    response.body() = std::move(*archive);
    response.keep_alive(request.keep_alive());
    response.prepare_payload();
    return response;
}

// A picture of a printed page: its address is the file's own path, served
// when it opens beneath a root, links followed, as an image file.
WebSite::Response WebSite::picture(const Request& request, const std::string& path) const {
    auto notFound = [&] { return plain(request, http::status::not_found, "Not found"); };
    // A NUL would cut the path short at the system call, and a relative path has no root to lie
    // beneath, so both are 404.
    if (path.find('\0') != std::string::npos || !path.starts_with('/'))
        return notFound();
    // O_NONBLOCK keeps an open of a FIFO from waiting for a writer; the S_ISREG check below then
    // refuses it.
    FileHandle file = files_.open(Path(path), O_NONBLOCK);
    struct stat st;
    if (!file || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<size_t>(st.st_size) > kPictureLimit)
        return notFound();
    std::string real = OpenedName(file.get());
    // The extension comes from the opened name, not the requested one, so a link named x.png
    // pointing at a text file is refused. If the last of '.' or '/' is a '/', the final component
    // has no extension: "/r/a.b/c" gives 404, while "/r/pic.JPG" gives "jpg".
    size_t dot = real.find_last_of("./");
    if (dot == std::string::npos || real[dot] != '.')
        return notFound();
    std::string extension = real.substr(dot + 1);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto type = kPictureTypes.find(extension);
    if (type == kPictureTypes.end())
        return notFound();
    std::optional<std::string> bytes =
        options_.readFile ? options_.readFile(file.get()) : ReadWhole(file.get());
    if (!bytes)
        return notFound();
    Response response(http::status::ok, request.version());
    secure(response.base());
    response.set(http::field::content_type, type->second);
    response.body() = std::move(*bytes);
    response.keep_alive(request.keep_alive());
    response.prepare_payload();
    return response;
}

std::optional<WebSite::Response> WebSite::refuseUpgrade(const Request& request,
                                                        std::string_view client) const {
    if (!knownHost(request))
        return refusal(request, http::status::misdirected_request, Refusal::kUnknownName);
    bool setCookie = false;
    if (!authorised(request, setCookie) || setCookie)
        return refusal(request, http::status::unauthorized, Refusal::kNoToken);
    std::string origin(request[http::field::origin]);
    std::string host(request[http::field::host]);
    std::string scheme = options_.tlsCert.empty() ? "http://" : "https://";
    if (host.empty() || origin != scheme + host)
        return refusal(request, http::status::forbidden, Refusal::kOtherSite);
    std::string_view target = request.target();
    if (target.substr(0, target.find('?')) != "/ws")
        return plain(request, http::status::not_found, "Not found");
    if (tooManyFrom(client))
        return refusal(request, http::status::too_many_requests, Refusal::kTooManyFromClient);
    if (openSessions_() >= options_.maxSessions)
        return refusal(request, http::status::service_unavailable, Refusal::kServerFull);
    return std::nullopt;
}

} // namespace dovrel
