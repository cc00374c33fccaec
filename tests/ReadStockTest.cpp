// The document reader over companies written by the sample-company writer.

#include "fixfiles/ReadStock.h"
#include "CardDesk.h"
#include "control/Card.h"
#include "control/StockPresenter.h"
#include "fixfiles/DocTypes.h"
#include "fixfiles/FieldPrefilter.h"
#include "fixfiles/TextDecoding.h"
#include "platform/Error.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <tuple>

namespace dovrel {
namespace {

using nlohmann::json;
using test::Doc;
using test::Filler;
using test::Line;
using test::U;
using test::W;
using Texts = std::vector<std::string>;

constexpr int16_t kInvoiceRow = 0; // type 1, IMV.FIX

class ReadStockTest : public test::CardFixture {
protected:
    void search(const std::string& by, const std::string& value) {
        card->PubSearchBy = by;
        card->PubSearchValue = Variant(W(value));
    }
    // Reads and checks what it returns, the reference it shows and, unless -1, the record it
    // stands on.
    void expectRead(const std::string& direction, int32_t result, const std::string& reference,
                    int32_t at = -1) {
        EXPECT_EQ(read(direction), result) << direction;
        EXPECT_EQ(box(card->txtReference1), reference) << direction;
        EXPECT_TRUE(at == -1 || card->PubACTLocation == at)
            << direction << " at " << card->PubACTLocation;
    }
    // Searches the lines by item key or details, in the account given or in all.
    int32_t readLines(const std::string& by, const std::string& text, const std::string& account,
                      const std::string& direction = "First") {
        card->PubSearchBy = by;
        (by == "Details" ? card->txtDetails : card->txtItemKey).setText(text);
        card->txtAccountKey.setText(account);
        return read(direction);
    }
    // The reference of the document a search finds, "" when none is.
    std::string find(const std::string& by, const std::string& value,
                     const std::string& direction = "First") {
        card->PubSearchBy = by;
        card->PubSearchValue = Variant(W(value));
        card->txtItemKey.setText(W(value));
        card->txtDetails.setText(W(value));
        card->txtAccountKey.setText("");
        read(direction, kDeliveryRow, "");
        EXPECT_TRUE(messages.shown().empty());
        return box(card->txtReference1);
    }
    // The lines of the document shown, 0 when none is.
    size_t shownLines() const { return card->document() ? card->document()->lines.size() : 0; }
    // Whether a line of the document shown has amounts under this line number.
    bool hasAmounts(int lineNumber) const {
        return card->document() && AmountsOfNumber(*card->document(), lineNumber) != nullptr;
    }
};
// Searches the reader answers mostly without decoding: Hebrew and mixed fields
// in visual order, case, hidden-line keys.
using ReadStockSearchTest = ReadStockTest;

TEST_F(ReadStockTest, LoadsTheDocumentIntoBoxesGridAndKeepsIt) {
    write(json::parse(R"({"documents": [{"file": "ISHP.FIX", "filler": 8},
        {"type": 20, "reference": "4711", "customer": "משה כהן", "account": "1001",
         "address1": "הרצל 5", "address2": "תל אביב", "remarks": ["הערה ראשונה", "", "שלישית"],
         "discountPercent": 10, "totalBeforeDiscount": 1000, "totalWithVat": 1053,
         "warehouse": 3, "date": "2024-02-09",
         "lines": [{"key": "A100", "description": "מברג חשמלי", "details": "X1", "price": 1234.5,
                    "quantity": 2, "discount": 12.5, "currency": 21},
                   {"key": "*", "description": "הערה לשורה"},
                   {"key": "B200", "description": "Drill bits", "price": 10, "quantity": 1.5,
                    "currency": 1, "lineNumber": 7}]}]})"));

    card->PubACTLocation = 9;
    EXPECT_EQ(read("Next"), 14);
    EXPECT_EQ(lastMessage(), "");
    EXPECT_EQ(std::tuple(card->PubACTLocation, card->PubPrevLocation), std::tuple(10, 10));

    Texts boxes;
    for (const TextBox* b : {&card->txtAccountKey, &card->txtReference1, &card->txtCustomerName,
                             &card->txtDate, &card->txtAddress1, &card->txtAddress2,
                             &card->txtTotalVat, &card->txtVatValue, &card->txtTotal1})
        boxes.push_back(box(*b));
    // In the first address the digits move to the front.
    EXPECT_EQ(boxes, (Texts{"1001", "4711", "משה כהן", "09/02/2024", "5 הרצל", "תל אביב", "900.00",
                            "153.00", "1,053.00"}));

