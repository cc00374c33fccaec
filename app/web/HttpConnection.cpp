/*
 * Drives one client's HTTP/1.1 connection, plain or over TLS, through Boost.Beast asynchronous
 * calls. Control runs start, then over TLS detection and handshake, then read, readHead, onRead,
 * onRequest, answer and reply, then onWrite. onWrite loops back to read for the next request or
 * ends the connection with finish or shutdown. Every handler captures shared_from_this, so the
 * object lives while an operation is pending. buffer_, parser_ and response_ carry the state
 * between handlers, with one request handled at a time. An upgrade moves the stream into a
 * WsConnection.
 */
#include "app/web/HttpConnection.h"

#include "app/web/RequestCheck.h"
#include "app/web/WebServer.h"
#include "app/web/WsConnection.h"

#include <boost/beast/core/detect_ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <boost/asio/post.hpp>

namespace dovrel {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;

// The target without its query string, passed through LogText for log lines.
std::string PathOf(const WebSite::Request& request) {
    std::string_view target = request.target();
    return LogText(target.substr(0, target.find('?')));
}

// Beast's HTTP errors share one category, so this picks out parse failures. end_of_stream and
// partial_message mean the peer stopped, and onRead handles them as a clean end or a drop.
bool IsParseError(beast::error_code ec) {
    return ec.category() == make_error_code(http::error::bad_method).category() &&
           ec != http::error::end_of_stream && ec != http::error::partial_message;
}

// A browser asks for its tab's icon on its own; not worth a line each.
bool Unremarkable(const WebSite::Request& request, unsigned status) {
    return status == 404 && PathOf(request) == "/favicon.ico";
}

// The peer's address for log lines, or "?" when the remote endpoint cannot be read.
std::string PeerOf(const boost::asio::ip::tcp::socket& socket) {
    boost::system::error_code ec;
    auto remote = socket.remote_endpoint(ec);
    return ec ? "?" : remote.address().to_string();
}

} // namespace

template <class Stream>
HttpConnection<Stream>::HttpConnection(Stream stream, WebServer& server)
    : stream_(std::move(stream)), server_(server) {
    // Read once here and then used in every log line and handed on to a WsConnection.
    peer_ = PeerOf(beast::get_lowest_layer(stream_).socket());
}

template <class Stream> void HttpConnection<Stream>::start() {
    if constexpr (std::is_same_v<Stream, TlsStream>) {
        // A browser that was given http:// for this HTTPS server is told so,
        // rather than left with a dropped connection.
        beast::get_lowest_layer(stream_).expires_after(server_.options().slowClient);
        // detect_ssl leaves the bytes it read in buffer_, and handshake passes them to the TLS
        // layer. The timer bounds a client that sends nothing.
        beast::async_detect_ssl(beast::get_lowest_layer(stream_), buffer_,
                                [self = this->shared_from_this()](beast::error_code ec, bool tls) {
                                    if (ec)
                                        return self->shutdown();
                                    if (!tls)
                                        return self->answerPlainHttp();
                                    self->handshake();
                                });
    } else {
        read();
    }
}

template <class Stream> void HttpConnection<Stream>::handshake() {
    if constexpr (std::is_same_v<Stream, TlsStream>) {
        stream_.async_handshake(
            boost::asio::ssl::stream_base::server, buffer_.data(),
            [self = this->shared_from_this()](beast::error_code ec, size_t used) {
                if (ec)
                    return self->shutdown();
                // The handshake may not use all of buffer_. What is left is already request data,
                // so it is kept for readHead.
                self->buffer_.consume(used);
                self->read();
            });
    }
}

