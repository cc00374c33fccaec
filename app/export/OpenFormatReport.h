#pragma once

#include "app/export/OpenFormatExport.h"

#include <string>

namespace dovrel {

// What the user gets when the open format files are made: the folder, the
// range, the records of the data file, and for every type of the format's
// table of documents the count of documents and their total in shekels (0 for
// the types these files do not hold), then the documents left out and why.
// `software` is the program's name and version.

// As plain text for a terminal (UTF-8, no control characters); the folder's
// path is the first line.
std::string OpenFormatText(const OpenFormatSummary& summary, const std::string& software);
// As a Hebrew page to print (UTF-8 HTML, every text escaped).
std::string OpenFormatPage(const OpenFormatSummary& summary, const std::string& software);

// "1,234,567.89" from agorot.
std::string FormatShekels(int64_t cents);

} // namespace dovrel