    ASSERT_EQ(card->DocLines.Rows(), 5); // heading, three lines, the empty row
    // 1234.5 * 2 * 0.875, the half rounded up.
    EXPECT_EQ(gridRow(1),
              (Texts{"1", "A100", "מברג חשמלי", "X1", "2", "1,234.50", "ש", "2,160.38"}));
    EXPECT_EQ(gridRow(2), (Texts{"2", "", "הערה לשורה", "", "", "", "", ""}));
    EXPECT_EQ(gridRow(3), (Texts{"7", "B200", "Drill bits", "", "1.5", "10.00", "$", "15.00"}));
    EXPECT_EQ(gridRow(4), Texts(8, ""));

    // The control keeps the document it shows, each text as stored and as shown.
    ASSERT_TRUE(card->document());
    const Document& doc = *card->document();
    EXPECT_EQ(std::tuple(doc.type, doc.record, doc.file, doc.lines.size(), doc.lines[1].textOnly,
                         doc.lines[2].lineNumber, doc.warehouse, doc.discountPercent),
              std::tuple(20, 10, Path(company->file("ISHP.FIX").string()), 3u, true, 7, 3, 10.0));
    EXPECT_EQ(std::tuple(doc.totals.beforeDiscount, doc.totals.beforeVat, doc.totals.withVat),
              std::tuple(1000.0, 900.0, 1053.0));
    EXPECT_DOUBLE_EQ(doc.totals.foreign, (1234.5 * 2 * 0.875 + 15) * 0.9);
    const auto& remarks = doc.remarks;
    EXPECT_EQ(U(remarks[0].logical + "|" + remarks[1].logical + "|" + remarks[2].logical),
              "הערה ראשונה||שלישית");
    // Visual texts keep the stored (reversed) order; a text-only line keeps no key.
    EXPECT_EQ(U(VisualText(doc.customer.stored) + "|" + VisualText(remarks[2].stored)),
              "ןהכ השמ|תישילש");
    EXPECT_EQ(U(VisualText(doc.lines[0].description.stored) + "|" +
                VisualText(doc.lines[1].description.stored)),
              "ילמשח גרבמ|הרושל הרעה");
    EXPECT_EQ(ItemKeyField(doc.lines[0]) + "|" + ItemKeyField(doc.lines[1]) + "|" +
                  ItemKeyField(doc.lines[2]),
              "A100        |            |B200        ");
    // Amounts are found under the line's own number.
    const Document::Line* first = AmountsOfNumber(doc, 1);
    ASSERT_TRUE(first != nullptr && AmountsOfNumber(doc, 7) != nullptr);
    EXPECT_EQ(std::tuple(first->price, first->discount, first->currency,
                         AmountsOfNumber(doc, 7)->quantity),
              std::tuple(1234.5, 12.5, 21, 1.5));
    EXPECT_TRUE(!hasAmounts(2) && !hasAmounts(3));
    EXPECT_EQ(U(doc.customer.stored + "|" + doc.customer.logical + "|" + doc.address1.logical),
              "ןהכ השמ|משה כהן|5 הרצל");
    EXPECT_EQ(U(doc.lines[0].description.logical + "|" + doc.lines[0].currencyName),
              "מברג חשמלי|ש");
}

// The scan alone changes neither the boxes nor the grid and reports nothing;
// it says what it found, or why there is nothing.
TEST_F(ReadStockTest, TheScanYieldsTheDocumentOrWhyThereIsNone) {
    write({{"documents", {Doc(20, "1", "א", {Line("A", "a")})}}});
    auto scan = [&](const std::string& direction, int16_t row = kDeliveryRow) {
        Query query;
        query.direction = DirectionNamed(direction);
        return ScanCompany(Path(company->path().string()), row, query, state.Company);
    };
    card->txtReference1.setText("before");
    ScanResult found = scan("First");
    ASSERT_EQ(found.outcome, ScanResult::Outcome::Found);
    EXPECT_EQ(std::tuple(found.stoppedAt, U(found.document->reference.logical),
                         box(card->txtReference1), card->DocLines.Rows(), card->document()),
              std::tuple(4, "1", "before", 2, std::nullopt));

    ScanResult none = scan("Next");
    EXPECT_EQ(std::tuple(none.outcome, none.stoppedAt, none.document.has_value()),
              std::tuple(ScanResult::Outcome::NotFound, 5, false));
    EXPECT_EQ(scan("First", 30).outcome, ScanResult::Outcome::FileMissing); // a row without a file
    EXPECT_THAT([&] { scan("Sideways"); },
                testing::ThrowsMessage<Error>(testing::StrEq("Unknown direction \"Sideways\"")));
    EXPECT_EQ(messages.shown().size(), 0u);

    // Through the control: a read that finds nothing leaves it no document.
    read("First");
    ASSERT_TRUE(card->document());
    read("Next");
    EXPECT_FALSE(card->document());
}

// The query alone decides the scan: its direction and start give the record
// positions, a line search is held to the query's account, and a failure
// tells the record where it stopped.
TEST(ScanTest, TheQueryDecidesWhatIsFoundAndWhereTheScanStands) {
    json a = Doc(20, "1", "א", {Line("K1", "one")});
    json b = Doc(20, "2", "ב", {Line("K1", "one")});
    b["account"] = "2002";
    json c = Doc(20, "3", "ג", {{{"key", "N"}, {"price", {{"hex", "000000000000F87F"}}}}});
    test::TestCompany company(json{{"documents", {a, b, c}}}.dump());
    Path path(company.file("ISHP.FIX").string());
    RecordFile file(path, kDocRecordLength);
    CompanyRecord none;
    // Records: 1 filler, 2-4 document 1, 5-7 document 2, 8-10 document 3.
    Query query;
    query.type = 20;
    query.field = SearchFieldNamed("itemkey");
    query.value = Variant(std::string("k1"));
    query.account = "2002";
    ScanResult found = Scan(file, path, query, none);
    ASSERT_EQ(found.outcome, ScanResult::Outcome::Found);
    EXPECT_EQ(std::tuple(U(found.document->reference.logical), found.document->record,
                         found.position, found.stoppedAt, found.document->file),
              std::tuple("2", 5, 5, 7, path));
    query.account.clear();
    EXPECT_EQ(U(Scan(file, path, query, none).document->reference.logical), "1");

    // Previous from record 5 finds the document before it; Next from 7 none
    // that has the key, and stands on the last header it tested.
    query.direction = Direction::Previous;
    query.start = 5;
    EXPECT_EQ(Scan(file, path, query, none).position, 2);
    query.direction = Direction::Next;
    query.start = 7;
    ScanResult after = Scan(file, path, query, none);
    EXPECT_EQ(std::tuple(after.outcome, after.position, after.stoppedAt),
              std::tuple(ScanResult::Outcome::NotFound, 8, 11));

    // A damaged amount fails where it lies; the progress starts empty and
    // is told the file's records.
    query.field = SearchField::Reference;
    query.value = Variant(std::string("3"));
    query.direction = Direction::First;
    std::vector<std::pair<int64_t, int64_t>> steps;
    ScanResult failed = Scan(file, path, query, none,
                             [&](int64_t done, int64_t total) { steps.emplace_back(done, total); });
    EXPECT_EQ(std::tuple(failed.outcome, failed.position, failed.stoppedAt, failed.error.empty()),
              std::tuple(ScanResult::Outcome::Failed, 8, 0, false));
    EXPECT_EQ(steps, (std::vector<std::pair<int64_t, int64_t>>{{0, 0}, {5, 10}}));
}

// The company's own currency names show from the first document on. Its
// adf.fix is read once, and again when the file changes; when it is missing
// or short the document still shows, with the names it had.
TEST_F(ReadStockTest, TheCompanyRecordIsReadWhenShownAndAgainWhenItChanges) {
    json currencyLine = {{"key", "A"}, {"price", 1}, {"quantity", 1}, {"currency", 10}};
    auto described = [&](const std::string& currency) {
        return json{{"company", {{"currencies", {currency}}}},
                    {"documents", {Doc(20, "1", "א", {currencyLine})}}};
    };
    write(described("יורו"));
    auto currency = [&] {
        read("First");
        return cell(1, 6) + lastMessage();
    };
    EXPECT_EQ(currency(), "יורו");

    // Another adf.fix written over the first in place.
    test::TempDir other;
    sample::WriteCompany(described("דולר"), other.path());
    std::filesystem::path adf = company->file("adf.fix");
    auto stamp = std::filesystem::last_write_time(adf);
    std::ofstream(adf, std::ios::binary | std::ios::in) << test::ReadAll(other.path() / "adf.fix");
    // Unchanged as far as the file system tells, it is not read again...
    std::filesystem::last_write_time(adf, stamp);
    EXPECT_EQ(currency(), "יורו");
    // ...and once its time moves it is.
    std::filesystem::last_write_time(adf, stamp + std::chrono::seconds(2));
    EXPECT_EQ(currency(), "דולר");

    std::filesystem::resize_file(adf, 100);
    EXPECT_EQ(currency(), "דולר");
    std::filesystem::remove(adf);
    EXPECT_EQ(currency(), "דולר");
    EXPECT_EQ(box(card->txtReference1), "1");
}

TEST_F(ReadStockTest, WalksForwardAndBackwardThroughTheDocumentsOfTheType) {
    write({{"documents",
            {Doc(20, "1", "א", {Line("A", "a")}), Doc(21, "2", "ב", {Line("A", "a")}),
             Doc(20, "3", "ג", {Line("A", "a"), Line("B", "b")}), Filler("ISHP.FIX", 2),
             Doc(20, "4", "ד")}}});
    // Records: 1 filler, 2-4 doc 1, 5-7 doc 2 (type 21), 8-11 doc 3, 12-13 filler, 14-15 doc 4.
    expectRead("First", 4, "1");
    expectRead("Next", 11, "3", 8);
    expectRead("Next", 15, "4");
    EXPECT_EQ(shownLines(), 0u);

    // Past the last document: everything is emptied, no document is kept.
    expectRead("Next", 16, "", 15);
    EXPECT_EQ(std::tuple(box(card->txtCustomerName), card->DocLines.Rows(), card->PubPrevLocation,
                         card->document().has_value()),
              std::tuple("", 2, 14, false));
    // Next from the last record reads only that record; far past the end starts there.
    expectRead("Next", 16, "", 15);
    card->PubACTLocation = 500;
    expectRead("Next", 16, "");
    card->PubACTLocation = 500;
    expectRead("Previous", 15, "4");

    expectRead("Last", 15, "4", 14);
    expectRead("Previous", 11, "3");
    expectRead("Previous", 4, "1");
    expectRead("Previous", 1, "");

    // The other type in the same file, and direction words in any case.
    card->PubACTLocation = 2;
    EXPECT_EQ(read("fIRST", 14), 7);
    EXPECT_EQ(box(card->txtReference1) + lastMessage(), "2");
}

TEST_F(ReadStockTest, SearchesByHeaderFieldsAndFromDate) {
    json docs = {Doc(20, "100", "משה כהן"), Doc(20, "200", "Dana Levi"),
                 Doc(20, "300", "כהן ובניו")};
    docs[1]["account"] = "ab12";
    for (int i = 0; i < 3; ++i)
        docs[i]["date"] = std::array{"2023-12-31", "2024-01-01", "2020-05-05"}[i];
    write({{"documents", docs}});

    const std::tuple<const char*, const char*, const char*, const char*, const char*> cases[] = {
        {"AccountKey", "AB12", "First", "", "200"},
        {"AccountKey", "ab12 ", "First", "", ""}, // whole-text comparison: the space counts
        {"Reference1", "300", "First", "", "300"},
        {"CustomerName", "כהן", "First", "", "100"},
        {"CustomerName", "כהן", "Next", "", "300"},
        {"CustomerName", "כהן", "Previous", "", "100"},
        {"CustomerName", "levi", "Last", "", "200"},
        {"customername", "", "Last", "", "300"},    // an empty text is in every name
        {"NoSuchField", "zzz", "First", "", "100"}, // an unknown field is no search
        // From a date, both ways; shorter than six characters is no filter.
        {"", "", "First", "01/01/2024", "200"},
        {"", "", "Last", "1/1/24", "200"},
        {"", "", "Previous", "01/01/2024", ""},
        {"", "", "Last", "1/1/4", "300"}};
    for (const auto& [by, value, direction, from, reference] : cases) {
        search(by, value);
        read(direction, kDeliveryRow, *from ? from : "01/01/1980");
        EXPECT_EQ(box(card->txtReference1), reference) << by << " " << value << " " << direction;
    }
    EXPECT_EQ(lastMessage(), "");

    EXPECT_EQ(read("First", kDeliveryRow, "31-12-2023"), 0);
    EXPECT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(U(messages.shown().back().title), "שגיאה");
}

// A document found by one of its lines is shown whole: a grid that started at
// the matching line hid the lines before it and printed them nowhere.
TEST_F(ReadStockTest, ItemKeyAndDetailsSearchesShowTheWholeDocumentFound) {
    json b = Doc(
        20, "2", "ב",
        {Line("K1", "one"), {{"key", "K3"}, {"details", "RED"}, {"price", 5}}, Line("K4", "four")});
    b["account"] = "2002";
    write({{"documents", {Doc(20, "1", "א", {Line("K1", "one"), Line("K2", "two")}), b}}});

    EXPECT_GT(readLines("ItemKey", "k2", ""), 0);
    EXPECT_EQ(box(card->txtReference1), "1");
    ASSERT_EQ(card->DocLines.Rows(), 4);
    EXPECT_EQ(gridRow(1)[0] + gridRow(1)[1] + gridRow(2)[0] + gridRow(2)[1], "1K12K2");
    EXPECT_EQ(shownLines(), 2u);
    EXPECT_EQ(ItemKeyField(card->document()->lines[0]), "K1          ");
    EXPECT_TRUE(hasAmounts(1));
    EXPECT_TRUE(hasAmounts(2));

    // The account box narrows an item search to that account.
    readLines("ItemKey", "K1", "2002");
    EXPECT_EQ(box(card->txtReference1), "2");
    EXPECT_EQ(card->DocLines.Rows(), 5);

    readLines("Details", "re", "");
    EXPECT_EQ(box(card->txtReference1) + cell(1, 1) + cell(2, 1), "2K1K3");

    // Backward, a document without a match is passed over once, not forever (the account box
    // is emptied: the document shown filled it in).
    EXPECT_GT(readLines("ItemKey", "K2", "", "Last"), 0);
    EXPECT_EQ(box(card->txtReference1), "1");
    EXPECT_EQ(readLines("ItemKey", "none", "", "Last"), 1);
    EXPECT_EQ(box(card->txtReference1), "");
    // Nothing of a rejected document is left: only the heading and the empty row.
    EXPECT_EQ(std::tuple(card->DocLines.Rows(), shownLines()), std::tuple(2, 0u));
}

TEST_F(ReadStockTest, HiddenForeignAndKeylessLines) {
    write(json::parse(R"({"documents": [{"type": 20, "lines": [
        {"key": "A", "description": "shown", "price": 10, "quantity": 1},
        {"key": "#", "description": "hidden", "price": 10, "quantity": 1},
        {"key": "F", "docType": 21, "price": 9, "quantity": 9, "lineNumber": 3},
        {"key": "", "description": "no key", "price": 7, "quantity": 2, "lineNumber": 4}]}]})"));
    read("First");
    ASSERT_EQ(card->DocLines.Rows(), 4);
    EXPECT_EQ(cell(1, 2), "shown");
    EXPECT_EQ(gridRow(2), (Texts{"4", "", "no key", "", "2", "7.00", "ש", "14.00"}));
    EXPECT_EQ(shownLines(), 2u);
    // Latin text is stored as it reads.
    EXPECT_EQ(U(VisualText(card->document()->lines[1].description.stored)), "no key");
    EXPECT_EQ(ItemKeyField(card->document()->lines[1]), std::string(12, ' '));
    EXPECT_TRUE(!hasAmounts(3) && !hasAmounts(4));
    EXPECT_DOUBLE_EQ(card->document()->totals.foreign, 10);
}

