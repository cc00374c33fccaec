/*
 * Tests of the web server through real sockets: each test starts a WebServer on a free loopback
 * port on a thread of its own through Running, then speaks to it as plain HTTP with Client or raw
 * bytes with Raw, as WebSocket pages, or over TLS with a self-signed certificate that OpenSSL
 * makes on the spot. Running's destructor calls stop() and then joins, so the server lives exactly
 * as long as its Running. Client binds each connection to a chosen loopback source address, so one
 * test can act as several desks. Most connections expire after 20 seconds, so a server that never
 * answers fails the test rather than hanging it.
 */
#include "app/web/WebServer.h"
#include "TestCompany.h"
#include "app/web/HostNames.h"
#include "app/web/HttpConnection.h"
#include "app/web/WsConnection.h"
#include "platform/Error.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <regex>
#include <thread>

namespace dovrel {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
namespace fs = std::filesystem;

// A server on a free loopback port, run on a thread of the test.
class Running {
public:
    // server is a member built in the initializer list, so it already exists when the body starts
    // the thread that runs it; the lambda captures this, so a Running must not be moved or copied.
    explicit Running(ServeOptions options) : server(std::move(options)) {
        thread_ = std::thread([this] { server.run(); });
    }
    // stop() comes first: join() waits for run() to return, and the test relies on run() returning
    // once the server is stopped.
    ~Running() {
        server.stop();
        thread_.join();
    }
    WebServer server;

private:
    std::thread thread_;
};

// A small client: one request on its own connection, with a time limit,
// from the loopback address `from`, naming the server `name` in its Host.
class Client {
public:
    explicit Client(unsigned short port, std::string from = "127.0.0.1")
        : name("127.0.0.1:" + std::to_string(port)), port_(port), from_(std::move(from)) {}

    // What the requests' Host header says.
    std::string name;

    // Each call opens a connection of its own, sends one HTTP/1.1 GET and reads exactly one
    // response; the connection closes when stream leaves scope. A cookie is sent as bare
    // name=value. Connection, read and timeout errors throw.
    http::response<http::string_body> get(const std::string& target,
                                          const std::string& cookie = "") {
        beast::tcp_stream stream(context_);
        stream.expires_after(std::chrono::seconds(20));
        connect(stream.socket());
        // The 11 is the HTTP version, 1.1.
        http::request<http::empty_body> request(http::verb::get, target, 11);
        request.set(http::field::host, name);
        if (!cookie.empty())
            request.set(http::field::cookie, cookie);
        http::write(stream, request);
        beast::flat_buffer buffer;
        http::response<http::string_body> response;
        http::read(stream, buffer, response);
        return response;
    }

    // A page's WebSocket, opened with that Origin; throws when refused.
    std::unique_ptr<websocket::stream<beast::tcp_stream>> socket(const std::string& origin) {
        // Returned through a pointer so that tests can keep many pages in a vector and close or
        // drop them one by one.
        auto ws = std::make_unique<websocket::stream<beast::tcp_stream>>(context_);
        beast::get_lowest_layer(*ws).expires_after(std::chrono::seconds(20));
        connect(beast::get_lowest_layer(*ws).socket());
        // The decorator sets the Origin header on the upgrade request, which is what the server
        // judges the page by.
        ws->set_option(
            websocket::stream_base::decorator([origin](websocket::request_type& request) {
                request.set(http::field::origin, origin);
            }));
        websocket::response_type response;
        // A refused upgrade makes handshake throw system_error, the exception the tests expect
        // with EXPECT_THROW.
        ws->handshake(response, name, "/ws");
        return ws;
    }
    // A page: its WebSocket, opened with that Origin, and the hello read.
    std::unique_ptr<websocket::stream<beast::tcp_stream>> page(const std::string& origin) {
        auto ws = socket(origin);
        beast::flat_buffer hello;
        // Reading the first message means the server has set up the session before the test counts
        // on it.
        ws->read(hello);
        return ws;
    }

private:
    // Binding to from_ with port 0 lets the system pick a free port while the server sees from_ as
    // the peer address; only IPv4 is used.
    void connect(tcp::socket& socket) {
        socket.open(tcp::v4());
        socket.bind(tcp::endpoint(net::ip::make_address(from_), 0));
        socket.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port_));
    }

    unsigned short port_;
    std::string from_;
    // Only synchronous calls are made, so the context is never run; one context serves every
    // connection of this client.
    net::io_context context_;
};

