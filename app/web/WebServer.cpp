/*
 * Runs the viewer's server. The constructor checks the options, loads the TLS certificate when one
 * is given and binds the listening socket. run then drives a one-thread io_context that accepts
 * connections and hands each to an HttpConnection over a plain or a TLS stream. Open pages are
 * kept in sessions_ as (client address, session) pairs under sessionsMutex_; ended sessions are
 * dropped whenever the counts are read, and those counts back the limits that openSession
 * enforces. When the context stops, run takes out the sessions left and tells each that its page
 * is gone.
 */
#include "app/web/WebServer.h"

#include "app/web/HostNames.h"
#include "app/web/HttpConnection.h"
#include "platform/Error.h"
#include "platform/FileAccess.h"

#include <boost/asio/signal_set.hpp>
#include <boost/asio/strand.hpp>
#include <openssl/ssl.h>

#include <algorithm>
#include <filesystem>
#include <iostream>

namespace dovrel {
namespace {

namespace net = boost::asio;
using tcp = net::ip::tcp;

// Shared by every Log call, so lines written from the server's thread and the sessions' threads do
// not interleave.
std::mutex gLogMutex;

// The TLS 1.2 suites offered: ECDHE key exchange with AES-GCM or
// ChaCha20-Poly1305, the ciphers TLS 1.3 has.
constexpr const char* kTls12Suites = "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
                                     "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
                                     "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";

// Takes the options by value and returns them checked, each root replaced by its RealPath.
ServeOptions Checked(ServeOptions options) {
    if (options.roots.empty())
        throw Error("Give at least one folder to serve with --root");
    for (std::string& root : options.roots) {
        std::error_code ec;
        // The error_code form turns a missing or unreadable folder into a false answer instead of
        // an exception, so both get this message.
        if (!std::filesystem::is_directory(root, ec))
            throw Error("Not a folder: " + root);
        root = RealPath(root);
    }
    // A certificate or a key given alone is refused rather than served as plain HTTP.
    if (options.tlsCert.empty() != options.tlsKey.empty())
        throw Error("HTTPS needs both --tls-cert and --tls-key");
    if (options.maxSessions == 0)
        throw Error("--max-sessions must be at least 1");
    if (options.maxSessionsPerClient == 0)
        throw Error("--max-sessions-per-client must be at least 1");
    for (const std::string& name : options.publicNames)
        if (!ParseHostName(name))
            throw Error("--public-name: not a host name or address (NAME or NAME:PORT): " + name);
    if (!options.publicNames.empty() && options.token.empty())
        throw Error("--public-name needs a token: give --token-file");
    boost::system::error_code ec;
    net::ip::address address = net::ip::make_address(options.host, ec);
    if (ec)
        throw Error("Not an address to listen on: " + options.host);
    if (!address.is_loopback() && options.token.empty())
        throw Error("Listening on " + options.host +
                    ", which other machines reach, needs a token: give --token-file");
    return options;
}

} // namespace

// options_ is declared before prints_ and site_, so it is already checked when site_ receives it;
// site_'s callbacks read the same sessions_ list that openSession counts.
WebServer::WebServer(ServeOptions options)
    : options_(Checked(std::move(options))),
      site_(
          options_, prints_, [this] { return openSessions(); },
          [this](std::string_view client) { return openSessionsFrom(client); }),
      acceptor_(context_) {
    if (!options_.tlsCert.empty())
        loadCertificate();
    // make_address does not throw here, since Checked has already parsed the same host.
    tcp::endpoint endpoint(net::ip::make_address(options_.host), options_.port);
    boost::system::error_code ec;
    acceptor_.open(endpoint.protocol(), ec);
    if (!ec)
        acceptor_.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec)
        acceptor_.bind(endpoint, ec);
    if (!ec)
        acceptor_.listen(net::socket_base::max_listen_connections, ec);
    if (ec)
        throw Error("Cannot listen on " + options_.host + ":" + std::to_string(options_.port) +
                    ": " + ec.message());
    // A port of 0 asks the system for a free one, so the real port is read back from the bound
    // socket.
    port_ = acceptor_.local_endpoint().port();
    // The port a request's Host must name, when a free one was asked for.
    options_.port = port_;
}

