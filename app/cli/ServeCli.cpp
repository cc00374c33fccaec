/*
 * Registers `dovrel serve`: CLI11 fills a shared ServeArgs from the options, and the subcommand's
 * callback sets the runner to a function that builds ServeOptions from those arguments, starts a
 * WebServer and prints its URL. The --listen and --public-name checks run inside Options, so their
 * usage errors are thrown only when the runner is called, not while the command line is parsed.
 */
#include "app/cli/ExitCode.h"
#include "app/cli/Subcommands.h"
#include "app/cli/TokenFile.h"
#include "app/web/HostNames.h"
#include "app/web/WebServer.h"
#include "platform/Error.h"
#include "platform/SettingsStore.h"

#include <arpa/inet.h>

#include <iostream>
#include <memory>

namespace dovrel {
namespace {

struct ServeArgs {
    std::vector<std::string> roots;
    std::string listen = "127.0.0.1:8080";
    std::string tokenFile;
    std::string tlsCert;
    std::string tlsKey;
    std::vector<std::string> embedOrigins;
    size_t maxSessions = 32;
    size_t maxSessionsPerClient = 8;
    std::vector<std::string> publicNames;
};

// The address and port of --listen; a wrong one is a usage error.
void ParseListen(const std::string& listen, ServeOptions& options) {
    // The last colon splits host from port, so "[::1]:8080" gives host "[::1]" and port "8080";
    // the brackets are removed just below.
    size_t colon = listen.rfind(':');
    if (colon == std::string::npos)
        throw CommandError(kExitUsage, "--listen takes HOST:PORT");
    std::string host = listen.substr(0, colon);
    if (host.size() > 1 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    // Large enough for an IPv6 address; the parsed bytes are only tested, never kept.
    unsigned char address[16];
    if (inet_pton(AF_INET, host.c_str(), address) != 1 &&
        inet_pton(AF_INET6, host.c_str(), address) != 1)
        throw CommandError(kExitUsage, "--listen: not an address to listen on: " + host);
    std::string port = listen.substr(colon + 1);
    // The length check comes before stoul, so a long run of digits is refused without overflowing;
    // "70000" passes the length check but fails the range check. Port 0 is accepted, as the
    // --listen help promises.
    if (port.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string::npos || std::stoul(port) > 65535)
        throw CommandError(kExitUsage, "--listen: not a port (0 to 65535): " + port);
    options.host = host;
    options.port = static_cast<unsigned short>(std::stoul(port));
}

ServeOptions Options(const ServeArgs& args) {
    ServeOptions options;
    options.roots = args.roots;
    options.version = DOVREL_VERSION;
    ParseListen(args.listen, options);
    for (const std::string& name : args.publicNames)
        if (!ParseHostName(name))
            throw CommandError(kExitUsage,
                               "--public-name: not a host name or address (NAME or NAME:PORT): " +
                                   name);
    // Public names are refused unless a token file is also given.
    if (!args.publicNames.empty() && args.tokenFile.empty())
        throw CommandError(kExitUsage, "--public-name needs --token-file");
    options.publicNames = args.publicNames;
    if (!args.tokenFile.empty())
        options.token = ReadTokenFile(args.tokenFile);
    options.tlsCert = args.tlsCert;
    options.tlsKey = args.tlsKey;
    options.embedOrigins = args.embedOrigins;
    options.maxSessions = args.maxSessions;
    options.maxSessionsPerClient = args.maxSessionsPerClient;
    // A factory, not a store: each call opens a new SqliteSettingsStore.
    options.settings = [] { return std::make_unique<SqliteSettingsStore>(); };
    return options;
}

} // namespace

void AddServe(CLI::App& app, Runner& run) {
    // Shared so the option bindings and the runner lambda both keep the same arguments alive after
    // AddServe returns.
    auto args = std::make_shared<ServeArgs>();
    CLI::App* serve = app.add_subcommand("serve", "Show the viewer in web pages to the office");
    serve->add_option("--root", args->roots, "A folder the pages may read (repeat for more)")
        ->required();
    serve->add_option("--listen", args->listen, "HOST:PORT to listen on (port 0: a free one)");
    serve->add_option("--token-file", args->tokenFile,
                      "File holding the token a browser must bring (needed off loopback; "
                      "only its owner may read it)");
    serve->add_option("--public-name", args->publicNames,
                      "A name (NAME or NAME:PORT) the office's browsers use for this server, "
                      "with --token-file (repeat for more)");
    serve->add_option("--tls-cert", args->tlsCert, "Serve HTTPS with this certificate chain (PEM)");
    serve->add_option("--tls-key", args->tlsKey, "The certificate's private key (PEM)");
    serve->add_option("--embed-origin", args->embedOrigins,
                      "An origin whose pages may show the viewer in a frame");
    serve->add_option("--max-sessions", args->maxSessions, "Most pages open at once")
        ->check(CLI::Range(1, 100000));
    serve
        ->add_option("--max-sessions-per-client", args->maxSessionsPerClient,
                     "Most pages open at once from one client address (default 8)")
        ->check(CLI::Range(1, 100000));
    // Parsing only installs the runner; nothing is validated or started until run is called.
    serve->callback([args, &run] {
        run = [args] {
            WebServer server(Options(*args));
            // Printed and flushed before the server runs, so whoever reads stdout gets the address
            // at once.
            std::cout << server.url() << std::endl;
            server.run(true);
            return 0;
        };
    });
}

} // namespace dovrel