// Sends bytes as they are on a connection of their own and gives all that
// comes back until the server closes it (or 20 seconds pass).
std::string Raw(unsigned short port, const std::string& bytes) {
    // A fresh context per call, so each Raw connection is independent of any Client.
    net::io_context context;
    beast::tcp_stream stream(context);
    stream.expires_after(std::chrono::seconds(20));
    stream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    net::write(stream, net::buffer(bytes));
    std::string got;
    beast::error_code ec;
    // Reads until any error: eof when the server closes, or the 20-second expiry; whatever arrived
    // before either is kept. With empty bytes nothing is sent and the result is only what the
    // server sends before it closes.
    while (!ec) {
        char chunk[4096];
        size_t n = stream.read_some(net::buffer(chunk), ec);
        got.append(chunk, n);
    }
    return got;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    // The next search starts one past the last match, so overlapping matches count: "aa" in "aaa"
    // gives 2. An empty part matches at every position, giving text.size() + 1.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Port 0 asks the system for a free port, read back through server.port(); every other option
// keeps its default.
ServeOptions Options(const fs::path& root) {
    ServeOptions options;
    options.roots = {root.string()};
    options.port = 0;
    return options;
}

// A refusal that a person reads is a page in Hebrew, as the viewer speaks.
void ExpectHebrewPage(const http::response<http::string_body>& page) {
    // The status is streamed so that a failure shows which response was checked.
    EXPECT_EQ(page[http::field::content_type], "text/html; charset=utf-8") << page.result_int();
    EXPECT_NE(page.body().find("<html lang=\"he\" dir=\"rtl\">"), std::string::npos);
}

// A picture under the root is served by its absolute file path; everything else here gets 404: a
// file that is not a picture, a climb out of the root (plain or percent-encoded), a symlink inside
// the root that leads out, a path outside, a directory, and print or download ids the server never
// issued.
TEST(WebServerTest, AddressesOutsideTheRootsAndGuessedPrintsAreNotFound) {
    test::TempDir temp;
    fs::path root = temp.path() / "root", outside = temp.path() / "outside";
    fs::create_directories(root / "pics");
    fs::create_directories(outside);
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the server starts.
    std::ofstream(root / "pics" / "a.jpg") << "jpeg";
    std::ofstream(root / "pics" / "notes.txt") << "text";
    std::ofstream(outside / "secret.jpg") << "secret";
    // out lies inside the root but leads to outside, so a check on the path text alone would let
    // secret.jpg through.
    fs::create_directory_symlink(outside, root / "out");
    Running running(Options(root));
    Client client(running.server.port());

    http::response<http::string_body> page = client.get("/?AccountKey=1001");
    EXPECT_EQ(page.result_int(), 200);
    // The page comes with headers that stop type sniffing and framing by other sites.
    EXPECT_EQ(page["X-Content-Type-Options"], "nosniff");
    EXPECT_NE(std::string(page["Content-Security-Policy"]).find("frame-ancestors 'none'"),
              std::string::npos);

    http::response<http::string_body> picture = client.get((root / "pics" / "a.jpg").string());
    EXPECT_EQ(picture.result_int(), 200);
    EXPECT_EQ(picture.body(), "jpeg");
    EXPECT_EQ(picture[http::field::content_type], "image/jpeg");
    std::string r = root.string();
    for (const std::string& refused :
         {r + "/pics/notes.txt", r + "/../outside/secret.jpg", r + "/%2e%2e/outside/secret.jpg",
          r + "/%2E%2E%2Foutside%2Fsecret.jpg", r + "/out/secret.jpg",
          (outside / "secret.jpg").string(), std::string("/etc/passwd"), r + "/pics",
          std::string("/print/0123456789abcdef0123456789abcdef"), std::string("/print/"),
          std::string("/download/0123456789abcdef0123456789abcdef"), std::string("/download/")})
        EXPECT_EQ(client.get(refused).result_int(), 404) << refused;
}

// The token guards the page: listening on every address without one is refused at construction,
// and a missing or wrong token or cookie gets 401 with a Hebrew page.
TEST(WebServerTest, TheTokenIsNeededOffLoopbackAndOnceGivenIsACookie) {
    test::TempDir root;
    ServeOptions open = Options(root.path());
    open.host = "0.0.0.0";
    EXPECT_THROW(WebServer{open}, Error);

    ServeOptions options = Options(root.path());
    options.token = "s3cret-token-0123456789";
    Running running(options);
    Client client(running.server.port());
    http::response<http::string_body> noToken = client.get("/");
    EXPECT_EQ(noToken.result_int(), 401);
    ExpectHebrewPage(noToken);
    EXPECT_EQ(client.get("/?token=wrong-token-0123456789").result_int(), 401);
    EXPECT_EQ(client.get("/", "dovrel_token=wrong").result_int(), 401);
    // The first visit turns the token into a cookie and goes on to the same
    // address without it, never to another site.
    http::response<http::string_body> first =
        client.get("/?AccountKey=1001&token=s3cret-token-0123456789&SettingID=2");
    // 303 sends the browser back with a GET; the Location drops only the token and keeps the other
    // parameters in their order.
    ASSERT_EQ(first.result_int(), 303);
    EXPECT_EQ(first[http::field::location], "/?AccountKey=1001&SettingID=2");
    std::string cookie(first[http::field::set_cookie]);
    EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
    EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos);
    // Only the name=value part before the first ';' is sent back, as a browser would.
    EXPECT_EQ(client.get("/?AccountKey=1001&SettingID=2", cookie.substr(0, cookie.find(';')))
                  .result_int(),
              200);
    EXPECT_EQ(client.get("/?token=s3cret-token-0123456789")[http::field::location], "/");
    // A target starting with "//" would be read by a browser as another site; the expected
    // Location is "/" on this one.
    EXPECT_EQ(client.get("//evil.example/?token=s3cret-token-0123456789")[http::field::location],
              "/");
    // The WebSocket without the cookie is refused as well.
    EXPECT_THROW(client.socket("http://" + client.name), boost::system::system_error);
}