TEST_F(ReadStockTest, MissingFilesAreReportedAndChangeNothing) {
    write({{"documents", {Doc(20, "1", "א", {Line("A", "a")})}}});
    read("First");
    ASSERT_EQ(box(card->txtReference1), "1");

    std::filesystem::remove(company->file("IBD.FIX"));
    EXPECT_EQ(read("First", 24), 0); // quotations
    EXPECT_EQ(read("First", 30), 0); // a row without a file
    ASSERT_EQ(messages.shown().size(), 2u);
    for (const auto& shown : messages.shown())
        EXPECT_EQ(std::tuple(shown.icon, shown.buttons, U(shown.title), U(shown.text)),
                  std::tuple(MsgIcon::Critical, MsgButtons::Ok, "שגיאה", "קבצי מסמכים לא נמצאו"));
    EXPECT_EQ(std::tuple(box(card->txtReference1), card->DocLines.Rows(), shownLines(),
                         card->PubACTLocation),
              std::tuple("1", 3, 1u, 2));

    // Names are matched without regard to case, and "/" works like "\".
    std::filesystem::rename(company->file("ISHP.FIX"), company->file("ishp.fix"));
    int16_t row = kDeliveryRow;
    std::string first = "First", from;
    EXPECT_GT(card->ReadStock(company->compPath() + "/", row, card->PubSearchBy,
                              card->PubSearchValue, first, from),
              0);
    EXPECT_EQ(messages.shown().size(), 2u);
}

