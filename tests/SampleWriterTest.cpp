/*
 * Tests a writer that turns a JSON description into company files of 170-byte records, and the
 * conversion of Hebrew text into DOS bytes in visual order. Small helpers build expected byte
 * strings and read little-endian doubles from record offsets. ErrorOf runs WriteCompany into a
 * fresh temporary directory and returns the message of the Error it throws. The tests check fields
 * at fixed offsets, error messages that name the JSON path of the bad entry, the document types
 * the demo company covers, and that AppendDocumentRecords gives the same bytes as the description
 * writer.
 */
#include "tools/SampleWriter.h"

#include "TestCompany.h"
#include "platform/Error.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <tuple>

namespace dovrel {
namespace {

using nlohmann::json;
using sample::DosVisual;
using sample::StoredText;
using test::ReadAll;
using test::TestCompany;

// Each value becomes one char, so expected records can mix raw bytes above 0x7F with plain text.
std::string B(std::initializer_list<unsigned char> bytes) {
    return {bytes.begin(), bytes.end()};
}

std::string Spaces(size_t n) {
    return std::string(n, ' ');
}

// Casting through unsigned char gives 128..255 for high bytes instead of negative values; at()
// throws past the end.
int ByteAt(const std::string& data, size_t offset) {
    return static_cast<unsigned char>(data.at(offset));
}

// Numbers are stored little-endian.
double DoubleAt(const std::string& data, size_t offset) {
    // Builds the bit pattern from the last byte down, so byte offset+7 becomes the high byte: 00
    // 00 00 00 00 00 25 40 gives 0x4025000000000000, which is 10.5.
    uint64_t bits = 0;
    for (size_t i = 8; i-- > 0;)
        bits = (bits << 8) | static_cast<uint64_t>(ByteAt(data, offset + i));
    return std::bit_cast<double>(bits);
}

// The error a description gives; the target directory must not be created.
std::string ErrorOf(std::string_view description) {
    // A new directory per call keeps a "company" directory left by one case from affecting the
    // next.
    test::TempDir dir;
    try {
        sample::WriteCompany(description, dir.path() / "company");
    } catch (const Error& e) {
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "company")) << description;
        return e.what();
    }
    // Returned as text so that an EXPECT_EQ failure shows that nothing was thrown.
    return "no error";
}

TEST(DosVisual, HandWorkedExamples) {
    // The whole line is reversed character by character, so the last letter of the second word
    // comes first and the space stays between the words.
    EXPECT_EQ(DosVisual("שלום עולם"), B({0x8D, 0x8C, 0x85, 0x92, ' ', 0x8D, 0x85, 0x8C, 0x99}));
    // Latin and digit runs (with joiners inside) keep their order; other brackets are mirrored.
    EXPECT_EQ(DosVisual("טל 03-1234567"), "03-1234567 " + B({0x8C, 0x88}));
    EXPECT_EQ(DosVisual("מחיר 1.5 ש\"ח"),
              B({0x87, '"', 0x99}) + " 1.5 " + B({0x98, 0x89, 0x87, 0x8E}));
    // A trailing hyphen is not kept in the digit run, so it is reversed with the rest and lands
    // first.
    EXPECT_EQ(DosVisual("א 1-"), B({'-', '1', ' ', 0x80}));
    // Reversing "[א]" would give "]א[", so mirroring the brackets brings the bytes back to "[",
    // letter, "]".
    EXPECT_EQ(DosVisual("[א] {ב} <ג>"),
              B({'<', 0x82, '>', ' ', '{', 0x81, '}', ' ', '[', 0x80, ']'}));
    // Text with no Hebrew comes out unchanged.
    EXPECT_EQ(DosVisual("Invoice (No. 5) <A>"), "Invoice (No. 5) <A>");
    // DosBytes keeps logical order, and the shekel sign still maps to a single byte.
    EXPECT_EQ(sample::DosBytes("(א) A1 ₪"), B({'(', 0x80, ')', ' ', 'A', '1', ' ', 0xA4}));
    // No byte, or a code page 1255 byte that would read back as a Hebrew letter.
    for (const char* text : {"שלום 中", "5 €", "א–ב", "\xFF"})
        EXPECT_THROW(DosVisual(text), Error) << text;
}

