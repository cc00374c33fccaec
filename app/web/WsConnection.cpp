/*
 * Serves one page over a WebSocket on a request already read as HTTP: it accepts the upgrade with
 * the server's timeouts, size limit and the site's response headers, then opens a session with the
 * server. The session reaches the page through a SocketLink, which holds only a weak pointer and
 * posts each send or close onto the stream's executor. Incoming messages are read one at a time
 * and delivered whole to the session. Outgoing ones wait in out_ and are written one at a time;
 * shut sends the close only once out_ is drained. Every asynchronous handler holds a shared
 * pointer to the connection, so it lives until its last handler has run.
 */
#include "app/web/WsConnection.h"

#include "app/web/HttpConnection.h"
#include "app/web/WebServer.h"

#include <boost/beast/websocket/ssl.hpp>

#include <boost/asio/post.hpp>

namespace dovrel {
namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;

// The session's way to the page: posted to the server's thread, and dropped
// once the connection is gone.
template <class Connection> class SocketLink : public PageLink {
public:
    // The pointer is weak so that the session holding this link does not keep the connection
    // alive.
    SocketLink(std::weak_ptr<Connection> connection, net::any_io_executor executor)
        : connection_(std::move(connection)), executor_(std::move(executor)) {}

    void send(std::string message) override {
        // The message is queued on the connection's executor whatever thread sends it; once the
        // connection is destroyed the lock fails and the message is dropped.
        net::post(executor_, [connection = connection_, message = std::move(message)]() mutable {
            if (auto kept = connection.lock())
                kept->queue(std::move(message));
        });
    }
    void close() override {
        net::post(executor_, [connection = connection_] {
            if (auto kept = connection.lock())
                kept->shut();
        });
    }

private:
    std::weak_ptr<Connection> connection_;
    net::any_io_executor executor_;
};

} // namespace

template <class Stream>
WsConnection<Stream>::WsConnection(Stream stream, WebServer& server, std::string peer)
    : ws_(std::move(stream)), server_(server), peer_(std::move(peer)) {}

// The request is kept in a member because onAccept later builds the session's elements from it.
template <class Stream> void WsConnection<Stream>::start(WebSite::Request request) {
    request_ = std::move(request);
    websocket::stream_base::timeout timeout{};
    timeout.handshake_timeout = server_.options().slowClient;
    timeout.idle_timeout = server_.options().idle;
    // Without keep-alive pings, a page silent for the idle time has its stream closed rather than
    // pinged.
    timeout.keep_alive_pings = false;
    ws_.set_option(timeout);
    // A larger message fails the read with message_too_big, which onRead logs as the reason.
    ws_.read_message_max(server_.options().messageLimit);
    const WebSite& site = server_.site();
    // The decorator keeps a reference to the server's site, so the server must outlive the
    // connection.
    ws_.set_option(websocket::stream_base::decorator(
        [&site](websocket::response_type& response) { site.secure(response.base()); }));
    ws_.async_accept(
        request_, [self = this->shared_from_this()](beast::error_code ec) { self->onAccept(ec); });
}

template <class Stream> void WsConnection<Stream>::onAccept(beast::error_code ec) {
    // A failed handshake ends quietly: no session, no log, and no further handler holds the
    // connection.
    if (ec)
        return;
    session_ = server_.openSession(
        peer_, WebSite::Elements(request_),
        std::make_unique<SocketLink<WsConnection>>(this->weak_from_this(), ws_.get_executor()));
    if (!session_) {
        WebServer::Log("refused a page, too many are open, from " + peer_);
        // closing_ makes queue drop messages and closeSent_ keeps shut from sending a second
        // close; the empty handler holds the connection until the close completes.
        ended_ = closing_ = closeSent_ = true;
        ws_.async_close(websocket::close_code::try_again_later,
                        [self = this->shared_from_this()](beast::error_code) {});
        return;
    }
    WebServer::Log("page " + std::to_string(session_->id()) + " opened from " + peer_);
    // Reading starts only once a session exists, because onRead delivers to it.
    read();
}

template <class Stream> void WsConnection<Stream>::read() {
    ws_.async_read(buffer_, [self = this->shared_from_this()](beast::error_code ec, size_t) {
        self->onRead(ec);
    });
}

template <class Stream> void WsConnection<Stream>::onRead(beast::error_code ec) {
    // Every read error ends the page, including the page's own close and the idle timeout; only an
    // oversized message is given a reason.
    if (ec)
        return end(ec == websocket::error::message_too_big ? "its message was too large" : "");
    session_->deliver(beast::buffers_to_string(buffer_.data()));
    // The buffer is emptied so the next read starts a fresh message.
    buffer_.consume(buffer_.size());
    read();
}

template <class Stream> void WsConnection<Stream>::end(const std::string& why) {
    // end can be reached from a read error, a write error and a completed close; ended_ makes only
    // the first log.
    if (ended_)
        return;
    ended_ = true;
    if (!session_)
        return;
    session_->gone();
    // After queue closes the socket, the read then fails with no reason, so the stored
    // closeReason_ wins.
    std::string reason = !closeReason_.empty() ? closeReason_ : why;
    WebServer::Log("page " + std::to_string(session_->id()) + " closed from " + peer_ +
                   (reason.empty() ? "" : ": " + reason));
}

template <class Stream> void WsConnection<Stream>::queue(std::string message) {
    if (closing_)
        return;
    // Only bytes behind the message being sent count, and an empty queue accepts a message of any
    // size. With 3 MiB waiting, a new 2 MiB message gives 5 MiB > 4 MiB and closes.
    if (!out_.empty() && waiting_ + message.size() > kQueueLimit) {
        // The page does not read: what waits for it is dropped, not kept;
        // the message being sent stays until its write is cancelled.
        closeReason_ = "it does not read its messages";
        closing_ = true;
        // The front is kept because the pending write's buffer points into it.
        out_.resize(1);
        waiting_ = 0;
        beast::error_code ignored;
        // Closing the socket rather than sending a close frame does not depend on the page
        // reading; the pending read and write then fail and call end.
        beast::get_lowest_layer(ws_).socket().close(ignored);
        return;
    }
    if (!out_.empty())
        waiting_ += message.size();
    out_.push_back(std::move(message));
    // A write starts only from an empty queue; otherwise the running write's handler goes on, so
    // one write is outstanding at a time.
    if (out_.size() == 1)
        write();
}

template <class Stream> void WsConnection<Stream>::write() {
    ws_.text(true);
    ws_.async_write(net::buffer(out_.front()),
                    [self = this->shared_from_this()](beast::error_code ec, size_t) {
                        if (ec)
                            return self->end();
                        self->out_.pop_front();
                        if (!self->out_.empty()) {
                            // The next message moves from waiting to sending. With out_ = [A 100,
                            // B 30, C 20] and waiting_ 50, A's completion leaves waiting_ at 20.
                            self->waiting_ -= self->out_.front().size();
                            self->write();
                        } else if (self->closing_)
                            self->shut();
                    });
}

template <class Stream> void WsConnection<Stream>::shut() {
    closing_ = true;
    // When the page has already ended, the close is sent even with messages left.
    if ((!out_.empty() && !ended_) || closeSent_)
        return; // closed once the queued messages are out
    closeSent_ = true;
    ws_.async_close(websocket::close_code::normal,
                    [self = this->shared_from_this()](beast::error_code) { self->end(); });
}

// The definitions are in this file, so these are the only two stream types other files can use.
template class WsConnection<PlainStream>;
template class WsConnection<TlsStream>;

} // namespace dovrel