void WebServer::loadCertificate() {
    // tls_ is set only here, and url() picks https by whether it is set.
    tls_.emplace(net::ssl::context::tls_server);
    tls_->set_options(net::ssl::context::default_workarounds | net::ssl::context::no_sslv2 |
                      net::ssl::context::no_sslv3 | net::ssl::context::no_tlsv1 |
                      net::ssl::context::no_tlsv1_1);
    // TLS 1.3, and of TLS 1.2 only the suites with forward secrecy (ECDHE)
    // and authenticated encryption: no CBC, no RSA key exchange.
    SSL_CTX* native = tls_->native_handle();
    // The cipher list governs only TLS 1.2; TLS 1.3 keeps OpenSSL's own suites.
    if (SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION) != 1 ||
        SSL_CTX_set_cipher_list(native, kTls12Suites) != 1)
        throw Error("Cannot set up TLS: the system's OpenSSL lacks its usual suites");
    SSL_CTX_set_options(native, SSL_OP_NO_RENEGOTIATION | SSL_OP_NO_COMPRESSION);
    boost::system::error_code ec;
    tls_->use_certificate_chain_file(options_.tlsCert, ec);
    if (ec)
        throw Error("Cannot read the certificate " + options_.tlsCert + ": " + ec.message());
    tls_->use_private_key_file(options_.tlsKey, net::ssl::context::pem, ec);
    if (ec)
        throw Error("Cannot read the private key " + options_.tlsKey + ": " + ec.message());
}

WebServer::~WebServer() {
    stop();
}

std::string WebServer::url() const {
    bool v6 = options_.host.find(':') != std::string::npos;
    std::string host = v6 ? "[" + options_.host + "]" : options_.host;
    std::string url =
        std::string(tls_ ? "https://" : "http://") + host + ":" + std::to_string(port_) + "/";
    if (!options_.token.empty())
        url += "?token=" + options_.token;
    return url;
}

void WebServer::Log(const std::string& line) {
    std::lock_guard lock(gLogMutex);
    std::cerr << "dovrel serve: " << line << std::endl;
}

void WebServer::dropEnded() {
    // Dropping an ended page may release the last reference to its session, whose destructor joins
    // the session's thread.
    std::erase_if(sessions_, [](const OpenPage& page) { return page.session->ended(); });
}

size_t WebServer::openSessions() {
    std::lock_guard lock(sessionsMutex_);
    dropEnded();
    return sessions_.size();
}

size_t WebServer::openSessionsFrom(std::string_view client) {
    std::lock_guard lock(sessionsMutex_);
    dropEnded();
    // Pages are counted by exact equality of the client address string.
    return std::count_if(sessions_.begin(), sessions_.end(),
                         [client](const OpenPage& page) { return page.client == client; });
}

std::shared_ptr<WebSession>
WebServer::openSession(const std::string& client,
                       const std::map<std::string, std::string>& elements,
                       std::unique_ptr<PageLink> link) {
    // Counted again here: several upgrades from one client may have passed
    // the check of their request before any of their pages opened.
    if (openSessions() >= options_.maxSessions ||
        openSessionsFrom(client) >= options_.maxSessionsPerClient)
        return nullptr;
    // The session gets copies of the roots, the settings factory, the version and the page's
    // element values.
    WebSession::Options options;
    options.roots = options_.roots;
    options.settings = options_.settings;
    options.version = options_.version;
    for (const auto& [id, value] : elements)
        options.elements[id] = value;
    // Constructing the session starts its thread, which sends the page its first message through
    // link.
    auto session = std::make_shared<WebSession>(std::move(options), std::move(link), prints_);
    std::lock_guard lock(sessionsMutex_);
    sessions_.push_back({client, session});
    return session;
}

void WebServer::accept() {
    // Each connection gets a strand of its own, so that connection's handlers never run at once.
    acceptor_.async_accept(net::make_strand(context_), [this](boost::system::error_code ec,
                                                              tcp::socket socket) {
        // An accept error posts no further accept, so no connection is taken after it.
        if (ec)
            return;
        // Each answer goes out at once: without this a reply written in two
        // parts waits for the page's delayed acknowledgement, some 40 ms.
        boost::system::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        if (tls_)
            std::make_shared<HttpConnection<TlsStream>>(TlsStream(std::move(socket), *tls_), *this)
                ->start();
        else
            std::make_shared<HttpConnection<PlainStream>>(PlainStream(std::move(socket)), *this)
                ->start();
        // Posting the next accept from within the handler keeps one accept pending at a time.
        accept();
    });
}

void WebServer::run(bool stopOnSignals) {
    // The signal set lives in run, so its wait is cancelled when run returns.
    net::signal_set signals(context_);
    if (stopOnSignals) {
        signals.add(SIGINT);
        signals.add(SIGTERM);
        signals.async_wait([this](boost::system::error_code ec, int) {
            if (!ec)
                stop();
        });
    }
    accept();
    // Returns after stop(), whether called from the signal handler, another thread or the
    // destructor, or once no work is left.
    context_.run();
    std::vector<OpenPage> ending;
    {
        std::lock_guard lock(sessionsMutex_);
        // Swapping under the lock empties sessions_ at once, and the calls to gone below run
        // without the server's lock held.
        ending.swap(sessions_);
    }
    for (const OpenPage& page : ending)
        page.session->gone();
    // Clearing drops the server's references here, so a session whose last reference this is has
    // its destructor, and the join of its thread, run within run.
    ending.clear();
}

void WebServer::stop() {
    // io_context::stop may be called from any thread; run returns once the handler running at the
    // time finishes.
    context_.stop();
}

} // namespace dovrel