TEST(SampleWriter, DocumentRecordsHoldTheirFieldsAtTheirOffsets) {
    TestCompany company(R"({"documents": [{  // comments are allowed
        "type": 21, "account": "1001", "customer": "כהן", "address1": "Main St",
        "address2": "חיפה", "reference": "123", "remarks": ["א", "ב", "ג"],
        "date": "2024-03-15", "discountPercent": 10, "vatPercent": 17, "warehouse": 2,
        "lines": [{"key": "A100", "description": "Widget", "details": "x", "currency": 1,
                   "price": 10.5, "quantity": 2, "discount": 12.5},
                  {"key": "#", "price": 100, "quantity": 1},
                  {"key": "B7", "docType": 1, "price": 100, "quantity": 1}]}]})");
    std::string data = ReadAll(company.file("ISHP.FIX"));
    ASSERT_EQ(data.size(), 170u * 6);
    // Record 0 is a zero byte followed by spaces. In record 1, Latin text is left-aligned and
    // Hebrew text right-aligned: "1001" plus 4 spaces fills the 8-byte account, then 27 spaces
    // precede the 3 bytes of the customer, and "Main St" plus 23 spaces is followed by 26 spaces
    // before the 4 bytes of address2, giving 49 spaces.
    EXPECT_EQ(data.substr(0, 275), B({0}) + Spaces(169) + B({1, 21}) + "1001" + Spaces(31) +
                                       B({0x8F, 0x84, 0x8B}) + "Main St" + Spaces(49) +
                                       B({0x84, 0x94, 0x89, 0x87}) + "123  ");
    // The first remark fills a 48-byte field: 47 spaces, then its single letter.
    EXPECT_EQ(data.substr(170 + 110, 49), Spaces(47) + B({0x80, 3}));
    std::string more = data.substr(340, 170);
    // Remarks two and three take 48 bytes each. The date follows with the year counted from 1900,
    // so 2024-03-15 is 124, 3, 15.
    EXPECT_EQ(more.substr(0, 1) + more.substr(5, 96) + more.substr(102, 3),
              B({2}) + Spaces(47) + B({0x81}) + Spaces(47) + B({0x82, 124, 3, 15}));
    // Hidden lines and lines of another document type are not in the totals.
    EXPECT_EQ(std::tuple(DoubleAt(more, 112), DoubleAt(more, 128), DoubleAt(more, 154)),
              std::tuple(10, 17, 18.375));
    EXPECT_EQ(ByteAt(more, 138), 2);
    // 18.375 less the 10% document discount is 16.5375, and adding 17% VAT gives 19.348875.
    EXPECT_DOUBLE_EQ(DoubleAt(more, 120), 19.348875);
    // The first line record is record 3, at 510. Its key is padded to 12 bytes and its description
    // to 40.
    std::string line = data.substr(510, 170);
    EXPECT_EQ(line.substr(0, 53), B({3}) + "A100" + Spaces(8) + "Widget" + Spaces(34));
    EXPECT_EQ(line.substr(64, 9), "x       " + B({1}));
    EXPECT_EQ(std::tuple(DoubleAt(line, 108), DoubleAt(line, 116), DoubleAt(line, 124)),
              std::tuple(10.5, 18.375, 2));
    // Currency, 12.5% as 1250, and the line's document kind.
    EXPECT_EQ(line.substr(93, 1) + line.substr(156, 2) + line.substr(162, 1),
              B({21, 0xE2, 0x04, 1}));
}