// maxSessionsPerClient is set above maxSessions, so the server-wide limit is hit before the
// per-address one.
TEST(WebServerTest, ForeignOriginsOversizedMessagesAndOnePageTooManyAreRefused) {
    test::TempDir root;
    ServeOptions options = Options(root.path());
    options.maxSessionsPerClient = options.maxSessions + 1;
    Running running(options);
    Client client(running.server.port());
    std::string own = "http://" + client.name;
    EXPECT_THROW(client.socket("http://evil.example"), boost::system::system_error);
    // A WebSocket with no Origin at all is refused like a foreign one.
    EXPECT_THROW(client.socket(""), boost::system::system_error);

    auto big = client.page(own);
    std::string message(running.server.options().messageLimit + 1, 'x');
    beast::error_code ec;
    // One byte over messageLimit; the loop then reads until any error, and an error other than
    // timeout shows that the server closed the socket.
    big->write(net::buffer(message), ec);
    beast::flat_buffer rest;
    while (!ec)
        big->read(rest, ec);
    EXPECT_NE(ec, beast::error::timeout) << "the socket was closed by the server";

    std::vector<std::unique_ptr<websocket::stream<beast::tcp_stream>>> pages;
    // big's connection was already closed by the server, so these pages alone fill every place.
    for (size_t i = 0; i < running.server.options().maxSessions; ++i)
        pages.push_back(client.page(own));
    http::response<http::string_body> full = client.get("/");
    EXPECT_EQ(full.result_int(), 503);
    ExpectHebrewPage(full);
    EXPECT_THROW(client.socket(own), boost::system::system_error);
    pages.back()->close(websocket::close_code::normal);
    pages.pop_back();
    // The closed page's place is free again once its session has ended.
    int status = 503;
    // Waits up to 200 × 20 ms = 4 seconds, since the place is freed only when the server ends the
    // session, not when the close is sent.
    for (int i = 0; i < 200 && status == 503; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        status = client.get("/").result_int();
    }
    EXPECT_EQ(status, 200);
}

