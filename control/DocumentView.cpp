/*
 * Fills the document view from a Document and keeps that view in step with what the last walk
 * found. The header boxes and the lines grid are built from HeaderCells and CellsOfLine, in
 * logical or reading-order text depending on ReadingOrder. showDocument, showNothing and keepShown
 * each set the boxes, the grid, the kept document and the found flag in their own way, then emit
 * documentShown. setReadingOrder shows the kept document again, and the static HeaderTexts and
 * FillLines let a caller build the same header and grid for any document.
 */
#include "control/DocumentView.h"

#include "fixfiles/Formats.h"
#include "fixfiles/TextDecoding.h"
#include "platform/Encoding.h"
#include "platform/Error.h"
#include "platform/Variant.h"

#include <algorithm>

namespace dovrel {
namespace {

// The eight headings of the lines grid, each left-aligned and followed by the
// spaces that give the column its initial width.
const std::string& DocLinesFormat() {
    // Built once on first use and shared by every grid. FromUtf8 turns the UTF-8 headings into the
    // code-page text the grid takes.
    static const std::string format =
        FromUtf8(Utf8("<שורה|<פריט" + std::string(20, ' ') + "|<תאור" + std::string(70, ' ') +
                      "|<פרטים" + std::string(40, ' ') + "|<כמות" + std::string(10, ' ') +
                      "|<מחיר" + std::string(20, ' ') + "|<מטבע|<סהכ שח" + std::string(20, ' ')));
    return format;
}

// A line's row of the grid: its eight cells joined by TAB.
std::string RowText(const Document::Line& line, bool reading) {
    // The row starts with the first cell, and each later cell is preceded by a TAB. For example,
    // cells "1", "A12", "pen" give "1\tA12\tpen".
    LineCells cells = CellsOfLine(line, reading);
    std::string row = std::move(cells[0]);
    for (size_t col = 1; col < cells.size(); ++col)
        row += '\t' + cells[col];
    return row;
}

} // namespace

DocumentView::DocumentView() = default;

void DocumentView::InitDocLines() {
    InitLines(DocLines);
}

void DocumentView::InitLines(Grid& grid) {
    // Two rows with one fixed: the heading row 0 and one empty row 1. The format string is set
    // after Clear, so the headings are what remain.
    grid.setRows(2);
    grid.setFixedRows(1);
    grid.Clear();
    grid.setFormatString(DocLinesFormat());
    // The column count is read after the format string has made the eight columns, so every
    // heading column gets the alignment.
    int32_t cols = grid.Cols();
    for (int32_t col = 0; col < cols; ++col)
        grid.setColAlignment(col, 7);
}

// InitLines runs first even with no document, so a null document leaves a reset grid. The lines
// are inserted at rows 1, 2, … below the heading, in document order.
void DocumentView::FillLines(Grid& grid, const Document* document, bool reading) {
    InitLines(grid);
    if (document == nullptr)
        return;
    int32_t row = 0;
    for (const Document::Line& line : document->lines)
        grid.AddItem(RowText(line, reading), ++row);
}

std::vector<DocumentView::BoxText> DocumentView::HeaderTexts(const Document* document,
                                                             bool reading) {
    // The nine boxes are in the same order as HeaderCells' nine values, which are matched to them
    // by index. With no document, every text stays empty, and showNothing uses that to clear the
    // boxes.
    std::vector<BoxText> texts = {
        {&DocumentView::txtAccountKey, {}},   {&DocumentView::txtReference1, {}},
        {&DocumentView::txtCustomerName, {}}, {&DocumentView::txtDate, {}},
        {&DocumentView::txtAddress1, {}},     {&DocumentView::txtAddress2, {}},
        {&DocumentView::txtTotalVat, {}},     {&DocumentView::txtVatValue, {}},
        {&DocumentView::txtTotal1, {}}};
    if (document == nullptr)
        return texts;
    std::array<std::string, 9> values = HeaderCells(*document, reading);
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i].second = std::move(values[i]);
    return texts;
}

void DocumentView::showDocument(Document document) {
    // present reads the document before it is moved into document_. Taking it by value lets a
    // caller move a document in.
    present(document);
    document_ = std::move(document);
    found_ = true;
    documentShown();
}

void DocumentView::present(const Document& document) {
    // Everything is worked out before the first control changes.
    std::vector<BoxText> texts = HeaderTexts(&document, readingOrder_ != 0);
    FillLines(DocLines, &document, readingOrder_ != 0);
    for (auto& [box, text] : texts)
        (this->*box).setText(std::move(text));
}

// Clears the boxes through the empty texts of HeaderTexts(nullptr), resets the grid and drops the
// kept document. KeepShown is not consulted here.
void DocumentView::showNothing() {
    for (auto& [box, text] : HeaderTexts(nullptr))
        (this->*box).setText(std::move(text));
    InitDocLines();
    document_.reset();
    found_ = false;
    documentShown();
}

// Unlike showNothing, document_ stays set, so document() still returns the last document while
// found() is false.
void DocumentView::keepShown() {
    found_ = false;
    documentShown();
}

void DocumentView::setKeepShown(int16_t value) {
    // The old value stays when an Error is thrown.
    if (value != 0 && value != 1)
        throw Error("KeepShown takes 0 or 1, not " + std::to_string(value));
    keepShown_ = value;
}

void DocumentView::setReadingOrder(int16_t value) {
    if (value != 0 && value != 1)
        throw Error("ReadingOrder takes 0 or 1, not " + std::to_string(value));
    // An equal value returns without redrawing. With no kept document, only the flag changes, and
    // the next showDocument uses it.
    if (value == readingOrder_)
        return;
    readingOrder_ = value;
    if (document_)
        present(*document_);
}

} // namespace dovrel
