#pragma once

#include <string>

namespace dovrel {

// Why the server turns a browser away with a page of its own.
enum class Refusal {
    kTooManyFromClient, // this client already holds its share of the pages
    kNoToken,           // the address lacked the server's token (401)
    kOtherSite,         // the page's connection came from another site (403)
    kUnknownName,       // the request named a host this server does not answer to (421)
    kServerFull,        // the server holds as many pages as it may (503)
};

// The refusal's page, in Hebrew, as the viewer's own page speaks (UTF-8).
// Every such page's text lives here, so that they read alike.
std::string RefusalPage(Refusal refusal);

} // namespace dovrel