// Only the Host names the server calls its own get an answer: the loopback address, localhost in
// any case and with a trailing dot, and [::1], each with the bound port. Anything else, a wrong or
// missing port, a port over 65535, a name with userinfo, a bracketed IPv4 or another loopback
// address, gets 421 with a Hebrew page.
TEST(WebServerTest, OnlyTheServersOwnNamesAreAnswered) {
    test::TempDir root;
    Running running(Options(root.path()));
    std::string port = std::to_string(running.server.port());
    Client client(running.server.port());
    for (const std::string& name :
         {"127.0.0.1:" + port, "localhost:" + port, "LocalHost.:" + port, "[::1]:" + port}) {
        client.name = name;
        EXPECT_EQ(client.get("/").result_int(), 200) << name;
    }
    // A page of another site whose name now leads here (DNS rebinding).
    for (const std::string& name : std::vector<std::string>{
             "evil.example:" + port, "evil.example", "127.0.0.1", "127.0.0.1:1", "[::1]",
             "localhost.evil.example:" + port, "127.0.0.1:" + port + "@evil", "127.0.0.1:99999",
             "[127.0.0.1]:" + port, "127.0.0.2:" + port}) {
        client.name = name;
        http::response<http::string_body> refused = client.get("/");
        EXPECT_EQ(refused.result_int(), 421) << name;
        ExpectHebrewPage(refused);
    }
    client.name = "evil.example:" + port;
    // The WebSocket upgrade under a foreign Host is refused as well.
    EXPECT_THROW(client.socket("http://" + client.name), boost::system::system_error);

    // With a token, the names the office uses; when listening on every
    // address, any address too.
    ServeOptions options = Options(root.path());
    options.publicNames = {"dovrel.office.example"};
    // A public name without a token is refused at construction.
    EXPECT_THROW(WebServer{options}, Error) << "a public name needs a token";
    options.token = "s3cret-token-0123456789";
    options.publicNames.push_back("proxy.office.example:443");
    options.port = 8443;
    // With a certificate set, a Host with no port means 443: proxy...:443 matches the bare proxy
    // name, while the bare dovrel name stands for 443 and so does not match the configured 8443.
    options.tlsCert = "cert.pem"; // https: a Host without a port means 443
    EXPECT_TRUE(HostAllowed("Dovrel.Office.Example:8443", options));
    EXPECT_TRUE(HostAllowed("proxy.office.example", options));
    EXPECT_FALSE(HostAllowed("dovrel.office.example", options));
    EXPECT_FALSE(HostAllowed("proxy.office.example:8443", options));
    EXPECT_FALSE(HostAllowed("192.168.1.10:8443", options));
    options.host = "0.0.0.0";
    EXPECT_TRUE(HostAllowed("192.168.1.10:8443", options));
    EXPECT_FALSE(HostAllowed("evil.example:8443", options));
    options.publicNames.push_back("bad name");
    // Construction throws with the space-containing name in the list; the certificate file named
    // here is also absent.
    EXPECT_THROW(WebServer{options}, Error);
}