TEST(SampleWriter, HexVisualLongAndExtremeValuesAreStoredAsAsked) {
    TestCompany company(R"({"documents": [{"type": 255, "kind": 0, "file": "IBD.FIX",
        "date": {"year": 255, "month": 13, "day": 0}, "reference": "אבגדהו",
        "account": {"hex": "31 32 33 34 35 36 37 38 39"}, "address2": {"hex": "01 02FF"},
        "customer": "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "address1": {"visual": "(םולש) A1"},
        "lines": [{"key": {"hex": "23"}, "price": 100, "quantity": 1},
                  {"details": "רח' הרצל 45", "discount": -2.25, "price": 4, "quantity": 1,
                   "rate": 3.5, "currency": 255}]}]})");
    // Hex values are cut to the field width (nine bytes keep "12345678"), Latin text keeps its
    // first 30 characters, visual text is stored as given, and hex bytes are left-aligned like
    // Latin text.
    std::string data = ReadAll(company.file("IBD.FIX"));
    // A Hebrew text keeps its beginning when cut: "אבגדה", stored reversed.
    EXPECT_EQ(data.substr(170, 105), B({0, 255}) + "12345678ABCDEFGHIJKLMNOPQRSTUVWXYZ0123" +
                                         B({'(', 0x8D, 0x85, 0x8C, 0x99, ')', ' ', 'A', '1'}) +
                                         Spaces(21) + B({1, 2, 0xFF}) + Spaces(27) +
                                         B({0x84, 0x83, 0x82, 0x81, 0x80}));
    // Date parts given as an object are stored as bytes with no calendar check. In the totals
    // checked next, 4 × 1 × 3.5 = 14, and a −2.25% discount raises it to 14 × 1.0225 = 14.315.
    EXPECT_EQ(data.substr(340 + 102, 3), B({255, 13, 0}));
    // The "#" line is left out of the total; the other is priced at a rate of 3.5.
    for (size_t offset : {340 + 154, 680 + 116})
        EXPECT_DOUBLE_EQ(DoubleAt(data, offset), 14.315) << offset;
    // The first eight characters, "רח' הרצל", stored reversed; the number is cut off.
    EXPECT_EQ(data.substr(680 + 64, 9), B({0x8C, 0x96, 0x98, 0x84, ' ', '\'', 0x87, 0x98, 255}));
    // 65536 − 225 = 65311, which is 0xFF1F, stored low byte first.
    EXPECT_EQ(data.substr(680 + 156, 2), B({0x1F, 0xFF})); // -2.25% as -225
}

TEST(SampleWriter, BadDescriptionsAreErrorsThatNameTheEntry) {
    // Each message begins with the JSON path to the entry, with array indexes counted from zero.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"documents": [{}, {"lines": [{}, {"price": "x"}]}]})",
         "documents[1].lines[1].price: expected a number"},
        {R"({"documents": [{"colour": 1}]})", "documents[0].colour: unknown key"},
        {R"({"documents": [{"lines": [{"discount": 400}]}]})",
         "documents[0].lines[0].discount: expected a number from -327.68 to 327.67"},
        {R"({"company": {"title": "שלום 中"}})",
         "company.title: character U+4E2D has no byte in code page 1255"},
        {R"({"documents": [{"lines": [{"price": {"hex": "00"}}]}]})",
         "documents[0].lines[0].price.hex: expected exactly 8 bytes"},
        {R"({"damage": [{"file": "IMV.FIX", "truncate": 1}]})",
         "damage[0].file: IMV.FIX is not written by this description"},
        {R"({"documents": [], "damage": [{"file": "IMV.FIX", "truncate": 171}]})",
         "damage[0].truncate: expected a whole number from 0 to 170"},
        {R"({"documents": [{"warehouse": 256}]})",
         "documents[0].warehouse: expected a whole number from 0 to 255"}};
    for (const auto& [description, message] : cases)
        EXPECT_EQ(ErrorOf(description), message);
    // These cover an impossible day, an unpadded month, a year before 1900 and a number in place
    // of a string. Only the prefix is compared.
    for (const char* date : {"\"2024-02-30\"", "\"2024-1-5\"", "\"1899-12-31\"", "20240101"})
        EXPECT_TRUE(ErrorOf(std::string(R"({"documents": [{"date": )") + date + "}]}")
                        .starts_with("documents[0].date: expected a date"))
            << date;
    // Truncated JSON fails while parsing, before any entry is checked.
    EXPECT_NE(ErrorOf(R"({"documents": [)").find("not valid JSON"), std::string::npos);
}

// Every document type twice or more, each in the file of its type.
TEST(SampleWriter, DemoCompanyHoldsEveryDocumentType) {
    test::TempDir dir;
    sample::WriteCompany(ReadAll(DOVREL_SOURCE_DIR "/samples/demo.json"), dir.path());
    std::multiset<int> headers;
    std::map<std::string, std::set<int>> typesIn;
    for (const char* name : {"ISHP.FIX", "IORDR.FIX", "IMV.FIX", "IBD.FIX"}) {
        std::string data = ReadAll(dir.path() / name);
        // Starts at 170 to skip the first record. Records whose first byte is 1 are document
        // headers, and the byte after it is the document type.
        for (size_t at = 170; at + 170 <= data.size(); at += 170)
            if (ByteAt(data, at) == 1)
                typesIn[name].insert(*headers.insert(ByteAt(data, at + 1)));
    }
    EXPECT_EQ(typesIn, (std::map<std::string, std::set<int>>{
                           {"ISHP.FIX", {20, 21, 22, 23}},
                           {"IORDR.FIX", {30, 31, 32, 33, 34, 35, 36}},
                           {"IMV.FIX", {1, 2, 3, 4, 5, 6, 7, 9, 10, 12, 14, 15, 19}},
                           {"IBD.FIX", {40, 41}}}));
    // Each type must appear in at least two documents.
    for (int type : headers)
        EXPECT_GE(headers.count(type), 2u) << "type " << type;
    // The total number of documents must stay within these bounds.
    EXPECT_GE(headers.size(), 60u);
    EXPECT_LE(headers.size(), 90u);
}