// The viewer and the page say which folder and why; a host still gets the
// one line it relies on.
TEST_F(ReadStockTest, AFrontEndNamesTheFolderAndWhyItsFilesAreMissing) {
    write({{"documents", {Doc(20, "1", "א", {Line("A", "a")})}}});
    std::filesystem::remove(company->file("IBD.FIX"));
    test::TempDir empty;
    std::string gone = empty.str() + "/gone", here = U(company->compPath());
    auto message = [&](const std::string& folder, int16_t row) {
        EXPECT_EQ(card->ReadStock(W(folder), row, "", Variant(std::string()), "First", ""), 0);
        return lastMessage();
    };
    EXPECT_EQ(message(gone, kDeliveryRow), "קבצי מסמכים לא נמצאו");
    card->setFrontEnd(true);
    const std::string first = "קבצי מסמכים לא נמצאו\n";
    EXPECT_EQ(message(gone, kDeliveryRow), first + "התיקייה \u2066" + gone + "\u2069 לא נמצאה");
    EXPECT_EQ(message(empty.str(), kDeliveryRow),
              first + "בתיקייה \u2066" + empty.str() + "\u2069 אין קובצי מסמכים");
    // Quotations are missing from a folder that holds other document files.
    EXPECT_EQ(message(here, 24),
              first + "בתיקייה \u2066" + here + "\u2069 אין קובץ \u2066IBD.FIX\u2069");

    // A folder's name cannot reorder the line, end the isolate or break it.
    std::string odd = empty.str() + "/a\u2069b\nc\u202Ed";
    std::filesystem::create_directory(odd);
    EXPECT_EQ(MissingFilesDetail(Path(odd), "", FileAccess()).str(),
              "בתיקייה \u2066" + empty.str() + "/a\uFFFDb\uFFFDc\uFFFDd\u2069 אין קובצי מסמכים");
    // A served page does not look outside its folders: one there is not found.
    FileAccess served({company->path().string()});
    EXPECT_EQ(MissingFilesDetail(Path(empty.str()), "", served).str(),
              "התיקייה \u2066" + empty.str() + "\u2069 לא נמצאה");
}