// One address may hold only maxSessionsPerClient pages: the next WebSocket is refused and a GET
// gets 429 with a right-to-left Hebrew page, while another loopback address still gets its page
// and hello.
TEST(WebServerTest, OneAddressHoldsOnlyItsShareOfThePages) {
    test::TempDir root;
    Running running(Options(root.path()));
    Client client(running.server.port()), other(running.server.port(), "127.0.0.2");
    std::string own = "http://" + client.name;
    std::vector<std::unique_ptr<websocket::stream<beast::tcp_stream>>> pages;
    for (size_t i = 0; i < running.server.options().maxSessionsPerClient; ++i)
        pages.push_back(client.page(own));
    EXPECT_THROW(client.socket(own), boost::system::system_error);
    http::response<http::string_body> refused = client.get("/");
    EXPECT_EQ(refused.result_int(), 429);
    EXPECT_EQ(refused[http::field::content_type], "text/html; charset=utf-8");
    EXPECT_NE(refused.body().find("dir=\"rtl\""), std::string::npos);
    EXPECT_NE(refused.body().find("יותר מדי דפים פתוחים"), std::string::npos);
    // Another desk still gets its page.
    EXPECT_EQ(other.get("/").result_int(), 200);
    auto page = other.socket(own);
    beast::flat_buffer hello;
    page->read(hello);
    EXPECT_NE(beast::buffers_to_string(hello.data()).find("\"hello\""), std::string::npos);
}

// A self-signed certificate for 127.0.0.1, written as PEM files.
void WriteCertificate(const fs::path& cert, const fs::path& key, bool rsa = false) {
    // EC P-256 by default, or RSA 2048 when rsa is set, so the server can be tested with RSA-based
    // suites. The certificate is valid for one hour from now, has serial 1 and is its own issuer.
    EVP_PKEY* pkey = rsa ? EVP_RSA_gen(2048) : EVP_EC_gen("P-256");
    X509* x509 = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(x509), 1);
    X509_gmtime_adj(X509_getm_notBefore(x509), 0);
    X509_gmtime_adj(X509_getm_notAfter(x509), 3600);
    X509_set_pubkey(x509, pkey);
    X509_NAME* name = X509_get_subject_name(x509);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(x509, name);
    X509_sign(x509, pkey, EVP_sha256());
    FILE* out = std::fopen(cert.c_str(), "w");
    PEM_write_X509(out, x509);
    std::fclose(out);
    out = std::fopen(key.c_str(), "w");
    // The key is written without a passphrase, so the server can load it unattended.
    PEM_write_PrivateKey(out, pkey, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(out);
    X509_free(x509);
    EVP_PKEY_free(pkey);
}

// Before the files exist, construction throws. The client skips verification because the
// certificate is self-signed. Responses carry a one-year Strict-Transport-Security header.
TEST(WebServerTest, HttpsServesThePageAndItsWebSocket) {
    test::TempDir root;
    ServeOptions options = Options(root.path());
    options.tlsCert = (root.path() / "cert.pem").string();
    options.tlsKey = (root.path() / "key.pem").string();
    ServeOptions missing = options;
    EXPECT_THROW(WebServer{missing}, Error) << "the files are not there yet";
    WriteCertificate(options.tlsCert, options.tlsKey);
    Running running(options);
    EXPECT_EQ(running.server.url().substr(0, 8), "https://");

    net::io_context context;
    net::ssl::context tls(net::ssl::context::tls_client);
    tls.set_verify_mode(net::ssl::verify_none);
    std::string host = "127.0.0.1:" + std::to_string(running.server.port());
    tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), running.server.port());

    beast::ssl_stream<beast::tcp_stream> stream(context, tls);
    beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(20));
    beast::get_lowest_layer(stream).connect(endpoint);
    stream.handshake(net::ssl::stream_base::client);
    http::request<http::empty_body> request(http::verb::get, "/", 11);
    request.set(http::field::host, host);
    http::write(stream, request);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    EXPECT_EQ(response.result_int(), 200);
    EXPECT_EQ(response[http::field::strict_transport_security], "max-age=31536000");
    // A request that asks to close gets its answer and then close_notify,
    // not a cut connection.
    request.keep_alive(false);
    http::write(stream, request);
    http::response<http::string_body> last;
    http::read(stream, buffer, last);
    EXPECT_EQ(last.result_int(), 200);
    char more;
    beast::error_code end;
    stream.read_some(net::buffer(&more, 1), end);
    EXPECT_EQ(end, net::error::eof) << end.message();

    websocket::stream<beast::ssl_stream<beast::tcp_stream>> ws(context, tls);
    beast::get_lowest_layer(ws).expires_after(std::chrono::seconds(20));
    beast::get_lowest_layer(ws).connect(endpoint);
    // The TLS handshake runs on the layer below first, then the WebSocket upgrade over it with an
    // https Origin.
    ws.next_layer().handshake(net::ssl::stream_base::client);
    ws.set_option(websocket::stream_base::decorator([host](websocket::request_type& upgrade) {
        upgrade.set(http::field::origin, "https://" + host);
    }));
    ws.handshake(host, "/ws");
    beast::flat_buffer hello;
    ws.read(hello);
    EXPECT_NE(beast::buffers_to_string(hello.data()).find("\"hello\""), std::string::npos);
}