// The records the big company assembles from fields give the same bytes as a
// description of the same document. (Items and accounts go through the
// description writer's own functions.)
// The file as the description writer makes it, without its first record.
std::string Described(const json& description, const std::string& file, size_t recordLength) {
    test::TempDir dir;
    sample::WriteCompany(description, dir.path());
    // Drops the file's first record, since AppendDocumentRecords writes only document records.
    return ReadAll(dir.path() / file).substr(recordLength);
}

TEST(SampleRecordsTest, DocumentRecordsMatchTheDescriptionWriter) {
    json doc = json::parse(R"json({"type": 5, "account": "1001", "customer": "משה כהן (בע\"מ)",
        "address1": "רח' הרצל 45", "address2": "תל אביב", "reference": "4711",
        "remarks": ["הערה ראשונה", "", "Remark 3"], "date": "2019-02-28",
        "discountPercent": 7.5, "vatPercent": 18, "warehouse": 3,
        "lines": [{"key": "A100", "description": "מברג חשמלי", "details": "X1", "price": 1234.5,
                   "quantity": 2, "discount": 12.5},
                  {"key": "*", "description": "שורת טקסט"},
                  {"key": "#", "description": "נסתרת", "price": 99, "quantity": 1},
                  {"key": "B-200", "currency": 1, "price": 0.1, "quantity": 0.5,
                   "rate": 3.7}]})json");
    // Fields are filled by hand with the widths the writer uses (8, 5, 30, 48 and 40), and values
    // the description leaves out, such as 21 and a rate of 1, are given explicitly.
    sample::DocumentData data;
    data.type = 5;
    data.account = StoredText("1001", 8), data.reference = StoredText("4711", 5);
    data.customer = StoredText("משה כהן (בע\"מ)", 30);
    data.address1 = StoredText("רח' הרצל 45", 30), data.address2 = StoredText("תל אביב", 30);
    data.remarks = {StoredText("הערה ראשונה", 48), "", StoredText("Remark 3", 48)};
    data.year = 2019, data.month = 2, data.day = 28;
    data.discountPercent = 7.5, data.vatPercent = 18, data.warehouse = 3;
    data.lines = {
        {StoredText("A100", 12), StoredText("מברג חשמלי", 40), "X1", 21, 1234.5, 2, 12.5, 1},
        {"*", StoredText("שורת טקסט", 40), "", 21, 0, 0, 0, 1},
        {"#", StoredText("נסתרת", 40), "", 21, 99, 1, 0, 1},
        {"B-200", "", "", 1, 0.1, 0.5, 0, 3.7}};
    std::string records;
    sample::AppendDocumentRecords(data, records);
    EXPECT_EQ(records, Described({{"documents", {doc}}}, "IMV.FIX", 170));
    // Two header records plus one record for each of the four lines.
    EXPECT_EQ(records.size(), 6u * 170);
}

TEST(SampleRecordsTest, BadValuesWriteNothing) {
    // Each value breaks a range checked elsewhere: February 30, a type above 255, a 400% discount,
    // and 256 lines.
    sample::DocumentData badDate, badType, badDiscount, tooManyLines;
    badDate.month = 2, badDate.day = 30;
    badType.type = 256;
    badDiscount.lines = {{"A1", "", "", 21, 1, 1, 400, 1}};
    tooManyLines.lines.resize(256);
    for (const sample::DocumentData& bad : {badDate, badType, badDiscount, tooManyLines}) {
        std::string out;
        EXPECT_THROW(sample::AppendDocumentRecords(bad, out), Error);
        // Nothing is appended when the call throws, so the output string stays empty.
        EXPECT_TRUE(out.empty());
    }
    // ItemRecordOf rejects this item object with an Error.
    EXPECT_THROW(sample::ItemRecordOf({{"key", "A1"}, {"price", 3}}), Error);
}

} // namespace
} // namespace dovrel