TEST_F(ReadStockTest, RunTimeErrorsAreReportedWithResultZero) {
    std::vector<json> many;
    for (int i = 0; i < 41; ++i)
        many.push_back(Line("K" + std::to_string(i), "x"));
    json nan = Doc(20, "3", "ג", {{{"key", "N"}, {"price", {{"hex", "000000000000F87F"}}}}});
    json badNumber = Doc(20, "4", "ד", {{{"key", "Z"}, {"lineNumber", 41}}});
    json zeroNumber = Doc(20, "5", "ה", {{{"key", "Z"}, {"lineNumber", 0}}});
    json huge = Doc(20, "6", "ו", {{{"key", "H"}, {"price", 1e300}, {"quantity", 1e300}}});
    write({{"documents",
            {Doc(20, "1", "א", {Line("A1", "a")}), Doc(20, "2", "ב", many), nan, badNumber,
             zeroNumber, huge}}});

    size_t reported = 0;
    auto expectReported = [&](int32_t result, const std::string& what) {
        EXPECT_EQ(result, 0) << what;
        ASSERT_EQ(messages.shown().size(), ++reported) << what;
        EXPECT_EQ(U(messages.shown().back().title), "שגיאה") << what;
        EXPECT_FALSE(messages.shown().back().text.empty()) << what;
        EXPECT_EQ(card->ProgressFill.Width(), 0) << what;
    };
    ASSERT_GT(read("First"), 0);
    expectReported(read("Next"), "41 lines");
    EXPECT_NE(lastMessage().find("more than 40 lines"), std::string::npos);
    // A read that fails keeps the document shown, for the pages and the host.
    ASSERT_TRUE(card->document());
    EXPECT_EQ(std::tuple(box(card->txtReference1), card->document()->lines.size(),
                         U(card->document()->lines[0].itemKey.logical)),
              std::tuple("1", size_t{1}, "A1"));
    // A NaN price, line numbers 41 and 0, an amount too large.
    for (const char* reference : {"3", "4", "5", "6"}) {
        search("Reference1", reference);
        expectReported(read("First"), reference);
    }
    expectReported(read("First", -1), "row -1");
    expectReported(read("First", 42), "row 42");
    card->PubACTLocation = -1;
    expectReported(read("Next"), "record 0");
    expectReported(read("Sideways"), "direction");
    card->PubSearchBy = "AccountKey";
    card->PubSearchValue = Variant::Null();
    expectReported(read("First"), "null search");
    EXPECT_NE(lastMessage().find("Null"), std::string::npos);
}

