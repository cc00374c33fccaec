#pragma once

#include "app/web/ServeOptions.h"

#include <optional>
#include <string>
#include <string_view>

namespace dovrel {

// The name and port a Host header (or a --public-name) gives: a name in
// lower case without a final dot, or an address in its usual form (an IPv6
// one without its brackets).
struct HostName {
    std::string name;
    bool address = false;
    std::optional<unsigned> port;
};

// Nothing when the text is not a host name or address with an optional port.
std::optional<HostName> ParseHostName(std::string_view text);

// Whether a request's Host names this server. A page of another site whose
// name was pointed at this machine (DNS rebinding) sends its own name and is
// refused. Answered: the loopback names and addresses ("localhost",
// "127.0.0.1", "[::1]") and the address listened on, with the server's own
// port (none when it is the scheme's default); with a token also the
// --public-name names, each with its own port or, when it gives none, the
// server's, and, when the server listens on every address, any address.
bool HostAllowed(std::string_view host, const ServeOptions& options);

} // namespace dovrel
