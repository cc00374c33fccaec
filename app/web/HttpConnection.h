#pragma once

#include "app/web/WebSite.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>

#include <memory>
#include <optional>
#include <string>

namespace dovrel {

class WebServer;

using PlainStream = boost::beast::tcp_stream;
using TlsStream = boost::beast::ssl_stream<boost::beast::tcp_stream>;

// One client's HTTP/1.1 connection, plain or over TLS: its requests one
// after another, each within the size limits and sent within the time limit,
// pipelined ones answered in order; a request that cannot be read safely is
// answered 400 and ends the connection. Pictures are read on the server's
// file threads. An upgrade to a WebSocket hands the connection to a
// WsConnection.
template <class Stream>
class HttpConnection : public std::enable_shared_from_this<HttpConnection<Stream>> {
public:
    HttpConnection(Stream stream, WebServer& server);
    void start();

private:
    // Over TLS: the handshake, with what was read to tell TLS from plain HTTP.
    void handshake();
    void answerPlainHttp();
    void read();
    // Reads until the request's head is whole, so that its raw lines can be
    // checked before the parser joins them.
    void readHead();
    void onRead(boost::beast::error_code ec);
    void onRequest(WebSite::Request request);
    // 400 for a request that cannot be read safely; the connection then ends.
    void badRequest(const std::string& why);
    void answer(const WebSite::Request& request, WebSite::Response response);
    void reply(WebSite::Response response);
    void onWrite(bool close, boost::beast::error_code ec);
    void refuse(const WebSite::Request& request, unsigned status);
    // Ends the connection at once.
    void shutdown();
    // Ends a connection that comes to a clean end: over TLS the client is
    // told with close_notify that nothing was cut off.
    void finish();

    Stream stream_;
    WebServer& server_;
    std::string peer_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    std::optional<WebSite::Response> response_;
};

} // namespace dovrel