TEST_F(ReadStockTest, DamagedFilesNeverCrashTheReader) {
    json runsPast = Doc(20, "1", "א", {Line("A", "a"), Line("B", "b")});
    runsPast["lineCount"] = 200;
    write({{"documents", {runsPast}}, {"damage", {{{"file", "ISHP.FIX"}, {"truncate", 100}}}}});
    // Records: 1 filler, 2 header, 3 continuation, 4 line A, 5 line B cut short.
    expectRead("First", 203, "1");
    EXPECT_EQ(card->DocLines.Rows(), 3); // only the whole line record
    EXPECT_EQ(card->document()->ending, Document::Ending::CutShort);
    expectRead("Last", 203, "1", 2);

    // A header as the very last record: its continuation is not there yet.
    write({{"documents", {Doc(20, "1", "א")}},
           {"damage", {{{"file", "ISHP.FIX"}, {"length", 2 * 170}}}}});
    expectRead("First", 4, "");

    // An empty file holds no document.
    write({{"documents", json::array()}, {"damage", {{{"file", "ISHP.FIX"}, {"length", 0}}}}});
    expectRead("First", 2, "");
    expectRead("Last", 0, "");
    card->PubACTLocation = 7;
    expectRead("Next", 1, "");
    expectRead("Previous", 0, "");
    EXPECT_EQ(lastMessage(), "");
}

