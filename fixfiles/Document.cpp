/*
 * Helpers over a read Document: which lines carry amounts, the lookups and limits built on that
 * rule, and the texts of the control's header boxes and grid rows, taken from each DocumentText in
 * the control's form or in reading order.
 */
#include "fixfiles/Document.h"

#include "fixfiles/Formats.h"
#include "platform/Error.h"
#include "platform/Variant.h"

namespace dovrel {

std::string TooManyLinesText() {
    return "The document has more than " + std::to_string(kMaxDocLines) + " lines";
}

std::string LineNumberText(int lineNumber, int highest) {
    return "Line number " + std::to_string(lineNumber) + " is outside 1 to " +
           std::to_string(highest);
}

bool HasAmounts(const Document::Line& line) {
    return !line.textOnly && !line.itemKey.logical.empty();
}

// Every line is scanned and the pointer is overwritten on each match, so of several amount lines
// sharing a number the last one wins.
const Document::Line* AmountsOfNumber(const Document& document, int lineNumber) {
    const Document::Line* found = nullptr;
    for (const Document::Line& line : document.lines)
        if (line.lineNumber == lineNumber && HasAmounts(line))
            found = &line;
    return found;
}

std::string ItemKeyField(const Document::Line& line) {
    std::string key = HasAmounts(line) ? line.itemKey.logical : std::string();
    // resize both cuts a longer key to 12 and pads a shorter one, so a 14-character key loses its
    // last two characters.
    key.resize(12, ' ');
    return key;
}

void CheckControlHolds(const Document& document) {
    // The count is checked first, so a document of 41 lines reports too many lines even when one
    // is also numbered above 40.
    if (document.lines.size() > static_cast<size_t>(kMaxDocLines))
        throw Error(TooManyLinesText());
    for (const Document::Line& line : document.lines)
        if (HasAmounts(line) && line.lineNumber > kMaxDocLines)
            throw Error(LineNumberText(line.lineNumber));
}

LineCells CellsOfLine(const Document::Line& line, bool reading) {
    auto text = [reading](const DocumentText& t) { return reading ? t.reading : t.logical; };
    LineCells cells;
    cells[0] = std::to_string(line.lineNumber);
    cells[2] = text(line.description);
    // For a text-only line, cells 1 and 3 to 7 stay empty strings.
    if (line.textOnly)
        return cells;
    cells[1] = text(line.itemKey);
    cells[3] = text(line.details);
    cells[4] = PlainNumber(line.quantity);
    cells[5] = FormatAmount(line.price);
    cells[6] = line.currencyName;
    cells[7] = FormatAmount(line.total);
    return cells;
}

std::array<std::string, 9> HeaderCells(const Document& d, bool reading) {
    auto text = [reading](const DocumentText& t) { return reading ? t.reading : t.logical; };
    return {text(d.accountKey),
            text(d.reference),
            text(d.customer),
            FormatDate(d.date),
            text(d.address1),
            text(d.address2),
            FormatAmount(d.totals.beforeVat),
            FormatAmount(d.totals.vat),
            FormatAmount(d.totals.withVat)};
}

} // namespace dovrel