template <class Stream> void HttpConnection<Stream>::answerPlainHttp() {
    WebServer::Log("answered plain HTTP on the HTTPS port from " + peer_);
    // Built once and shared by every connection, with Content-Length taken from the text's size.
    // It is written to the lowest layer in plain text, since no TLS session exists.
    static const std::string kAnswer = [] {
        std::string text = "This server speaks HTTPS only: open its address with https://\n";
        return "HTTP/1.1 400 Bad Request\r\nContent-Type: text/plain; charset=utf-8\r\n"
               "Content-Length: " +
               std::to_string(text.size()) + "\r\nConnection: close\r\n\r\n" + text;
    }();
    boost::asio::async_write(
        beast::get_lowest_layer(stream_), boost::asio::buffer(kAnswer),
        [self = this->shared_from_this()](beast::error_code, size_t) { self->shutdown(); });
}

template <class Stream> void HttpConnection<Stream>::shutdown() {
    beast::error_code ec;
    // Errors are ignored: the socket is closed in both directions either way.
    beast::get_lowest_layer(stream_).socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both,
                                                       ec);
}

template <class Stream> void HttpConnection<Stream>::finish() {
    if constexpr (std::is_same_v<Stream, TlsStream>) {
        beast::get_lowest_layer(stream_).expires_after(server_.options().slowClient);
        // async_shutdown sends close_notify. The socket is then shut down whether or not the
        // client answers, and the timer stops this step from waiting forever.
        stream_.async_shutdown(
            [self = this->shared_from_this()](beast::error_code) { self->shutdown(); });
    } else {
        shutdown();
    }
}

template <class Stream> void HttpConnection<Stream>::read() {
    // A fresh parser for each request, since one parser reads one message; the limits must be set
    // before it reads.
    parser_.emplace();
    parser_->header_limit(static_cast<uint32_t>(server_.options().headerLimit));
    parser_->body_limit(server_.options().bodyLimit);
    // What is left in the buffer is the client's next request, sent before
    // the answer to the last one.
    beast::get_lowest_layer(stream_).expires_after(server_.options().slowClient);
    readHead();
}

template <class Stream> void HttpConnection<Stream>::readHead() {
    std::string_view bytes(static_cast<const char*>(buffer_.data().data()), buffer_.size());
    // Until HeadEnd finds the end of the head, bytes are gathered by hand below, so HasFoldedLine
    // sees the raw lines.
    size_t end = HeadEnd(bytes);
    if (end != std::string_view::npos) {
        if (HasFoldedLine(bytes.substr(0, end)))
            return badRequest("a header line folded onto the next");
        // The parser consumes the head already in buffer_ and then reads any body from the stream.
        return http::async_read(
            stream_, buffer_, *parser_,
            [self = this->shared_from_this()](beast::error_code ec, size_t) { self->onRead(ec); });
    }
    size_t limit = server_.options().headerLimit;
    // A head that fills the limit without ending gets the same too-large answer as the parser's
    // own header_limit error.
    if (buffer_.size() >= limit)
        return onRead(http::error::header_limit);
    // Asks for no more than what remains up to the limit, so buffer_ never grows past headerLimit
    // before the head is whole.
    stream_.async_read_some(buffer_.prepare(limit - buffer_.size()),
                            [self = this->shared_from_this()](beast::error_code ec, size_t n) {
                                self->buffer_.commit(n);
                                // EOF with nothing buffered is a client closing between requests,
                                // which ends cleanly. EOF with a partial head is a cut-off
                                // request, so the connection is dropped.
                                if (ec == net::error::eof)
                                    return self->buffer_.size() == 0 ? self->finish()
                                                                     : self->shutdown();
                                if (ec)
                                    return self->onRead(ec);
                                self->readHead();
                            });
}

