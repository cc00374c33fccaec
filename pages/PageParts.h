#pragma once

#include "pages/DocumentPage.h"

#include <optional>
#include <string>
#include <string_view>

namespace dovrel {

// A page in the making: the document, the options, the day, and the texts
// the page shows (those given, or those made of the document).
struct PageContext {
    PageContext(const Document& document, const PageOptions& options, CivilDate today);
    PageContext(const PageContext&) = delete;
    PageContext& operator=(const PageContext&) = delete;

    const Document& doc;
    const PageOptions& options;
    CivilDate today;

private:
    // Before `shown`, which refers to it when the texts are made here.
    std::optional<ShownTexts> made_;

public:
    const ShownTexts& shown;
};

} // namespace dovrel

// Pieces both document pages share.
namespace dovrel::page {

// A code page 1255 text from a UTF-8 string literal.
std::string H(const char* utf8);

// The five lines every page starts with, before its style block; lang ("he",
// "en") and the heading (title and reference) are written only when the
// options ask for langAndTitle.
void WriteHead(PageFile& page, const PageContext& context, const char* lang,
               std::string_view heading);

// Today's date, day/month/year or month/day/year with the separator given.
std::string FormatToday(CivilDate today, bool monthFirst, char separator);
// The date box read as a day/month/year date and written again in the order
// given; a text that is not a date is kept (escaped).
std::string FormatShownDate(const std::string& text, bool monthFirst, char separator);

// The rows that show document lines, counted from 1. More rows than the
// control holds is an error.
int32_t LastLineRow(const PageContext& context);
// The cell of a row (from 1) and column.
const std::string& Cell(const PageContext& context, int32_t row, int32_t col);
// The line whose amounts belong to a row, found by the row's own line
// number (column 0); nullptr when the row has no valid line number or no
// line of that number has amounts.
const Document::Line* AmountsOfRow(const PageContext& context, int32_t row);
// The item of the key in the row's item column, compared trimmed and
// without regard to case; nullptr when the document has none.
const ItemDetails* ItemOfRow(const PageContext& context, int32_t row);
// The description of the document's line at a row, in its visual form.
std::string VisualDescription(const PageContext& context, int32_t row);
// The drawing cell's text of a row: its picture, or "&nbsp;".
std::string DrawingText(const PageContext& context, int32_t row);

} // namespace dovrel::page
