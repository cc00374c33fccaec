/*
 * Holds what the document pages share: PageContext gathers the document, options, day and shown
 * texts, and every page writer reads through it. The shown texts are either those the options
 * carry or are made here from the document's header and line cells and kept inside the context, so
 * the reference to them lives as long as it. Row helpers count rows from 1 and map a grid row to
 * its cells, its line's amounts, its item's picture and its description, and dates are written in
 * day or month order.
 */
#include "pages/PageParts.h"

#include "fixfiles/DateSerial.h"
#include "fixfiles/TextDecoding.h"
#include "pages/Html.h"
#include "platform/Ascii.h"
#include "platform/Encoding.h"
#include "platform/Error.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace dovrel {

// Header cell 0 is not kept, and cells 2 and 3 go in swapped order: the second field takes cell 3
// and the third takes cell 2. The empty last member is the line list filled below.
ShownTexts ShownTextsOf(const Document& document) {
    std::array<std::string, 9> header = HeaderCells(document, false);
    ShownTexts shown{std::move(header[1]), std::move(header[3]), std::move(header[2]),
                     std::move(header[4]), std::move(header[5]), std::move(header[6]),
                     std::move(header[7]), std::move(header[8]), {}};
    shown.lines.reserve(document.lines.size());
    for (const Document::Line& line : document.lines)
        shown.lines.push_back(CellsOfLine(line, false));
    return shown;
}

namespace {

// A document the control could not show has no page.
const ShownTexts& MadeOf(const Document& document, std::optional<ShownTexts>& made) {
    CheckControlHolds(document);
    // emplace stores the texts in the context's own optional and returns a reference into it,
    // valid as long as the context.
    return made.emplace(ShownTextsOf(document));
}

} // namespace

// made_ is declared before shown, so it already exists when shown's initializer emplaces into it;
// when the options carry texts, made_ stays empty and shown refers to theirs, which must outlive
// the context.
PageContext::PageContext(const Document& document, const PageOptions& pageOptions,
                         CivilDate pageDay)
    : doc(document), options(pageOptions), today(pageDay),
      shown(pageOptions.shown ? *pageOptions.shown : MadeOf(document, made_)) {}

} // namespace dovrel

namespace dovrel::page {

namespace {

// Two-digit day and month and a year padded to four digits: day 7, month 4, day first and '/' give
// 07/04/ followed by the year.
std::string JoinDate(int year, int month, int day, bool monthFirst, char separator) {
    char text[32];
    int first = monthFirst ? month : day;
    int second = monthFirst ? day : month;
    std::snprintf(text, sizeof text, "%02d%c%02d%c%04d", first, separator, second, separator, year);
    return text;
}

} // namespace

std::string H(const char* utf8) {
    // A handful of short words a page, each a table lookup a character:
    // converting them as they come costs less than keeping them.
    return FromUtf8(Utf8(utf8));
}

// Without langAndTitle the title is empty. With it the title is the trimmed heading, then " - "
// and the company: the document's own company title, or the options company's title when that is
// blank. Heading "Order 5" and company "Y" give "Order 5 - Y"; an empty heading gives just "Y".
void WriteHead(PageFile& page, const PageContext& context, const char* lang,
               std::string_view heading) {
    if (!context.options.langAndTitle) {
        page.line("<HTML>");
        page.line("<HEAD>");
        page.line("<TITLE></TITLE>");
    } else {
        // No dir: the page's tables and blocks set their own direction and
        // alignment, and a direction for the whole page would move them.
        page.line(std::string("<HTML lang='") + lang + "'>");
        page.line("<HEAD>");
        std::string company = TrimCopy(context.doc.companyTitle.logical);
        if (company.empty())
            company = CompanyTitleText(context.options.company);
        std::string title = TrimCopy(heading);
        if (!company.empty())
            title += (title.empty() ? "" : " - ") + company;
        page.line("<TITLE>" + EscapeHtml(title) + "</TITLE>");
    }
    // Both branches declare code page 1255, the encoding H writes its texts in.
    page.line("<meta http-equiv='Content-Type' content='text/html; charset=windows-1255'>");
    // The STYLE element is left open for the caller's style lines; the caller closes it and the
    // head.
    page.line("<STYLE>");
}

std::string FormatToday(CivilDate today, bool monthFirst, char separator) {
    return JoinDate(today.year, today.month, today.day, monthFirst, separator);
}

// Only an Error from TextToDate falls back to the typed text, escaped; other exceptions pass on.
std::string FormatShownDate(const std::string& text, bool monthFirst, char separator) {
    try {
        Date date = TextToDate(text);
        return JoinDate(date.year(), date.month(), date.day(), monthFirst, separator);
    } catch (const Error&) {
        return EscapeHtml(text);
    }
}

// Counts shown lines, not document lines; more than kMaxDocLines throws, which also keeps the cast
// to int32_t in range.
int32_t LastLineRow(const PageContext& context) {
    size_t last = context.shown.lines.size();
    if (last > static_cast<size_t>(kMaxDocLines))
        throw Error("The grid shows " + std::to_string(last) + " lines; a document holds at most " +
                    std::to_string(kMaxDocLines));
    return static_cast<int32_t>(last);
}

const std::string& Cell(const PageContext& context, int32_t row, int32_t col) {
    // at() throws std::out_of_range for a row outside 1 to the line count or a column past the
    // row's cells.
    return context.shown.lines.at(static_cast<size_t>(row - 1)).at(static_cast<size_t>(col));
}

const Document::Line* AmountsOfRow(const PageContext& context, int32_t row) {
    std::string_view text = Trim(Cell(context, row, 0));
    int number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || number < 1 ||
        number > kMaxDocLines)
        return nullptr;
    return AmountsOfNumber(context.doc, number);
}

const ItemDetails* ItemOfRow(const PageContext& context, int32_t row) {
    return context.options.items.find(Cell(context, row, 1));
}

// Uses the document's line at the same index, not the grid's description cell; a row past the
// document's lines gets an empty text.
std::string VisualDescription(const PageContext& context, int32_t row) {
    auto k = static_cast<size_t>(row - 1);
    return k < context.doc.lines.size() ? VisualText(context.doc.lines[k].description.stored)
                                        : std::string();
}

// No item, or a blank picture name, gives a non-breaking space; otherwise the picture folder is
// joined with the trimmed name and sized by picX and picY, all escaped.
std::string DrawingText(const PageContext& context, int32_t row) {
    const ItemDetails* item = ItemOfRow(context, row);
    if (item == nullptr || Trim(item->pictureFile).empty())
        return "&nbsp;";
    const PageSettings& s = context.options.settings;
    return "<img src='" + EscapeHtml(JoinFolder(s.picPath, TrimCopy(item->pictureFile))) +
           "' width='" + EscapeHtml(s.picX) + "' height='" + EscapeHtml(s.picY) +
           "' border='0' align='middle'>";
}

} // namespace dovrel::page
