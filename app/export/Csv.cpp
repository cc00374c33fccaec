/*
 * Builds CSV cells and records. A cell holding a comma, quote, CR or LF is quoted, and inner
 * quotes are doubled. On request, an apostrophe goes before any cell a spreadsheet would take for
 * a formula. CsvUnguarded takes that apostrophe off again.
 */
#include "app/export/Csv.h"

namespace dovrel {

namespace {

bool StartsFormula(char c) {
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

} // namespace

bool CsvNeedsGuard(std::string_view text) {
    return !text.empty() && (StartsFormula(text[0]) || text[0] == '\'');
}

// "'=1" gives "=1" and "''x" gives "'x", but "'x" stays as it is, because "x" needs no guard.
std::string CsvUnguarded(std::string_view cell) {
    if (cell.size() >= 2 && cell[0] == '\'' && CsvNeedsGuard(cell.substr(1)))
        cell.remove_prefix(1);
    return std::string(cell);
}

void AppendCsvCell(std::string& out, std::string_view text, bool guard) {
    bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos;
    if (quoted)
        out += '"';
    // The apostrophe goes inside the opening quote, so "=a,b" becomes "'=a,b" within quotes.
    if (guard && CsvNeedsGuard(text))
        out += '\'';
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    if (quoted)
        out += '"';
}

std::string CsvLine(const std::vector<std::string>& cells, bool guard) {
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += ',';
        AppendCsvCell(line, cells[i], guard);
    }
    return line + "\r\n";
}

} // namespace dovrel
