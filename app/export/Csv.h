#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dovrel {

// A spreadsheet opening a CSV file takes a cell that begins with "=", "+",
// "-", "@", TAB or CR for a formula, which may run or link anywhere. Such a
// text cell is written with a leading apostrophe, which the spreadsheet shows
// as a text marker and hides; a text that itself begins with an apostrophe
// gets one more, so that taking the first one off always gives the text back.
bool CsvNeedsGuard(std::string_view text);
// The text of a cell as it was before the guard (the apostrophe taken off).
std::string CsvUnguarded(std::string_view cell);

// One CSV cell, added where out ends: quoted when it holds a comma, a quote,
// CR or LF (quotes inside doubled), with the guard first when asked for and
// needed.
void AppendCsvCell(std::string& out, std::string_view text, bool guard);

// One CSV record: the cells joined by commas, ended by CR LF.
std::string CsvLine(const std::vector<std::string>& cells, bool guard = false);

} // namespace dovrel
