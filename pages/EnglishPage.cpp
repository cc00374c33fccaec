/*
 * Writes a document's English page as left-to-right HTML. WriteEnglishPage builds one PageContext
 * from the document, the options and the day, then calls the writers in page order: head and
 * company, heading, addressee, the lines table's head, the line rows and the bottom. Each writer
 * appends lines to the PageFile and closes what an earlier writer opened. The head's style block
 * is opened by page::WriteHead and closed here, and the totals table is left open by WriteTotals
 * and closed by WriteBottom. Line totals come from the document's amounts rather than the grid
 * texts, and their sum feeds the totals table.
 */
#include "pages/DocumentPage.h"

#include "fixfiles/Formats.h"
#include "fixfiles/TextDecoding.h"
#include "pages/Html.h"
#include "pages/PageParts.h"
#include "platform/Ascii.h"

#include <string>

namespace dovrel {

namespace {

void WriteStyleAndCompany(PageFile& page, const PageContext& c) {
    // The title passed joins the trimmed title and the trimmed reference with one space, so
    // "Invoice " and " 12" give "Invoice 12".
    page::WriteHead(page, c, "en", TrimCopy(c.options.title) + " " + TrimCopy(c.shown.reference));
    page.line("  TD{font-size:10pt; font-weight=200; color: '#000000';font-family: Arial;}");
    page.line("  A {font-size:12pt;font-weight=600;text-decoration:'underline'; color:'#3300CC';}");
    page.line(
        "  A:hover{font-size:12pt;font-weight=600;text-decoration:'underline'; color:'#CC3300';}");
    page.line("  .TD1{font-size : 10pt; font-weight=600; color: '#000000';}");
    page.line("  .TD2{font-size : 10pt; font-weight=600; color: '#000000';}");
    page.line("  .TD3{font-size : 12pt; font-weight=600; color: '#000000';}");
    page.line("  .TD4{font-size : 16pt; font-weight=600; color: '#000000';}");
    // The heading and label cells stand on black: their white is written
    // without quotes, which today's browsers drop, leaving black on black.
    page.line("  .TD5{font-size : 10pt; font-weight=800; color: white;font-family: Arial;}");
    page.line("</STYLE>");
    page.line("</HEAD>");
    page.line("<BODY BGCOLOR='#FFFFFF'>");
    page.line("<table cellspacing='0' cellpadding='0' border='0' align='center' width='100%'>");
    // An empty logo drops the whole logo row rather than writing an image without a source.
    const std::string logo = c.options.settings.logoOrNone();
    if (!logo.empty()) {
        page.line("<tr>");
        page.line("<td align='left'><img src='" + EscapeHtml(logo) + "'></td>");
        page.line("<td align='right' class=TD3>&nbsp;</td>");
        page.line("</tr>");
    }
    page.line("<tr>");
    // The settings' title is used when it is set; otherwise titleOr falls back to the document's
    // company title.
    page.line("<td align='left' class=TD2>" +
              EscapeHtml(c.options.settings.titleOr(c.doc.companyTitle.logical)) + "</td>");
    page.line("<td align='right' class=TD3>&nbsp;</td>");
    page.line("</tr>");
    page.line("</table>");
    page.line("<hr align='center' noshade size='1' width='100%'>");
}

void WriteHeading(PageFile& page, const PageContext& c) {
    page.line("<div align='right'>");
    page.line("<Font class=TD1>" + page::FormatToday(c.today, true, '-') + "</Font>");
    page.line("</div>");
    page.line("<div align='center'>");
    page.line("<Font class=TD4>" + EscapeHtml(c.options.title) + "&nbsp;" +
              EscapeHtml(c.shown.reference) + "</Font>");
    page.line("<br>");
    page.line("<Font class=TD3>Date Produced:&nbsp;" +
              page::FormatShownDate(c.shown.date, true, '/') + "</Font>");
    page.line("</div>");
}

void WriteAddressee(PageFile& page, const PageContext& c) {
    // Each addressee row puts the label in the first column and the value across the other three.
    // Labels are written as given, while values are escaped.
    auto row = [&page](const char* label, const std::string& value) {
        page.line("<TR>");
        page.line(std::string("<TD align='left' class=TD1>") + label + "</TD>");
        page.line("<TD colspan='3' align='left' class=TD1>" + EscapeHtml(value) + "</TD>");
        page.line("</TR>");
    };
    page.line("<TABLE width='100%' border='0' cellspacing='0'>");
    page.line("<TR><TD width='10%'></TD>");
    page.line("    <TD width='30%'></TD>");
    page.line("    <TD width='50%'></TD>");
    page.line("    <TD width='10%'></TD>");
    page.line("</TR>");
    row("To: ", c.shown.customer);
    row("Address:", c.shown.address1);
    // The "&nbsp;" label gives the second address line a row of its own with no visible label.
    row("&nbsp;", c.shown.address2);
    page.line("<TR><TD colspan='4'>&nbsp;</TD></TR>");
    page.line("</TABLE>");
}

void WriteLinesHead(PageFile& page, const PageContext& c) {
    page.line("<table rules='" + c.options.rules +
              "' width='100%' border='1' bordercolor='#000000' cellspacing='0'>");
    // The head has eight cells, plus Drawing when drawings are on. This matches the eight cells
    // and the optional drawing cell that WriteLineRows writes for each row.
    page.line("  <tr bgcolor='black'>");
    page.line("    <td align='left' class=TD5>Line</td>");
    page.line("    <td align='left' class=TD5>Item</td>");
    page.line("    <td align='left' class=TD5>Description</td>");
    // With details off, the column keeps an empty heading so the columns after it stay in place.
    page.line(c.options.details ? "    <td align='left' class=TD5>Details</td>"
                                : "    <td align='left' class=TD5>&nbsp;</td>");
    page.line("    <td align='center' class=TD5>Qty.</td>");
    page.line("    <td align='center' class=TD5>Price</td>");
    page.line("    <td align='left' class=TD5>Coin</td>");
    page.line("    <td align='center' class=TD5>Total</td>");
    if (c.options.drawings)
        page.line("    <td width='" + EscapeHtml(c.options.settings.picX) +
                  "' align='center' class=TD5>Drawing</td>");
    page.line("  </tr>");
}

// For types 6, 32 and 35 the description is always the grid's text, even when foreign names are
// asked for.
bool DescriptionFromGrid(uint8_t type) {
    return type == 6 || type == 32 || type == 35;
}

// Falls back to the shown cell when the row has no item or the item's foreign name is blank after
// trimming. For example, a foreign name of "  " prints the grid text.
std::string Description(const PageContext& c, int32_t row) {
    const std::string& shown = page::Cell(c, row, 2);
    if (DescriptionFromGrid(c.doc.type) || !c.options.useForeignNames)
        return shown;
    const ItemDetails* item = page::ItemOfRow(c, row);
    std::string foreign = item != nullptr ? TrimCopy(item->foreignName) : std::string();
    return foreign.empty() ? shown : foreign;
}

// An empty text becomes &nbsp; so the bordered cell is still drawn. Callers must pass text that is
// already escaped.
void WriteCell(PageFile& page, const char* align, const std::string& text) {
    page.line(std::string("<td valign='top' align='") + align + "'>" +
              (text.empty() ? std::string("&nbsp;") : text) + "</td>");
}

// Writes the line rows and gives the sum of the line totals.
double WriteLineRows(PageFile& page, const PageContext& c) {
    double sum = 0;
    // Rows run from 1 to LastLineRow inclusive.
    int32_t last = page::LastLineRow(c);
    for (int32_t r = 1; r <= last; ++r) {
        // A null amounts pointer leaves the Total cell blank and names the currency of code 0 in
        // the Coin cell.
        const Document::Line* amounts = page::AmountsOfRow(c, r);
        page.line("<tr>");
        for (int32_t col = 0; col < static_cast<int32_t>(LineCells().size()); ++col) {
            std::string text;
            const char* align = "left";
            switch (col) {
            case 2:
                text = EscapeHtml(Description(c, r));
                break;
            case 3:
                text = c.options.details ? EscapeHtml(page::Cell(c, r, 3)) : "";
                break;
            case 4:
            case 5:
                text = EscapeHtml(page::Cell(c, r, col));
                align = "right";
                break;
            case 6:
                text = EscapeHtml(
                    CurrencyNames(amounts != nullptr ? amounts->currency : 0, c.options.company)
                        .second);
                break;
            case 7:
                align = "right";
                // Only a positive quantity gives a total and adds to the sum. For example,
                // quantity 2, price 10.5 and discount 10 give 2 × 10.5 × 90 / 100 = 18.9.
                if (amounts != nullptr && amounts->quantity > 0) {
                    double total =
                        amounts->quantity * amounts->price * (100 - amounts->discount) / 100;
                    text = FormatAmount(total);
                    sum += total;
                }
                break;
            default:
                text = EscapeHtml(page::Cell(c, r, col));
                break;
            }
            WriteCell(page, align, text);
        }
        if (c.options.drawings)
            page.line("<td align='right'>" + page::DrawingText(c, r) + "</td>");
        page.line("</tr>");
    }
    page.line("</table>");
    page.line("<br>");
    return sum;
}

void WriteTotals(PageFile& page, double discountPercent, double sum) {
    // A discount strictly between -1 and 1 counts as none: 0.5 becomes 0, while 1 is kept. With d
    // = 10 and a sum of 200, the rows show a discount of 20 and a total of 180.
    double d = discountPercent > -1 && discountPercent < 1 ? 0 : discountPercent;
    auto row = [&page](const char* label, const std::string& value) {
        page.line("<TR>");
        page.line(std::string("<TD bgcolor='black' align='left' class=TD5>") + label + "</TD>");
        page.line("<TD align='right' class=TD1>" + value + "</TD>");
        page.line("</TR>");
    };
    page.line("<TABLE rules='rows' align='right' width='100%' border='1' bordercolor='#000000' "
              "cellspacing='0'>");
    row("Total before Discount:", FormatAmount(sum));
    row("Discount:", FormatAmount(d * sum / 100));
    row("Total:", FormatAmount((100 - d) * sum / 100));
    // VAT is always printed as 0, so Final Total repeats Total.
    row("Vat:", " 0 ");
    row("Final Total:", FormatAmount((100 - d) * sum / 100));
}

// Kept together on one printed sheet, as on the Hebrew page.
void WriteBottom(PageFile& page, const PageContext& c, double sum) {
    page.line("<TABLE align='right' width='100%' border='0' cellspacing='0' "
              "style='break-inside: avoid'>");
    page.line("<TR><TD width='60%'>");
    page.line("<TABLE align='left' width='100%' border='0' cellspacing='0'>");
    // Remarks fill the left 60%, one per row, beside the totals in the right 40%.
    for (const DocumentText& remark : c.doc.remarks) {
        page.line("<TR>");
        page.line("<TD align='left' class=TD1>" + EscapeHtml(remark.logical) + "</TD>");
        page.line("</TR>");
    }
    page.line("</TABLE>");
    page.line("</TD><TD width='40%'>");
    WriteTotals(page, c.doc.discountPercent, sum);
    // Closes the totals table that WriteTotals opened and left open.
    page.line("</TABLE>");
    page.line("</TD></TR></TABLE>");
    page.line("<br><br><br><br><br><br><br>");
    page.line("<hr align='center' noshade size='1' width='100%'>");
    page.line("<br><br>");
    page.line("</BODY>");
    // Nothing is written after this line.
    page.line("</HTML>");
}

} // namespace

void WriteEnglishPage(PageFile& page, const Document& document, const PageOptions& options,
                      CivilDate today) {
    // Every writer below reads from this one context, and the order of the calls is the order of
    // the page.
    PageContext context(document, options, today);
    WriteStyleAndCompany(page, context);
    WriteHeading(page, context);
    WriteAddressee(page, context);
    WriteLinesHead(page, context);
    // The sum of the rows just written is the base of every amount in the totals table.
    double sum = WriteLineRows(page, context);
    WriteBottom(page, context, sum);
}

} // namespace dovrel
