/*
 * Turns Host header values into a lower-case name or a literal address in its usual form, plus an
 * optional port, and decides from that and the server's options whether a request is addressed to
 * this server. ParseHostName splits off brackets and port, lowercases, then either normalises an
 * address through inet_pton and inet_ntop or checks the text as a DNS name. HostAllowed compares
 * the result with the loopback names, the listened address and, when a token is set, the public
 * names.
 */
#include "app/web/HostNames.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <charconv>

namespace dovrel {
namespace {

// The usual form of an IPv4 or IPv6 address, or nothing when it is not one.
std::optional<std::string> AddressForm(const std::string& text) {
    // 16 bytes hold an IPv6 address, and IPv4 uses only the first 4. Any colon selects IPv6. The
    // parse and print round trip gives the usual form, so "0:0::1" becomes "::1".
    std::array<unsigned char, 16> bytes{};
    std::array<char, INET6_ADDRSTRLEN> out{};
    int family = text.find(':') == std::string::npos ? AF_INET : AF_INET6;
    if (inet_pton(family, text.c_str(), bytes.data()) != 1 ||
        inet_ntop(family, bytes.data(), out.data(), out.size()) == nullptr)
        return std::nullopt;
    return std::string(out.data());
}

// Letters, digits, hyphens and underscores (which office networks' names
// may hold) in dot-separated labels of 1 to 63 characters.
bool DnsName(std::string_view name) {
    // 253 characters is the longest DNS name.
    if (name.empty() || name.size() > 253)
        return false;
    size_t label = 0;
    for (char c : name) {
        if (c == '.') {
            // An empty label, as in ".a" or "a..b", is refused.
            if (label == 0)
                return false;
            label = 0;
        } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
            if (++label > 63)
                return false;
        } else {
            return false;
        }
    }
    // Only lower-case letters pass, since ParseHostName lowercases first. A trailing dot leaves
    // the last label at 0 and fails, which is why ParseHostName removes one final dot beforehand.
    return label > 0;
}

// ok tells whether the port text is valid. With ok true, nothing means no port was given. The
// returned number counts only when ok is true.
std::optional<unsigned> ParsePort(std::string_view digits, bool& ok) {
    ok = true;
    if (digits.empty())
        return std::nullopt; // "name:" is the scheme's default port
    unsigned port = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    // The length check refuses padded digits even when the value fits, so "000080" fails while
    // "080" gives 80; "65536" fails the range.
    ok = ec == std::errc() && end == digits.data() + digits.size() && digits.size() <= 5 &&
         port <= 65535;
    return port;
}

} // namespace

std::optional<HostName> ParseHostName(std::string_view text) {
    std::string_view name = text, rest;
    bool bracketed = text.starts_with('[');
    if (bracketed) {
        size_t close = text.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        name = text.substr(1, close - 1);
        rest = text.substr(close + 1);
    } else if (size_t colon = text.find(':'); colon != std::string_view::npos) {
        name = text.substr(0, colon);
        rest = text.substr(colon);
    }
    // After a closing bracket only ":port" or nothing may follow, so "[::1]x" is refused.
    if (!rest.empty() && !rest.starts_with(':'))
        return std::nullopt;
    HostName host;
    bool portOk = true;
    if (!rest.empty())
        host.port = ParsePort(rest.substr(1), portOk);
    if (!portOk)
        return std::nullopt;
    host.name.assign(name);
    // Lowercases ASCII only, whatever the locale.
    std::transform(host.name.begin(), host.name.end(), host.name.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    if (std::optional<std::string> address = AddressForm(host.name)) {
        // An IPv6 address is only ever written in brackets in a Host.
        if (bracketed != (address->find(':') != std::string::npos))
            return std::nullopt;
        host.name = *address;
        host.address = true;
        return host;
    }
    // Brackets around something that is not an address are refused.
    if (bracketed)
        return std::nullopt;
    if (host.name.ends_with('.'))
        host.name.pop_back();
    if (!DnsName(host.name))
        return std::nullopt;
    return host;
}

bool HostAllowed(std::string_view header, const ServeOptions& options) {
    std::optional<HostName> host = ParseHostName(header);
    if (!host)
        return false;
    // A missing port means the scheme's default: 443 when a TLS certificate is configured, else
    // 80. A bare "localhost" is therefore accepted only by a server listening on that port.
    unsigned given = host->port.value_or(options.tlsCert.empty() ? 80 : 443);
    bool ownPort = given == options.port;
    std::optional<std::string> listened = AddressForm(options.host);
    // When options.host is not an address, listened is empty, and comparing a name with it is
    // always false.
    bool everyAddress = listened == "0.0.0.0" || listened == "::";
    if (ownPort && (host->name == "localhost" || host->name == "127.0.0.1" || host->name == "::1" ||
                    host->name == listened))
        return true;
    if (options.token.empty())
        return false;
    // With a token set, a server on every address accepts any literal address with its own port.
    if (ownPort && host->address && everyAddress)
        return true;
    for (const std::string& text : options.publicNames) {
        std::optional<HostName> known = ParseHostName(text);
        // A public name given without a port is matched against the server's own port.
        if (known && known->name == host->name && given == known->port.value_or(options.port))
            return true;
    }
    return false;
}

} // namespace dovrel
