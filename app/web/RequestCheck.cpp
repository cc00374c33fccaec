/*
 * Scans a request head's raw bytes and parsed fields for shapes the parser accepts but another
 * server in the path may read otherwise: where the head ends, folded lines, the count of Host
 * fields, and mixes of Transfer-Encoding and Content-Length. Each function works only on its
 * arguments. LogText makes network text fit for one log line.
 */
#include "app/web/RequestCheck.h"

#include "platform/Encoding.h"
#include "platform/TerminalText.h"

#include <strings.h>

namespace dovrel {
namespace {

// The lengths are compared first, so strncasecmp, bounded by a's size, never reads past b, and
// "Hostx" does not match "Host".
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace

size_t HeadEnd(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n')
            continue;
        // An LF with no CR before it ends the head at once, so a bare-LF line goes to the parser
        // to be refused rather than waiting for more bytes.
        if (i == 0 || bytes[i - 1] != '\r')
            return i + 1;
        // With CRLF endings, only the LF of CRLF CRLF ends the head: in "GET / HTTP/1.1\r\n" the
        // four bytes before and at the first LF are ".1\r\n", so the scan goes on.
        if (i >= 3 && bytes.substr(i - 3, 4) == "\r\n\r\n")
            return i + 1;
    }
    return std::string_view::npos;
}

bool HasFoldedLine(std::string_view head) {
    // Looks at the byte after each LF; an LF that is the head's last byte has nothing after it and
    // is passed over.
    for (size_t i = head.find('\n'); i != std::string_view::npos && i + 1 < head.size();
         i = head.find('\n', i + 1))
        if (head[i + 1] == ' ' || head[i + 1] == '\t')
            return true;
    return false;
}

std::optional<std::string>
BadRequestReason(unsigned version,
                 const std::vector<std::pair<std::string_view, std::string_view>>& fields) {
    size_t hosts = 0;
    bool length = false;
    std::vector<std::string_view> codings;
    for (const auto& [name, value] : fields) {
        if (SameName(name, "Host"))
            ++hosts;
        else if (SameName(name, "Content-Length"))
            length = true;
        else if (SameName(name, "Transfer-Encoding"))
            codings.push_back(Trimmed(value));
    }
    // The version comes as 11 for HTTP/1.1. There a Host must appear exactly once; for older
    // versions only a repeated Host is refused.
    if (version >= 11 && hosts != 1)
        return hosts == 0 ? "An HTTP/1.1 request names its Host" : "A request has one Host";
    if (hosts > 1)
        return "A request has one Host";
    // With no Transfer-Encoding the request passes here, and Content-Length alone is left to the
    // parser.
    if (codings.empty())
        return std::nullopt;
    if (length)
        return "A request has either Transfer-Encoding or Content-Length";
    // A body in chunks is the one coding served; anything else, "xchunked"
    // or "chunked, identity" too, may be read differently by a proxy.
    if (codings.size() != 1 || !SameName(codings[0], "chunked") || version < 11)
        return "Only Transfer-Encoding: chunked is understood";
    return std::nullopt;
}

std::string LogText(std::string_view bytes) {
    return LineText(ValidUtf8(bytes));
}

} // namespace dovrel