// A line count that runs into the next document's header: the control shows
// the document's own lines, says how it ends, and finds the next one as ever.
TEST_F(ReadStockTest, ALineCountRunningIntoTheNextDocumentTakesNoneOfItsLines) {
    json runsOn = Doc(20, "1", "א", {Line("A", "a")});
    runsOn["lineCount"] = 250;
    write({{"documents", {runsOn, Doc(20, "2", "ב", {Line("B", "b"), Line("C", "c")})}}});
    expectRead("First", 4, "1", 2);
    EXPECT_EQ(card->DocLines.Rows(), 3);
    EXPECT_EQ(card->document()->ending, Document::Ending::RunsIntoHeader);
    expectRead("Next", 8, "2", 5);
    EXPECT_EQ(card->document()->ending, Document::Ending::Whole);
}

TEST_F(ReadStockTest, ProgressMovesDuringALongScanAndEndsEmpty) {
    write({{"documents", {Filler("IMV.FIX", 3000), Doc(1, "9", "א")}}});
    int32_t widest = 0;
    int changes = 0;
    Connection watching = card->ProgressFill.changed.connect([&] {
        widest = std::max(widest, card->ProgressFill.Width());
        ++changes;
    });
    EXPECT_EQ(read("Last", kInvoiceRow), 3003);
    EXPECT_EQ(read("First", kInvoiceRow), 3003);
    EXPECT_EQ(box(card->txtReference1), "9");
    EXPECT_TRUE(widest > card->ProgressFrame.Width() / 2 && widest <= card->ProgressFrame.Width())
        << widest;
    EXPECT_LE(changes, 2 * (card->ProgressFrame.Width() + 2));
    EXPECT_EQ(card->ProgressFill.Width(), 0);
}

