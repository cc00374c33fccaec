#pragma once

#include <string>

namespace dovrel {

// The token of `dovrel serve --token-file`: the file's first line without
// spaces around it, at least 16 letters, digits, '-', '_' or '.'. As ssh does
// with a private key, a file that others may read or change is refused.
std::string ReadTokenFile(const std::string& file);

} // namespace dovrel