// Whether a TLS client, set up by `limit`, completes its handshake; the
// version agreed in `version`.
bool Handshakes(unsigned short port, const std::function<void(SSL_CTX*)>& limit,
                int* version = nullptr) {
    // The context must be set up before the stream is built, since the stream's SSL object takes
    // its settings from the context when it is created. The version is read whether or not the
    // handshake succeeded; only an error-free handshake returns true.
    net::io_context context;
    net::ssl::context tls(net::ssl::context::tls_client);
    tls.set_verify_mode(net::ssl::verify_none);
    limit(tls.native_handle());
    beast::ssl_stream<beast::tcp_stream> stream(context, tls);
    beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(20));
    beast::get_lowest_layer(stream).connect(
        tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    beast::error_code ec;
    stream.handshake(net::ssl::stream_base::client, ec);
    if (version != nullptr)
        *version = SSL_version(stream.native_handle());
    return !ec;
}

// An RSA certificate, so that RSA key exchange and ECDHE-RSA suites are possible at all. An
// unrestricted client agrees on TLS 1.3.
TEST(WebServerTest, TlsOffersOnlyForwardSecrecyAndAuthenticatedEncryption) {
    test::TempDir root;
    ServeOptions options = Options(root.path());
    options.tlsCert = (root.path() / "cert.pem").string();
    options.tlsKey = (root.path() / "key.pem").string();
    WriteCertificate(options.tlsCert, options.tlsKey, true);
    Running running(options);
    unsigned short port = running.server.port();
    int version = 0;
    EXPECT_TRUE(Handshakes(
        port, [](SSL_CTX*) {}, &version));
    EXPECT_EQ(version, TLS1_3_VERSION);
    // Over TLS 1.2: no RSA key exchange, no CBC.
    for (const char* suite : {"AES128-SHA", "AES256-SHA", "AES128-GCM-SHA256",
                              "ECDHE-RSA-AES128-SHA", "ECDHE-RSA-AES256-SHA384"}) {
        EXPECT_FALSE(Handshakes(port, [suite](SSL_CTX* tls) {
            SSL_CTX_set_max_proto_version(tls, TLS1_2_VERSION);
            // @SECLEVEL=0 lets the client offer suites OpenSSL would otherwise drop on its own
            // side, so a failed handshake here means the server refused them.
            SSL_CTX_set_cipher_list(tls, (std::string(suite) + ":@SECLEVEL=0").c_str());
        })) << suite;
    }
    EXPECT_TRUE(Handshakes(port, [](SSL_CTX* tls) {
        SSL_CTX_set_max_proto_version(tls, TLS1_2_VERSION);
        // Forward secrecy with GCM over TLS 1.2 is accepted.
        SSL_CTX_set_cipher_list(tls, "ECDHE-RSA-AES128-GCM-SHA256");
    }));
    // TLS 1.1 is refused even with every suite offered.
    EXPECT_FALSE(Handshakes(port, [](SSL_CTX* tls) {
        SSL_CTX_set_min_proto_version(tls, TLS1_1_VERSION);
        SSL_CTX_set_max_proto_version(tls, TLS1_1_VERSION);
        SSL_CTX_set_cipher_list(tls, "DEFAULT:@SECLEVEL=0");
    }));

    // Plain HTTP on the HTTPS port is told to use https://.
    Client plain(port);
    http::response<http::string_body> told = plain.get("/");
    EXPECT_EQ(told.result_int(), 400);
    EXPECT_NE(told.body().find("https://"), std::string::npos);
}

