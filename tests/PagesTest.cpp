// The printed pages: the Hebrew page with and without amounts, the English
// page, their shared pieces, and the print button.

#include "CardDesk.h"
#include "control/ItemPicsForm.h"
#include "fixfiles/Formats.h"
#include "fixfiles/TextDecoding.h"
#include "pages/DocumentPage.h"
#include "pages/Html.h"
#include "pages/PageFile.h"
#include "pictures/PictureDb.h"
#include "platform/Error.h"
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace dovrel {
namespace {

using nlohmann::json;
using test::Doc;
using test::Line;
using test::ReadAll;
using test::U;
using test::W;
namespace fs = std::filesystem;

// Splits a page into its lines at each CR LF and checks the page's shape as it goes. For
// "a\r\nb\r\n" it returns {"a", "b"}. For "a\r\nb" it returns only {"a"} and records a failure,
// because the trailing text has no CR LF.
std::vector<std::string> PageLines(const std::string& page) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Each pass finds the next CR LF from start and takes the text before it. start then moves
    // past both bytes, so it ends just past the last CR LF.
    for (size_t end; (end = page.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(page.substr(start, end - start));
    // start equals the size only when the last byte pair was CR LF. Any trailing text without one
    // leaves start short.
    EXPECT_EQ(start, page.size()) << "the page does not end with CR LF";
    for (const std::string& line : lines)
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    return lines;
}

// Counts whole-line matches only, so a line that merely contains the text does not count. Has is
// this count above zero.
size_t Count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return Count(lines, line) > 0;
}

// The lines of a page that start with a prefix, in order.
std::vector<std::string> Starting(const std::vector<std::string>& lines,
                                  const std::string& prefix) {
    // rfind from position 0 can match only at position 0, which makes it a plain prefix test.
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0)
            found.push_back(line);
    return found;
}

// AsIsTable puts each character in its own cell, in reverse order, inside a right-to-left table.
// "a c" becomes c, a non-breaking space for the blank, then a. Characters are escaped inside their
// cells. EscapeHtml escapes the five markup characters and passes a byte above 0x7F unchanged.
TEST(PagePieces, AsIsCellsCellsAndNumbers) {
    const std::string open =
        "<table cellspacing='0' cellpadding='0' border='0' align='right' dir='rtl'><tr>";
    EXPECT_EQ(AsIsTable(""), open + "</tr></table>");
    EXPECT_EQ(AsIsTable("a c"), open + "<td>c</td><td>&nbsp;</td><td>a</td></tr></table>");
    EXPECT_EQ(AsIsTable("<&"), open + "<td>&amp;</td><td>&lt;</td></tr></table>");
    EXPECT_EQ(EscapeHtml("a<b>&\"'\xE0"), "a&lt;b&gt;&amp;&quot;&#39;\xE0");

    // RightCell fills only an empty value with a non-breaking space; a single space is written as
    // it is.
    EXPECT_EQ(RightCell(""), "<td valign='top' align='right'>&nbsp;</td>");
    EXPECT_EQ(RightCell(" "), "<td valign='top' align='right'> </td>");

    // FormatFixed2 rounds to two places and keeps the sign of a tiny negative, as in -0.004 giving
    // "-0.00". A value that is not finite throws Error instead of printing.
    EXPECT_EQ(FormatFixed2(0), "0.00");
    EXPECT_EQ(FormatFixed2(0.004), "0.00");
    EXPECT_EQ(FormatFixed2(-0.004), "-0.00");
    EXPECT_EQ(FormatFixed2(1234.5), "1234.50");
    EXPECT_EQ(FormatFixed2(-12.345), "-12.35");
    EXPECT_THROW(FormatFixed2(1.0 / 0.0), Error);
}

// A control with recording services on a private module state, pages going
// to a private temporary directory.
class PagesTest : public ::testing::Test, protected test::CardDesk<> {
protected:
    // Gives every page a logo name with quotes and a company title with markup, so escaping shows
    // on every page. Drawings are sized 40 by 30. The picture database path is a folder that does
    // not exist, so no drawing is found unless a test makes a database.
    void SetUp() override {
        card = started(state); // loads the settings form too
        state.Page.logoFile = W("logo 'a'.png");
        state.Page.compTitle = W("<b>חברת הדגמה</b>");
        state.Page.picX = "40";
        state.Page.picY = "30";
        pics().txtPicPath.setText("/pics/");
        pics().txtDBPath.setText(temp.str() + "/nodb/");
    }

    // at throws if the form was never loaded. The reference dynamic_cast throws std::bad_cast if
    // the form has another type.
    ItemPicsForm& pics() { return dynamic_cast<ItemPicsForm&>(*state.Forms.at("frmItemPics")); }

    // Builds a company with two items. A100 (category 01) has the foreign name Widget; B200
    // (category 02) has none. The company also has two currencies. ShowDoc must return 0 and show
    // no message; the first message's text is printed if one appears.
    void show(const json& documents, int16_t type = 20) {
        company = std::make_unique<test::TestCompany>(json{
            {"company",
             {{"name", "Demo"},
              {"title", "מחסני הדגמה, טל. 04-5550000"},
              {"currencies", {"Euro", "Pound"}}}},
            {"items",
             {{{"key", "A100"}, {"name", W("x")}, {"category", "01"}, {"foreignName", "Widget"}},
              {{"key", "B200"}, {"name", W("y")}, {"category", "02"}, {"foreignName", ""}}}},
            {"documents", documents}}.dump());
        ASSERT_EQ(card->ShowDoc(company->compPath(), type, 2), 0);
        ASSERT_TRUE(messages.shown().empty()) << U(messages.shown().front().text);
    }
    // Every call overwrites the same page.htm in the private temporary directory and reads it
    // back. Mode 2 gives the page without amounts.
    std::vector<std::string> hebrew(int16_t mode = 0) {
        std::string path = temp.str() + "/page.htm";
        card->CreateHTML(path, mode);
        return PageLines(ReadAll(path));
    }
    // The flag asks for items' foreign names in place of the grid's descriptions.
    std::vector<std::string> english(bool useForeignNames = false) {
        std::string path = temp.str() + "/page.htm";
        card->CreateHTMLEng(path, useForeignNames);
        return PageLines(ReadAll(path));
    }
    // A page the writers make of a document without a control.
    std::vector<std::string> written(const Document& document, const PageOptions& options,
                                     bool inEnglish) {
        // Runs a page writer straight on a Document and its options, with no control involved. The
        // text is read from the PageFile in memory and the fixture's clock supplies today.
        PageFile page{Path()};
        (inEnglish ? WriteEnglishPage : WriteHebrewPage)(page, document, options, clock.Today());
        return PageLines(page.text());
    }
    // Valid only while a document is shown; after a ShowDoc that finds none it would dereference
    // null.
    const Document& shown() const { return *card->document(); }

    // Declared before tmp so that tmp, initialised in declaration order, can point TMPDIR at it.
    // The print page's folder is made under TMPDIR.
    test::TempDir temp;
    test::ScopedEnv tmp{"TMPDIR", temp.str()};
    std::unique_ptr<Card> card;
    std::unique_ptr<test::TestCompany> company;
};

// Line takes a key, a description, a price and a quantity. That gives lines of 2 x 10 with a 12.5%
// discount and details D1, 4 x 2.5 in currency 10, and 1 x 1 for A100 again. The middle remark is
// empty.
json Delivery() {
    json lines = {Line("A100", "מסמר", 10, 2), Line("B200", "בורג", 2.5, 4),
                  Line("A100", "שוב", 1, 1)};
    lines[0]["discount"] = 12.5;
    lines[0]["details"] = "D1";
    lines[1]["currency"] = 10;
    json doc = Doc(20, "1234", "משה כהן", lines);
    doc["address1"] = "רחוב הגפן 9";
    doc["warehouse"] = 0;
    doc["discountPercent"] = 10;
    doc["remarks"] = {"הערה", "", "אחרונה"};
    return json::array({doc});
}

// Turns on drawings, line discounts and details, then builds a picture database in which only A100
// has a picture. ReadITM reloads the items so their categories are known.
TEST_F(PagesTest, HebrewPricedPageHasItsHeadHeadingLinesAndTotals) {
    show(Delivery());
    card->ChkWithDrawing.setValue(1);
    card->chkLineDisc.setValue(1);
    card->ChkShowDetails.setValue(1);
    // A100 (category 01) has a drawing; B200 (category 02) lies in no range.
    std::string database = temp.str() + "/db/";
    fs::create_directory(database);
    PictureDb pictures(database + PictureDb::kFileName);
    pictures.create(false);
    pictures.replaceAll({{0, "A100", "A100", std::nullopt, std::nullopt, "a100.jpg"}});
    pics().txtDBPath.setText(database);
    std::string compDir = company->compPath();
    card->ReadITM(compDir);
    std::vector<std::string> page = hebrew();

    EXPECT_EQ(page.front(), "<HTML>");
    EXPECT_EQ(page.back(), "</HTML>");
    EXPECT_TRUE(
        Has(page, "<meta http-equiv='Content-Type' content='text/html; charset=windows-1255'>"));
    EXPECT_TRUE(Has(page, "<td align='left'><img src='logo &#39;a&#39;.png'></td>"));
    EXPECT_TRUE(Has(page, W("<td align='left' class=TD1>&lt;b&gt;חברת הדגמה&lt;/b&gt;</td>")));
    EXPECT_TRUE(Has(page, "<Font class=TD1>06/12/2026</Font>"));
    EXPECT_TRUE(Has(page, "<Font class=TD4>1234&nbsp;" + card->cmbDocType.Text() + "</Font>"));
    EXPECT_TRUE(Has(page, W("<Font class=TD3>15/03/2024&nbsp;תאריך הפקה</Font>")));
    EXPECT_TRUE(Has(page, "<TD colspan='1' align='right' class=TD1>0</TD>"));
    EXPECT_TRUE(Has(page, "<TD colspan='1' align='right' class=TD1>" +
                              AsIsTable(VisualText(shown().customer.stored)) + "</TD>"));

    // Only the heading row's cells start with four spaces. The drawing column comes first with
    // width 40 from picX, followed by the nine captions from right to left.
    std::vector<std::string> heads = Starting(page, "    <td");
    std::vector<std::string> expected = {"    <td width='40' align='right' class=TD5>" +
                                         W("שרטוט") + "</td>"};
    for (const char* caption :
         {"סהכ שח", "%הנחה", "מטבע", "מחיר", "כמות", "פרטים", "תאור", "פריט", "שורה"})
        expected.push_back(W(std::string("    <td align='right' class=TD5>") + caption + "</td>"));
    EXPECT_EQ(heads, expected);

    // Three line rows after the heading row; the same item key shows the
    // first line's drawing, and a line without one shows a space.
    EXPECT_EQ(Count(page, "<tr>"), 2u + 3u); // logo and company rows, three line rows
    std::string drawing = "<td align='right'><img src='/pics/a100.jpg' width='40' height='30' "
                          "border='0' align='middle'></td>";
    EXPECT_EQ(Count(page, drawing), 2u);
    EXPECT_EQ(Count(page, "<td align='right'>&nbsp;</td>"), 1u);
    // 12.50 is the first line's discount and D1 its details.
    EXPECT_TRUE(Has(page, RightCell("12.50")));
    EXPECT_TRUE(Has(page, RightCell("D1")));
    EXPECT_TRUE(Has(page, RightCell(AsIsTable(VisualText(shown().lines[1].description.stored)))));

    // The discount amount is discountPercent times the before-discount total over 100, so 10% of a
    // total T is T / 10. The label prints the percent with two places.
    double total = shown().totals.beforeDiscount;
    EXPECT_TRUE(Has(page, "<TD align='right' class=TD1>" + FormatAmount(total) + "</TD>"));
    double discount = shown().discountPercent * total / 100.0;
    EXPECT_TRUE(Has(page, "<TD align='right' class=TD1>" + FormatAmount(discount) + "</TD>"));
    EXPECT_TRUE(Has(page, W("<TD dir='ltr' align='right' class=TD5>הנחה : %10.00</TD>")));
    // The final total is taken from the txtTotal1 box, not recomputed.
    EXPECT_TRUE(Has(page, "<TD align='right' class=TD1>" + card->txtTotal1.Text() + "</TD>"));
    // The empty middle remark is the only empty AsIsTable cell on this page.
    EXPECT_EQ(Count(page, "<TD align='right' class=TD1>" + AsIsTable("") + "</TD>"), 1u);
    EXPECT_TRUE(Has(page, W("<p align='center'><A HREF='https://dovrel.example/'><font size='2'>"
                            "טברין מערכות מידע</font></A></p>")));
}

// In mode 2 the heading keeps the title's three spaces as typed. Each of the three lines gets an
// unchecked box named Sel1 to Sel3.
TEST_F(PagesTest, PageWithoutAmountsHasCheckboxesAndNoMoney) {
    show(Delivery());
    card->txtTitle.setText("   ");
    std::vector<std::string> page = hebrew(2);
    EXPECT_TRUE(Has(page, "<Font class=TD4>1234&nbsp;   </Font>"));
    for (int r = 1; r <= 3; ++r)
        EXPECT_TRUE(Has(page, "<td align='right'><input type='checkbox' name='Sel" +
                                  std::to_string(r) + "' value='0'></td>"));
    // Six heading cells, with the checked caption first. No total caption and no TD1f cell appears
    // on any line.
    std::vector<std::string> heads = Starting(page, "    <td");
    ASSERT_EQ(heads.size(), 6u); // checked, quantity, details, description, item, line
    EXPECT_EQ(heads[0], W("    <td align='right' class=TD5>נבדק</td>"));
    for (const std::string& line : page) {
        EXPECT_EQ(line.find(W("סהכ")), std::string::npos) << line;
        EXPECT_EQ(line.find("class=TD1f>"), std::string::npos) << line;
    }
    // The grid's column 5 of row 1 is left off the page.
    EXPECT_FALSE(Has(page, RightCell(card->DocLines.TextMatrix(1, 5))));
    // Three addressee rows and one row per remark, empty ones included.
    EXPECT_EQ(Count(page, "<TR>"), 3u + 3u); // addressee rows and the three remarks
}

// Each call copies the shown document, sets its two totals and writes a Hebrew page with
// showTotalFC taken from the checkbox. 1000 against 1000.5 and 1001 against 1000 are hidden, while
// 1002 against 1000 shows. 0.01 against 5.0 is hidden too, so the difference is not the only
// condition.
TEST_F(PagesTest, ForeignCurrencyTotalShowsOnlyWhenItDiffersByMoreThanOne) {
    show(Delivery());
    card->ChkShowTotalFC.setValue(1);
    auto shown = [this](double foreign, double before) {
        Document document = *card->document();
        document.totals.foreign = foreign;
        document.totals.beforeDiscount = before;
        PageOptions options;
        options.showTotalFC = card->ChkShowTotalFC.Value() == 1;
        return Has(written(document, options, false),
                   "<TD align='right' class=TD1f>" + FormatAmount(foreign) + "</TD>");
    };
    EXPECT_FALSE(shown(1000.0, 1000.5));
    EXPECT_TRUE(shown(1002.0, 1000.0));
    EXPECT_FALSE(shown(1001.0, 1000.0));
    EXPECT_FALSE(shown(0.01, 5.0));
    card->ChkShowTotalFC.setValue(0);
    EXPECT_FALSE(shown(1002.0, 1000.0));
}

// Never saved, the letterhead is the company's own title as the control shows
// its texts, in either reading order, and no logo; saved empty, an empty line.
TEST_F(PagesTest, AnUnsavedLetterheadIsTheCompanysOwnTitleWithoutALogo) {
    // Reset options stand for settings that were never saved, unlike the empty string set further
    // down.
    state.Page.logoFile.reset();
    state.Page.compTitle.reset();
    show(Delivery());
    const DocumentText& title = shown().companyTitle;
    // If the logical and reading forms were equal, the test could not tell which one the page
    // uses.
    ASSERT_NE(title.logical, title.reading) << "the two forms must differ for this test";
    // Under either reading order, both languages print the logical form. The Hebrew cell has class
    // TD1 and the English cell TD2.
    for (int16_t order : {0, 1}) {
        card->setReadingOrder(order);
        EXPECT_TRUE(Has(hebrew(), "<td align='left' class=TD1>" + title.logical + "</td>"));
        EXPECT_TRUE(Has(english(), "<td align='left' class=TD2>" + title.logical + "</td>"));
    }
    // With no logo there is no logo row, so only the company row and three line rows remain.
    EXPECT_EQ(Count(hebrew(), "<tr>"), 1u + 3u); // the company row and three line rows
    // An empty saved title prints an empty company cell and does not fall back to the company's
    // own title.
    state.Page.compTitle = "";
    EXPECT_TRUE(Has(hebrew(), "<td align='left' class=TD1></td>"));
}

// Pages printed from the viewer and the served page name their language and
// have a title; a host's and the commands' pages keep the bare head.
TEST_F(PagesTest, AFrontEndsPagesNameTheirLanguageAndTitle) {
    // The document number and the title hold markup characters, so the TITLE line shows escaping.
    // The host pages are taken before setFrontEnd and the front-end pages after it.
    state.Page.compTitle.reset();
    show(json::array({Doc(20, "<7>", "x", {Line("A100", "a", 1, 1)})}));
    card->txtTitle.setText(W("הזמנה & 'עוד'"));
    std::vector<std::string> host[] = {hebrew(), english()};
    card->setFrontEnd(true);
    std::vector<std::string> front[] = {hebrew(), english()};
    // The company line of the page, as the writer escaped it.
    std::vector<std::string> company = Starting(front[0], "<td align='left' class=TD1>");
    ASSERT_EQ(company.size(), 1u);
    // 27 is the length of the "<td align='left' class=TD1>" prefix and 5 that of "</td>", so the
    // substring is the cell's content. The title is the escaped box title, the escaped number, " -
    // " and that company text.
    std::string title = W("<TITLE>הזמנה &amp; &#39;עוד&#39; &lt;7&gt; - ") +
                        company[0].substr(27, company[0].size() - 27 - 5) + "</TITLE>";
    for (int en : {0, 1}) {
        // A host's page starts with HTML, HEAD and an empty TITLE.
        EXPECT_EQ(std::vector(host[en].begin(), host[en].begin() + 3),
                  (std::vector<std::string>{"<HTML>", "<HEAD>", "<TITLE></TITLE>"}));
        // A front-end page puts the language on its first line and the title on its third.
        EXPECT_EQ(front[en][0], en ? "<HTML lang='en'>" : "<HTML lang='he'>");
        EXPECT_EQ(front[en][2], title);
        // Nothing else of the page changes.
        EXPECT_TRUE(std::equal(host[en].begin() + 3, host[en].end(), front[en].begin() + 3,
                               front[en].end()));
    }
}

// Adds a fourth line with quantity 0 and sets a discount of 0.5. ReadAdf loads the company's
// currencies into state.Company so that currency names resolve, and details are turned off.
TEST_F(PagesTest, EnglishPageComputesItsTotalsAndTakesForeignNames) {
    json docs = Delivery();
    docs[0]["discountPercent"] = 0.5;
    docs[0]["lines"].push_back(Line("B200", "אפס", 3, 0));
    show(docs);
    ReadAdf(PathFromCp1255(company->compPath()), state.Company);
    card->ReadITM(company->compPath());
    card->ChkShowDetails.setValue(0);
    std::vector<std::string> page = english(true);

    EXPECT_TRUE(Has(page, "<Font class=TD1>12-06-2026</Font>"));
    // The English page puts the type's English title before the number; the Hebrew page puts the
    // number first.
    const DocTypeRow& type = state.DocTypes[static_cast<size_t>(card->cmbDocType.ListIndex())];
    EXPECT_TRUE(Has(page, "<Font class=TD4>" + type.englishTitle + "&nbsp;1234</Font>"));
    EXPECT_TRUE(Has(page, "<Font class=TD3>Date Produced:&nbsp;03/15/2024</Font>"));
    EXPECT_TRUE(Has(page, "<TD colspan='3' align='left' class=TD1>" + card->txtCustomerName.Text() +
                              "</TD>"));
    EXPECT_TRUE(Has(page, "    <td align='left' class=TD5>&nbsp;</td>"));

    // 2 x 10 less 12.5% = 17.50; 4 x 2.5 = 10.00; 1 x 1 = 1.00; quantity 0 shows nothing.
    EXPECT_TRUE(Has(page, "<td valign='top' align='right'>17.50</td>"));
    EXPECT_TRUE(Has(page, "<td valign='top' align='right'>10.00</td>"));
    EXPECT_TRUE(Has(page, "<td valign='top' align='right'>1.00</td>"));
    EXPECT_EQ(Count(page, "<td valign='top' align='right'>&nbsp;</td>"), 1u);
    // The two A100 lines take Widget as their foreign name.
    EXPECT_EQ(Count(page, "<td valign='top' align='left'>Widget</td>"), 2u);
    // B200 has no foreign name: the grid's description stays.
    EXPECT_TRUE(
        Has(page, "<td valign='top' align='left'>" + card->DocLines.TextMatrix(2, 2) + "</td>"));
    // The coin column prints the currency's code, never the grid's Hebrew
    // abbreviation; the company's own currencies come from adf.fix.
    EXPECT_EQ(Count(page, "<td valign='top' align='left'>" +
                              CurrencyNames(21, state.Company).second + "</td>"),
              3u);
    EXPECT_NE(CurrencyNames(21, state.Company).second, card->DocLines.TextMatrix(1, 6));
    std::string euro = CurrencyNames(10, state.Company).second;
    EXPECT_NE(euro, "10");
    EXPECT_TRUE(Has(page, "<td valign='top' align='left'>" + euro + "</td>"));

    // A discount of 0.5 counts as none; VAT is always " 0 ".
    auto total = [&page](const char* label, const std::string& value) {
        auto it =
            std::find(page.begin(), page.end(),
                      std::string("<TD bgcolor='black' align='left' class=TD5>") + label + "</TD>");
        return it != page.end() && *(it + 1) == "<TD align='right' class=TD1>" + value + "</TD>";
    };
    // 17.50 + 10.00 + 1.00 + 0 = 28.50. With a discount of 0.5 nothing is taken off and the VAT
    // cell holds " 0 " with its spaces.
    EXPECT_TRUE(total("Total before Discount:", "28.50"));
    EXPECT_TRUE(total("Discount:", "0.00"));
    EXPECT_TRUE(total("Total:", "28.50"));
    EXPECT_TRUE(total("Vat:", " 0 "));
    EXPECT_TRUE(total("Final Total:", "28.50"));
    EXPECT_TRUE(Has(page, "<TD align='left' class=TD1>" + shown().remarks[2].logical + "</TD>"));

    // written has no control, so the items and the company go in the options for foreign and
    // currency names. A discount of -2% of 28.50 is -0.57, giving 28.50 + 0.57 = 29.07.
    Document document = shown();
    document.discountPercent = -2;
    PageOptions options;
    options.useForeignNames = true;
    options.items = card->items();
    options.company = state.Company;
    page = written(document, options, true);
    EXPECT_TRUE(total("Discount:", "-0.57"));
    EXPECT_TRUE(total("Final Total:", "29.07"));
}

// Type 6 prints the grid's description even when foreign names are asked for, so Widget never
// appears.
TEST_F(PagesTest, ExportDocumentsKeepTheGridDescriptionAndNoTitleIsAnError) {
    json doc = Doc(6, "77", "Buyer Ltd", {Line("A100", "מסמר", 10, 1)});
    show(json::array({doc}), 6);
    card->ReadITM(company->compPath());
    std::vector<std::string> page = english(true);
    EXPECT_TRUE(
        Has(page, "<td valign='top' align='left'>" + card->DocLines.TextMatrix(1, 2) + "</td>"));
    EXPECT_FALSE(Has(page, "<td valign='top' align='left'>Widget</td>"));

    std::string path = temp.str() + "/page.htm";
    std::string before = ReadAll(path);
    // With no type chosen the English page throws, and page.htm keeps the bytes of the page
    // written before.
    card->cmbDocType.setListIndex(-1);
    EXPECT_THROW(card->CreateHTMLEng(path, false), Error);
    EXPECT_EQ(ReadAll(path), before) << "a failed page leaves the earlier one as it was";
}

TEST_F(PagesTest, DocumentAndSettingsTextsReachThePageEscaped) {
    // Markup goes into the document number, customer, item key and a remark, and into two shared
    // settings. Neither page may carry any of it raw.
    json doc = Doc(20, "<1>", "<script>x</script>", {Line("A&B", "<i>", 1, 1)});
    doc["remarks"] = {"\"quoted\" 'x'", "", ""};
    show(json::array({doc}));
    // The picture settings are shared by every desk of a SettingID: what one
    // desk types there must not become markup on another desk's page.
    state.Page.compTitle = "<meta http-equiv='refresh' content='0;url=http://x/'>";
    state.Page.picX = "40' onerror='x";
    card->ChkWithDrawing.setValue(1);
    for (const std::vector<std::string>& page : {hebrew(), english()}) {
        for (const std::string& line : page) {
            EXPECT_EQ(line.find("<meta http-equiv='refresh'"), std::string::npos) << line;
            EXPECT_EQ(line.find("' onerror"), std::string::npos) << line;
            EXPECT_EQ(line.find("<script"), std::string::npos) << line;
            EXPECT_EQ(line.find("<i>"), std::string::npos) << line;
            EXPECT_EQ(line.find("A&B"), std::string::npos) << line;
            EXPECT_EQ(line.find("\"quoted\""), std::string::npos) << line;
        }
    }
    // The item key reaches both pages escaped.
    EXPECT_TRUE(Has(hebrew(), RightCell("A&amp;B")));
    EXPECT_TRUE(Has(english(), "<td valign='top' align='left'>A&amp;B</td>"));
    EXPECT_TRUE(Has(english(), "<TD colspan='3' align='left' class=TD1>" +
                                   EscapeHtml(card->txtCustomerName.Text()) + "</TD>"));
    // The customer box does hold the script text, so its absence from the pages comes from
    // escaping.
    EXPECT_NE(card->txtCustomerName.Text().find("script"), std::string::npos);
}

// The pages print what the control shows: a box or cell changed after the
// document was read is printed as it is now; with no document shown, nothing
// of an earlier document is left on the page.
TEST_F(PagesTest, PagesPrintTheBoxesAsShownAndNothingOfAnEarlierDocument) {
    // The total box and the grid's cell (1,4) are changed after ShowDoc, and the page prints the
    // new values.
    show(Delivery());
    card->txtTotal1.setText("7.00");
    card->DocLines.setTextMatrix(1, 4, "99");
    std::vector<std::string> page = hebrew();
    EXPECT_TRUE(Has(page, "<TD align='right' class=TD1>7.00</TD>"));
    EXPECT_TRUE(Has(page, RightCell("99")));

    std::string customer = AsIsTable(VisualText(shown().customer.stored));
    std::string remark = AsIsTable(VisualText(shown().remarks[0].stored));
    int16_t type = 20;
    int32_t past = 1000;
    // Number 1000 finds no document, yet ShowDoc still returns 0 and leaves document() null.
    ASSERT_EQ(card->ShowDoc(company->compPath(), type, past), 0);
    ASSERT_FALSE(card->document());
    page = hebrew();
    EXPECT_FALSE(Has(page, "<TD colspan='1' align='right' class=TD1>" + customer + "</TD>"));
    EXPECT_FALSE(Has(page, "<TD align='right' class=TD1>" + remark + "</TD>"));
    // With no document, the customer and remark cells from before are gone. The three remark cells
    // print empty and only the logo and company rows remain.
    EXPECT_EQ(Count(page, "<TD align='right' class=TD1>" + AsIsTable("") + "</TD>"), 3u);
    EXPECT_EQ(Count(page, "<tr>"), 2u); // the logo and company rows, no line
}

TEST_F(PagesTest, WriteCellWritesOnlyIntoThePageBeingBuilt) {
    // Outside a page being built, WriteCell throws and leaves value as it was.
    std::string value;
    EXPECT_THROW(card->WriteCell(1, value), Error);
    EXPECT_EQ(value, "");
}

TEST_F(PagesTest, PrintWritesThePrivatePageAndOpensItOrSaysWhatFailed) {
    show(Delivery());
    fs::path dir = PrivatePageDir().native();
    fs::path page = dir / "dvprint.htm";

    // With no language chosen, a click writes no page, opens nothing and shows no message.
    card->CmbDocLang.setListIndex(-1);
    card->Click("PrintButt");
    EXPECT_FALSE(fs::exists(page));
    EXPECT_TRUE(browser.opened.empty());

    // A link planted where the page goes is replaced, its target untouched.
    fs::path victim = temp.path() / "victim";
    std::ofstream(victim) << "keep";
    fs::create_symlink(victim, page);
    card->CmbDocLang.setListIndex(0);
    card->Click("PrintButt");
    EXPECT_EQ(ReadAll(victim), "keep");
    EXPECT_FALSE(fs::is_symlink(page));
    EXPECT_TRUE(Has(PageLines(ReadAll(page)),
                    "<Font class=TD4>1234&nbsp;" + card->cmbDocType.Text() + "</Font>"));
    ASSERT_EQ(browser.opened, std::vector<std::string>{page.string()});
    struct stat st {};
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(page.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Language 1 writes the English page over the same file and opens it again.
    card->CmbDocLang.setListIndex(1);
    card->Click("PrintButt");
    EXPECT_TRUE(Has(PageLines(ReadAll(page)), "    <td align='left' class=TD5>Line</td>"));
    EXPECT_EQ(browser.opened.size(), 2u);
    EXPECT_TRUE(messages.shown().empty());

    // A page that cannot be written is a message, and nothing is opened.
    fs::remove(page);
    fs::create_directory(page);
    card->CmbDocLang.setListIndex(2);
    card->Click("PrintButt");
    EXPECT_EQ(browser.opened.size(), 2u);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(U(messages.shown()[0].title), "תקלה");
    EXPECT_EQ(messages.shown()[0].icon, MsgIcon::Critical);
    EXPECT_EQ(messages.shown()[0].buttons, MsgButtons::Ok);
    EXPECT_NE(messages.shown()[0].text.str().find("dvprint.htm"), std::string::npos);
    fs::remove(page);
    // Once the blocking folder is removed, the page folder is empty, so the failed write left no
    // other file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 0)
        << "no half-written page is left behind";
}

TEST_F(PagesTest, ThePageFolderMustBeTheUsersOwn) {
    // PrintFilePath uses TMPDIR, set by the fixture, plus "dovrel-" and the user id. A plain file
    // with that name throws.
    fs::path dir = temp.path() / ("dovrel-" + std::to_string(getuid()));
    std::ofstream(dir) << "a file, not a folder";
    EXPECT_THROW(PrintFilePath(), Error);
    fs::remove(dir);
    fs::create_directory(dir);
    // A folder readable by others is accepted and narrowed to the owner's access only.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(PrintFilePath().native(), (dir / "dvprint.htm").string());
    EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, fs::perms::owner_all);
    fs::remove(dir);
    fs::create_directory(temp.path() / "elsewhere");
    // A symlink to another folder is refused even though that folder exists.
    fs::create_directory_symlink(temp.path() / "elsewhere", dir);
    EXPECT_THROW(PrintFilePath(), Error);
}

} // namespace
} // namespace dovrel
