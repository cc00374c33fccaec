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

std::string CsvUnguarded(std::string_view cell) {
    if (cell.size() >= 2 && cell[0] == '\'' && CsvNeedsGuard(cell.substr(1)))
        cell.remove_prefix(1);
    return std::string(cell);
}

std::string CsvCell(std::string_view text, bool guard) {
    std::string cell = guard && CsvNeedsGuard(text) ? "'" : "";
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return cell += text;
    cell.insert(0, 1, '"');
    for (char c : text) {
        if (c == '"')
            cell += '"';
        cell += c;
    }
    return cell += '"';
}

std::string CsvLine(const std::vector<std::string>& cells, bool guard) {
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += ',';
        line += CsvCell(cells[i], guard);
    }
    return line + "\r\n";
}

} // namespace dovrel
