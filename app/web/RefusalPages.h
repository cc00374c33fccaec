#pragma once

#include <string>

namespace dovrel {

// Why the server turns a browser away with a page of its own.
enum class Refusal {
    kTooManyFromClient, // this client already holds its share of the pages
};

// The refusal's page, in Hebrew, as the viewer's own page speaks (UTF-8).
// Every such page's text lives here, so that they read alike.
std::string RefusalPage(Refusal refusal);

} // namespace dovrel