// Each malformed head goes on its own connection and must get exactly one answer, a 400, before
// the server closes: an unknown or non-final transfer coding, a folded header line, a missing or
// repeated Host, Content-Length together with chunked in either order, and a control byte in the
// method.
TEST(WebServerTest, RequestsThatCannotBeReadSafelyGet400AndPipelinedOnesAllAnswers) {
    test::TempDir root;
    Running running(Options(root.path()));
    unsigned short port = running.server.port();
    std::string host = "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";
    for (const std::string& head :
         {"GET / HTTP/1.1\r\n" + host + "Transfer-Encoding: xchunked\r\n\r\n",
          "GET / HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked, identity\r\n\r\n",
          "GET / HTTP/1.1\r\n" + host + "X-A: a\r\n b\r\n\r\n",
          std::string("GET / HTTP/1.1\r\nAccept: */*\r\n\r\n"),
          "GET / HTTP/1.1\r\n" + host + host + "\r\n",
          "GET / HTTP/1.1\r\n" + host +
              "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
          "GET / HTTP/1.1\r\n" + host +
              "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n0\r\n\r\n",
          std::string("GET\x01 / HTTP/1.1\r\n\r\n")}) {
        std::string answer = Raw(port, head);
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 400 ")) << head << "\n---\n" << answer;
        EXPECT_EQ(Count(answer, "HTTP/1.1 "), 1u) << head;
    }

    std::string get = " HTTP/1.1\r\n" + host + "\r\n";
    // Three pipelined requests in one write; the last asks to close, which ends Raw. The answers
    // must come in request order: css, js, then the 404.
    std::string answers =
        Raw(port, "GET /viewer.css" + get + "GET /viewer.js" + get + "GET /none.jpg HTTP/1.1\r\n" +
                      host + "Connection: close\r\n\r\n");
    EXPECT_EQ(Count(answers, "HTTP/1.1 200 "), 2u) << answers.substr(0, 300);
    EXPECT_EQ(Count(answers, "HTTP/1.1 404 "), 1u);
    size_t css = answers.find("text/css"), js = answers.find("text/javascript");
    EXPECT_TRUE(css != std::string::npos && js != std::string::npos && css < js &&
                js < answers.find("HTTP/1.1 404 "));
}

// Two pages keep asking for state and never read. Their small receive window keeps little in the
// system's buffers, so the replies pile up in the server, which is expected to close both
// connections and end their sessions.
TEST(WebServerTest, PagesThatNeverReadAreClosedBeforeTheirMessagesPileUp) {
    test::TempDir root;
    Running running(Options(root.path()));
    std::string host = "127.0.0.1:" + std::to_string(running.server.port());
    const std::string ask = R"({"type": "request", "id": 1, "request": ["state"]})";
    net::io_context context;
    std::vector<std::unique_ptr<websocket::stream<tcp::socket>>> pages;
    size_t replySize = 0;
    for (int p = 0; p < 2; ++p) {
        pages.push_back(std::make_unique<websocket::stream<tcp::socket>>(context));
        tcp::socket& socket = pages.back()->next_layer();
        socket.open(tcp::v4());
        // A small window, so that little waits in the system's buffers: what
        // piles up, piles up in the server.
        socket.set_option(net::socket_base::receive_buffer_size(8192));
        socket.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), running.server.port()));
        pages.back()->set_option(
            websocket::stream_base::decorator([host](websocket::request_type& request) {
                request.set(http::field::origin, "http://" + host);
            }));
        pages.back()->handshake(host, "/ws");
        beast::flat_buffer hello;
        pages.back()->read(hello);
        // The reply size is measured once, on the first page, and used for both.
        if (replySize == 0) {
            pages.back()->write(net::buffer(ask));
            beast::flat_buffer reply;
            pages.back()->read(reply);
            replySize = reply.size();
        }
        // Enough requests that their replies come to over twice the queue limit: were the limit
        // 10000 bytes and a reply 300, that is 20000 / 300 + 1 = 67 requests.
        for (size_t i = 0; i < 2 * WsConnection<PlainStream>::kQueueLimit / replySize + 1; ++i)
            pages.back()->write(net::buffer(ask));
    }
    // A page's session ends when the server closes its connection.
    for (int i = 0; i < 3000 && running.server.openSessions() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The wait above runs up to 3000 × 20 ms = 60 seconds; the reply size is printed to help
    // explain a failure.
    EXPECT_EQ(running.server.openSessions(), 0u) << "replies of " << replySize << " bytes";
}