template <class Stream> void HttpConnection<Stream>::onRead(beast::error_code ec) {
    if (ec == http::error::header_limit || ec == http::error::body_limit ||
        ec == http::error::buffer_overflow) {
        WebServer::Log("refused a request too large from " + peer_);
        WebSite::Request request;
        request.version(11);
        request.keep_alive(false);
        return reply(server_.site().tooLarge(request));
    }
    if (ec == http::error::end_of_stream)
        return finish();
    if (IsParseError(ec))
        return badRequest(ec.message());
    if (ec) {
        // A connection left open with no request begun is the browser's
        // spare, not a slow client.
        if (ec == beast::error::timeout && (buffer_.size() > 0 || parser_->got_some()))
            WebServer::Log("dropped a client too slow from " + peer_);
        return shutdown();
    }
    // release takes the message out of the parser; read makes a new parser before the next
    // request.
    WebSite::Request request = parser_->release();
    std::vector<std::pair<std::string_view, std::string_view>> fields;
    for (const auto& field : request)
        fields.emplace_back(field.name_string(), field.value());
    // The fields are views into request, valid only while it lives, so BadRequestReason checks
    // them before request is moved on.
    if (std::optional<std::string> why = BadRequestReason(request.version(), fields))
        return badRequest(*why);
    onRequest(std::move(request));
}

template <class Stream> void HttpConnection<Stream>::onRequest(WebSite::Request request) {
    if (beast::websocket::is_upgrade(request)) {
        if (std::optional<WebSite::Response> refusal =
                server_.site().refuseUpgrade(request, peer_)) {
            refuse(request, refusal->result_int());
            refusal->keep_alive(false);
            return reply(std::move(*refusal));
        }
        // The HTTP timer is turned off before the stream moves to the WsConnection; from here this
        // object no longer uses stream_.
        beast::get_lowest_layer(stream_).expires_never();
        std::make_shared<WsConnection<Stream>>(std::move(stream_), server_, peer_)
            ->start(std::move(request));
        return;
    }
    if (!server_.site().readsFiles(request))
        return answer(request, server_.site().respond(request, peer_));
    // A picture may lie on a slow share: it is read on a file thread, so the
    // network thread goes on serving every other page meanwhile.
    auto kept = std::make_shared<WebSite::Request>(std::move(request));
    // The request and the response are shared pointers so that both posted lambdas can hold them.
    // The answer is posted back to the stream's executor, so the stream is written only from
    // there.
    net::post(server_.files(), [self = this->shared_from_this(), kept,
                                executor = stream_.get_executor()] {
        auto response =
            std::make_shared<WebSite::Response>(self->server_.site().respond(*kept, self->peer_));
        net::post(executor, [self, kept, response] { self->answer(*kept, std::move(*response)); });
    });
}

template <class Stream> void HttpConnection<Stream>::badRequest(const std::string& why) {
    WebServer::Log("refused a malformed request (" + LogText(why) + ") from " + peer_);
    WebSite::Request request;
    request.version(11);
    request.keep_alive(false);
    reply(server_.site().badRequest(request));
}

template <class Stream>
void HttpConnection<Stream>::answer(const WebSite::Request& request, WebSite::Response response) {
    unsigned status = response.result_int();
    // Every refusal is logged except a 404 for /favicon.ico.
    if (status >= 400 && !Unremarkable(request, status))
        refuse(request, status);
    reply(std::move(response));
}

template <class Stream>
void HttpConnection<Stream>::refuse(const WebSite::Request& request, unsigned status) {
    WebServer::Log("refused " + std::to_string(status) + " " +
                   std::string(request.method_string()) + " " + PathOf(request) + " from " + peer_);
}

template <class Stream> void HttpConnection<Stream>::reply(WebSite::Response response) {
    // Whether to close is read before the response is moved into response_.
    bool close = !response.keep_alive();
    // response_ keeps the message alive until async_write completes, and onWrite releases it.
    response_ = std::move(response);
    beast::get_lowest_layer(stream_).expires_after(server_.options().slowClient);
    http::async_write(stream_, *response_,
                      [self = this->shared_from_this(), close](beast::error_code ec, size_t) {
                          self->onWrite(close, ec);
                      });
}

template <class Stream> void HttpConnection<Stream>::onWrite(bool close, beast::error_code ec) {
    response_.reset();
    if (ec)
        return shutdown();
    if (close)
        return finish();
    // Keep-alive: the next request, which may already be in buffer_.
    read();
}

// The members are defined in this file, so both stream types are instantiated here.
template class HttpConnection<PlainStream>;
template class HttpConnection<TlsStream>;

} // namespace dovrel
