/*
 * Writes a right-to-left Hebrew document page as HTML in code page 1255, appending it one line at
 * a time to a PageFile. WriteHebrewPage builds one PageContext and hands it to six writers in a
 * fixed order: head and letterhead, heading, addressee, line captions, line rows, then totals,
 * remarks and footer. Each writer closes what an earlier one opened: WriteHead leaves the STYLE
 * block open for WriteStyleAndCompany, and WriteBottom closes BODY and HTML, so the order cannot
 * change. Whether prices appear is decided once from the page mode and passed to the three writers
 * that depend on it.
 */
#include "pages/DocumentPage.h"

#include "fixfiles/Formats.h"
#include "fixfiles/TextDecoding.h"
#include "pages/Html.h"
#include "pages/PageParts.h"
#include "platform/Ascii.h"

#include <cmath>
#include <string>

namespace dovrel {

using page::H;

// Link target of the footer line that WriteBottom writes.
const char* const kMakerWebAddress = "https://dovrel.example/";

namespace {

void WriteStyleAndCompany(PageFile& page, const PageContext& c) {
    // The window heading joins the trimmed options title and the trimmed shown reference with one
    // space, so a title " Order " and reference "12" give "Order 12"; WriteHead adds the company.
    page::WriteHead(page, c, "he", TrimCopy(c.options.title) + " " + TrimCopy(c.shown.reference));
    page.line(
        "  TD{font-size:10pt; font-weight=200; color: '#000000';font-family: arial (Hebrew);}");
    page.line("  A {font-size:12pt;font-weight=600;text-decoration:'underline'; color:'#3300CC';}");
    page.line(
        "  A:hover{font-size:12pt;font-weight=600;text-decoration:'underline'; color:'#CC3300';}");
    page.line("  .TD1{font-size : 10pt; font-weight=600; color: #000000;}");
    page.line("  .TD1f{font-size : 10pt; font-weight=600; color: green;}");
    page.line("  .TD2{font-size : 10pt; font-weight=600; color: #000000;}");
    page.line("  .TD3{font-size : 12pt; font-weight=600; color: #000000;}");
    page.line("  .TD4{font-size : 16pt; font-weight=600; color: #000000;}");
    page.line("  .TD5{font-size : 10pt; font-weight=800; color: #000000;font-family: arial "
              "(Hebrew); background: #EBEBEB}");
    page.line("</STYLE>");
    page.line("</HEAD>");
    page.line("<BODY BGCOLOR='#FFFFFF'>");
    page.line(
        "<table cellspacing='0' cellpadding='0' border='0' align='center' width='100%' dir='rtl'>");
    // logoOrNone gives an empty text both for a logo never saved and for one saved empty, so in
    // either case the logo row is left out.
    const std::string logo = c.options.settings.logoOrNone();
    if (!logo.empty()) {
        page.line("<tr>");
        page.line("<td align='right' class=TD3>&nbsp;</td>");
        page.line("<td align='left'><img src='" + EscapeHtml(logo) + "'></td>");
        page.line("</tr>");
    }
    page.line("<tr>");
    page.line("<td align='right' class=TD1>&nbsp;</td>");
    // The company line is typed in the shared picture settings, so one desk's
    // text reaches every desk's page; never saved, it is the company's own
    // title. Escaped like every other text.
    page.line("<td align='left' class=TD1>" +
              EscapeHtml(c.options.settings.titleOr(c.doc.companyTitle.logical)) + "</td>");
    page.line("</tr>");
    page.line("</table>");
    page.line("<hr align='center' noshade size='1' width='100%'>");
}

// Printing date at the left, then the reference and title large in the centre with the document's
// own date below them.
void WriteHeading(PageFile& page, const PageContext& c) {
    page.line("<div align='left'>");
    // Day first with slashes: day 5 of month 3 prints as 05/03/ followed by the four-digit year.
    page.line("<Font class=TD1>" + page::FormatToday(c.today, false, '/') + "</Font>");
    page.line("</div>");
    page.line("<div align='center'>");
    page.line("<Font class=TD4>" + EscapeHtml(c.shown.reference) + "&nbsp;" +
              EscapeHtml(c.options.title) + "</Font>");
    page.line("<br>");
    // FormatShownDate rewrites a date box it can parse and otherwise prints the typed text
    // escaped.
    page.line("<Font class=TD3>" + page::FormatShownDate(c.shown.date, false, '/') + "&nbsp;" +
              H("תאריך הפקה") + "</Font>");
    page.line("</div>");
}

// The table carries no direction, so cells run left to right: each value is written before its
// caption, which ends up at its right. Stored customer and address texts are turned to visual
// order and passed through AsIsTable instead of EscapeHtml.
void WriteAddressee(PageFile& page, const PageContext& c) {
    const Document& d = c.doc;
    page.line("<TABLE width='100%' border='0' cellspacing='0'>");
    // An empty first row fixes the four column widths that the colspans of the later rows depend
    // on.
    page.line("<TR><TD width='10%'></TD>");
    page.line("    <TD width='20%'></TD>");
    page.line("    <TD width='60%'></TD>");
    page.line("    <TD width='10%'></TD>");
    page.line("</TR>");
    page.line("<TR>");
    page.line("<TD colspan='1' align='right' class=TD1>" + std::to_string(d.warehouse) + "</TD>");
    page.line(H("<TD align='left' class=TD1>: מחסן</TD>"));
    page.line("<TD colspan='1' align='right' class=TD1>" +
              AsIsTable(VisualText(d.customer.stored)) + "</TD>");
    page.line(H("<TD align='right' class=TD1>: לכבוד</TD>"));
    page.line("</TR>");
    page.line("<TR>");
    page.line("<TD colspan='3' align='right' class=TD1>" +
              AsIsTable(VisualText(d.address1.stored)) + "</TD>");
    page.line(H("<TD align='right' class=TD1>: כתובת</TD>"));
    page.line("</TR>");
    page.line("<TR>");
    page.line("<TD colspan='3' align='right' class=TD1>" +
              AsIsTable(VisualText(d.address2.stored)) + "</TD>");
    page.line("<TD align='right' class=TD1>&nbsp;</TD>");
    page.line("</TR>");
    page.line("<TR><TD colspan='4'>&nbsp;</TD></TR>");
    page.line("</TABLE>");
}

// Captions run from the leftmost column to the rightmost, where the line number sits. Each
// optional caption (drawing, the priced ones, line discount, checking box, details) is written
// under the same condition as its cells in WriteLineRows; the two must change together or the
// columns shift.
void WriteLinesHead(PageFile& page, const PageContext& c, bool priced) {
    auto head = [&page](const char* utf8Caption) {
        page.line("    <td align='right' class=TD5>" + H(utf8Caption) + "</td>");
    };
    page.line("<table rules='" + c.options.rules +
              "' width='100%' border='1' bordercolor='#000000' cellspacing='0'>");
    page.line("  <tr>");
    // The drawing column takes its width from the picture width setting, escaped.
    if (c.options.drawings)
        page.line("    <td width='" + EscapeHtml(c.options.settings.picX) +
                  "' align='right' class=TD5>" + H("שרטוט") + "</td>");
    if (priced) {
        head("סהכ שח");
        if (c.options.lineDiscount)
            head("%הנחה");
        head("מטבע");
        head("מחיר");
    }
    // Only the page mode without amounts gets the checking column.
    if (c.options.mode == kPageWithoutAmounts)
        head("נבדק");
    head("כמות");
    if (c.options.details)
        head("פרטים");
    head("תאור");
    head("פריט");
    head("שורה");
    page.line("  </tr>");
}

// Whatever FormatFixed2 gives as "0.00" becomes a blank cell; a discount of 12.5 shows as 12.50.
std::string DiscountCell(double discount) {
    std::string text = FormatFixed2(discount);
    return text == "0.00" ? "&nbsp;" : text;
}

// Rows go from 1 to LastLineRow, which throws when the shown grid holds more lines than a document
// can. Grid columns are written from 7 down to 0 so column 0 lands rightmost; column 2 is skipped,
// and the description is rebuilt from the document's stored text in visual order.
void WriteLineRows(PageFile& page, const PageContext& c, bool priced) {
    auto cell = [&page, &c](int32_t row, int32_t col) {
        page.line(RightCell(EscapeHtml(page::Cell(c, row, col))));
    };
    int32_t last = page::LastLineRow(c);
    for (int32_t r = 1; r <= last; ++r) {
        page.line("<tr>");
        if (c.options.drawings)
            page.line("<td align='right'>" + page::DrawingText(c, r) + "</td>");
        if (priced) {
            cell(r, 7);
            if (c.options.lineDiscount) {
                // The line discount is not in the grid: it is found by the row's line number in
                // column 0, and a row whose number matches no line shows blank.
                const Document::Line* amounts = page::AmountsOfRow(c, r);
                page.line(RightCell(DiscountCell(amounts != nullptr ? amounts->discount : 0)));
            }
            cell(r, 6);
            cell(r, 5);
        }
        if (c.options.mode == kPageWithoutAmounts) {
            // Each checkbox is named Sel plus the row number, Sel3 for the third row.
            page.line("<td align='right'><input type='checkbox' name='Sel" + std::to_string(r) +
                      "' value='0'></td>");
        }
        cell(r, 4);
        if (c.options.details)
            cell(r, 3);
        page.line(RightCell(AsIsTable(page::VisualDescription(c, r))));
        cell(r, 1);
        cell(r, 0);
        page.line("</tr>");
    }
    page.line("</table>");
    page.line("<br>");
}

void WriteTotalRow(PageFile& page, const std::string& valueCell, const std::string& labelCell) {
    page.line("<TR>");
    page.line(valueCell);
    page.line(labelCell);
    page.line("</TR>");
}

// Before-discount total and discount are formatted here from the document's numbers, while the
// total, the VAT and the total with VAT are printed from the shown texts as given.
void WriteTotals(PageFile& page, const PageContext& c) {
    const Document& d = c.doc;
    double before = d.totals.beforeDiscount;
    double foreign = d.totals.foreign;
    auto value = [](const std::string& text) {
        return "<TD align='right' class=TD1>" + text + "</TD>";
    };
    auto label = [](const char* utf8) {
        return "<TD align='right' class=TD5>" + H(utf8) + "</TD>";
    };
    page.line("<TABLE rules='rows' align='left' width='100%' border='1' bordercolor='#000000' "
              "cellspacing='0'>");
    WriteTotalRow(page, value(FormatAmount(before)), label(": סהכ לפני הנחה"));
    // The discount amount is derived: 10 percent of 250.00 prints 25.00. Its caption cell is built
    // whole here because it carries the percentage and needs dir='ltr'.
    WriteTotalRow(page, value(FormatAmount(d.discountPercent * before / 100.0)),
                  H("<TD dir='ltr' align='right' class=TD5>הנחה : %") +
                      FormatFixed2(d.discountPercent) + "</TD>");
    WriteTotalRow(page, value(EscapeHtml(c.shown.totalVat)), label(": סהכ"));
    // The foreign-currency total shows only when asked for, above a cent in size and more than 1
    // away from the before-discount total: 100.50 beside 100.00 stays hidden, 120.00 is shown.
    if (c.options.showTotalFC && std::fabs(foreign) > 0.01 && std::fabs(foreign - before) > 1.0)
        WriteTotalRow(page, "<TD align='right' class=TD1f>" + FormatAmount(foreign) + "</TD>",
                      label(": סהכ מטח"));
    WriteTotalRow(page, value(EscapeHtml(c.shown.vatValue)), label(": מעמ"));
    WriteTotalRow(page, value(EscapeHtml(c.shown.total1)), label(": סהכ כולל מעמ"));
    page.line("</TABLE>");
}

// The totals and the remarks below the lines stay together on one printed
// sheet: a long document moves them whole to the next sheet.
void WriteBottom(PageFile& page, const PageContext& c, bool priced) {
    // An outer two-cell table: totals in the left 30 percent, remarks in the right 70 percent.
    page.line("<TABLE align='left' width='100%' border='0' cellspacing='0' "
              "style='break-inside: avoid'>");
    page.line("<TR><TD width='30%'>");
    // Without prices the left cell stays, empty, so the remarks keep their place and width.
    if (priced)
        WriteTotals(page, c);
    page.line("</TD><TD width='70%'>");
    page.line("<TABLE align='right' width='100%' border='0' cellspacing='0'>");
    // Each remark becomes its own row, in stored order and visual form; no remarks leave an empty
    // inner table.
    for (const DocumentText& remark : c.doc.remarks) {
        page.line("<TR>");
        page.line("<TD align='right' class=TD1>" + AsIsTable(VisualText(remark.stored)) + "</TD>");
        page.line("</TR>");
    }
    page.line("</TABLE>");
    page.line("</TD></TR></TABLE>");
    page.line("<br><br><br><br><br><br><br>");
    page.line("<hr align='center' noshade size='1' width='100%'>");
    page.line("<br><br>");
    page.line("");
    // The footer's caption goes through H like every Hebrew literal on the page.
    page.line(std::string("<p align='center'><A HREF='") + kMakerWebAddress + "'>" +
              H("<font size='2'>טברין מערכות מידע</font></A></p>"));
    page.line("</BODY>");
    page.line("</HTML>");
}

} // namespace

void WriteHebrewPage(PageFile& page, const Document& document, const PageOptions& options,
                     CivilDate today) {
    // When the options carry no shown texts the context makes them from the document after
    // CheckControlHolds, so that check runs before any page line is written.
    PageContext context(document, options, today);
    // Only the priced mode carries the price columns and the totals; every other mode leaves them
    // out.
    bool priced = options.mode == kPricedPage;
    WriteStyleAndCompany(page, context);
    WriteHeading(page, context);
    WriteAddressee(page, context);
    WriteLinesHead(page, context, priced);
    WriteLineRows(page, context, priced);
    WriteBottom(page, context, priced);
}

} // namespace dovrel
