#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dovrel {

// Checks of a request's head that the HTTP parser lets through, kept apart
// from the sockets so that they can be tested and fuzzed on their own.

// Where the head in bytes ends: just past the blank line that ends it, or
// at a line ended by a bare LF, which the parser then refuses. npos while
// the head may still be coming.
size_t HeadEnd(std::string_view bytes);

// True when a header line of the head is continued on the next line (a
// line that starts with a space or a tab): the parser would join it to the
// line before, which another server in the path may read otherwise.
bool HasFoldedLine(std::string_view head);

// Why a parsed request must be answered 400, or nothing when it may go on:
// HTTP/1.1 without exactly one Host, a Transfer-Encoding other than
// "chunked" alone, or both Transfer-Encoding and Content-Length. fields are
// the header's (name, value) pairs in order.
std::optional<std::string>
BadRequestReason(unsigned version,
                 const std::vector<std::pair<std::string_view, std::string_view>>& fields);

// A text from the network made safe for the log: invalid UTF-8, controls
// and the marks that reorder a line (embeddings, overrides, isolates) are
// replaced with U+FFFD, as the commands do with what they print.
std::string LogText(std::string_view bytes);

} // namespace dovrel