// readFile is replaced by a hook that reports it was entered and then blocks until released or 20
// seconds pass; meanwhile another client's page must be served.
TEST(WebServerTest, APictureOnASlowShareHoldsUpNoOtherPage) {
    test::TempDir root;
    std::ofstream(root.path() / "a.png") << "png";
    ServeOptions options = Options(root.path());
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    options.readFile = [&entered, released](int) -> std::optional<std::string> {
        entered.set_value();
        released.wait_for(std::chrono::seconds(20));
        return std::string("slow png");
    };
    Running running(options);
    Client slow(running.server.port()), other(running.server.port());
    auto picture = std::async(std::launch::async,
                              [&] { return slow.get((root.path() / "a.png").string()).body(); });
    // Waiting until the hook has been entered makes the second request overlap the slow read for
    // certain.
    ASSERT_EQ(entered.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(other.get("/").result_int(), 200);
    EXPECT_EQ(picture.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
        << "the page is served while the picture is still being read";
    // Releasing before picture.get(); otherwise get() would wait out the hook's 20 seconds.
    release.set_value();
    EXPECT_EQ(picture.get(), "slow png");
}

// Standard error is captured while the server runs: a favicon miss and an idle connection leave no
// line, and control and bidirectional characters in a refused path appear only as U+FFFD. That
// gives exactly three lines: the refusal, the page opened and the page closed, both carrying the
// same page number.
TEST(WebServerTest, TheLogHasOneSafeLinePerPageEventAndNoneForIconsOrIdleClients) {
    test::TempDir root;
    ServeOptions options = Options(root.path());
    options.slowClient = std::chrono::seconds(1);
    testing::internal::CaptureStderr();
    std::string log;
    {
        // The inner block destroys Running before capture ends, so every line the server writes is
        // in the log.
        Running running(options);
        unsigned short port = running.server.port();
        Client client(port);
        EXPECT_EQ(client.get("/favicon.ico").result_int(), 404);
        EXPECT_EQ(client
                      .get("/a\xC2\x9B"
                           "2J\xE2\x80\xAE"
                           "gpj.exe\xFF")
                      .result_int(),
                  404);
        // A connection the browser keeps open and never uses.
        EXPECT_EQ(Raw(port, ""), "");
        // Waits up to 4 seconds for the session to end, so its closed line is written before the
        // server stops.
        client.page("http://" + client.name)->close(websocket::close_code::normal);
        for (int i = 0; i < 200 && running.server.openSessions() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("favicon"), std::string::npos) << log;
    EXPECT_EQ(log.find("too slow"), std::string::npos) << log;
    // Each raw character, including the invalid 0xFF, becomes EF BF BD, U+FFFD in UTF-8.
    EXPECT_NE(log.find("refused 404 GET /a\xEF\xBF\xBD"
                       "2J\xEF\xBF\xBD"
                       "gpj.exe\xEF\xBF\xBD from"),
              std::string::npos)
        << log;
    for (const char* raw : {"\xC2\x9B", "\xE2\x80\xAE", "\xFF"})
        EXPECT_EQ(log.find(raw), std::string::npos) << log;
    EXPECT_EQ(Count(log, "\n"), 3u) << log;
    std::smatch opened;
    ASSERT_TRUE(std::regex_search(log, opened, std::regex("page ([0-9]+) opened from 127.0.0.1")))
        << log;
    EXPECT_NE(log.find("page " + opened[1].str() + " closed from 127.0.0.1\n"), std::string::npos)
        << log;
}

} // namespace
} // namespace dovrel