TEST_F(ReadStockSearchTest, FindsHebrewAndMixedTextsWhateverTheirStoredOrderAndCase) {
    json lines = {{{"key", "מק-12a"}, {"details", "כחול 2"}, {"description", "x"}}};
    json hidden = {{{"key", {{"hex", "20 20 23"}}}, {"details", "ZZ"}},
                   {{"key", "##"}, {"details", "Q1"}},
                   {{"key", "#a"}, {"details", "Q2"}}};
    write({{"documents",
            {Doc(20, "1", "משה כהן (ירושלים) Ltd", lines), Doc(20, "2", "Levi & Sons", hidden)}}});

    // Decoded, the mixed name reads "Ltd משה כהן )ירושלים(", the key "12a מק-",
    // the details "2 כחול". A key of only "#" between spaces hides its line;
    // "##" and "#a" do not.
    const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
        {"CustomerName", "כהן )ירושלים(", "First", "1"},
        {"CustomerName", "ltd", "First", "1"},
        {"CustomerName", "LEVI &", "First", "2"},
        {"CustomerName", "כהן לוי", "First", ""},
        {"CustomerName", "כהן", "Last", "1"},
        {"ItemKey", "12A מק-", "First", "1"},
        {"ItemKey", "12 מק-", "First", ""},
        {"ItemKey", "12A מק-", "Last", "1"},
        {"Details", "2 כח", "First", "1"},
        {"Details", "3 כח", "First", ""},
        {"Details", "ZZ", "First", ""},
        {"ItemKey", "##", "First", "2"},
        {"ItemKey", "#A", "First", "2"}};
    for (const auto& [by, value, direction, reference] : cases)
        EXPECT_EQ(find(by, value, direction), reference) << by << " " << value << " " << direction;
    EXPECT_EQ(cell(1, 1) + "|" + cell(2, 1), "##|#a"); // the whole document, hidden line aside
}

// The prefilter may only pass over fields that cannot match once decoded.
// Stored fields as the accounting system may hold them: DOS Hebrew letters,
// Latin letters of both cases, digits, punctuation, spaces, and bytes that
// are already code page 1255 letters.
std::string RandomField(std::mt19937& random, size_t width) {
    static const std::string alphabet =
        std::string("aAbBzZ09 -.()'\"/*#") + "\x80\x85\x9A" + "\xE0\xEA\xFA";
    std::string field;
    for (size_t i = 0; i < width; ++i)
        field.push_back(alphabet[random() % alphabet.size()]);
    return field;
}

std::string FlipLatinCase(std::string text) {
    for (char& c : text)
        if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')
            c = static_cast<char>(c ^ 0x20);
    return text;
}

TEST(FieldPrefilterTest, NeverPassesOverAFieldThatMatches) {
    std::mt19937 random(42);
    for (int round = 0; round < 20000; ++round) {
        std::string field = RandomField(random, 1 + random() % 14);
        std::string decoded = TrimCopy(LogicalText(field));
        std::string wanted = round % 2 ? FlipLatinCase(decoded) : decoded;
        ASSERT_TRUE(FieldPrefilter(wanted).mayEqual(field)) << field;
        size_t start = decoded.empty() ? 0 : random() % decoded.size();
        std::string part = FlipLatinCase(decoded.substr(start, random() % 6));
        ASSERT_TRUE(FieldPrefilter(part).mayContain(field)) << field << " / " << part;
    }
}

TEST(FieldPrefilterTest, PassesOverFieldsThatCannotMatch) {
    // The stored field is in visual order and DOS Hebrew code.
    std::string stored = sample::StoredText("משה כהן KB-12", 30);
    for (auto [part, may] :
         {std::pair{"כהן", true}, {"kb-1", true}, {"לוי", false}, {"KB-13", false}})
        EXPECT_EQ(FieldPrefilter(W(part)).mayContain(stored), may) << part;

    std::string key = sample::StoredText("KB-1042", 12);
    // "KB-104" has a digit less, "KB+1042" a character the field lacks.
    for (auto [text, may] :
         {std::pair{"kb-1042", true}, {"KB-104", false}, {"KB-1043", false}, {"KB+1042", false}})
        EXPECT_EQ(FieldPrefilter(text).mayEqual(key), may) << text;

    // An empty text is contained in every field, and equals a blank one.
    EXPECT_TRUE(FieldPrefilter("").mayContain(key));
    EXPECT_TRUE(FieldPrefilter("").mayEqual(std::string(12, ' ')));
}

} // namespace
} // namespace dovrel
