// The fixed-record files: the block reader under the scans, path resolution,
// and the files beside the documents: the items (ITM.fix), the accounts
// (ACT.fix) and the company record (adf.fix).

#include "fixfiles/AccountsFile.h"
#include "fixfiles/CompanyFile.h"
#include "fixfiles/ItemsFile.h"
#include "fixfiles/RecordFile.h"

#include "TestCompany.h"
#include "fixfiles/TextDecoding.h"
#include "platform/Controls.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <utility>

namespace dovrel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using sample::DosVisual;
using test::TestCompany;
using test::W;
using test::WriteNumbered;
using Texts = std::vector<std::string>;
using Keys = Texts;

class ItemsFileTest : public testing::Test {
protected:
    Shape frame{"ProgressFrame", 0, 0, 3015, 495};
    Shape fill{"ProgressFill", 0, 0, 0, 495};
    // The scan's progress drawn as the control's bar draws it: the fill
    // grows in the frame, to the nearest twip; (0, 0) empties it.
    Progress progress = [this](int64_t done, int64_t total) {
        double width = total <= 0 ? 0.0 : frame.Width() * static_cast<double>(done) / total;
        fill.setWidth(static_cast<int32_t>(std::nearbyint(width)));
    };
};

// A document whose lines have these item keys (a blank one: a line without
// an item), and the items of its lines.
struct KeyedDocument {
    explicit KeyedDocument(const Texts& keys) {
        for (const std::string& key : keys)
            doc.lines.emplace_back().itemKey.logical = key;
        items = DocumentItems(doc);
    }
    ItemDetails& item(const std::string& key) { return *items.find(key); }

    Document doc;
    DocumentItems items;
};

// Each line's category code and foreign name, joined with "|": the first
// line of a key holds its item's.
Texts LineFields(const KeyedDocument& keyed) {
    Texts fields;
    const ItemDetails none;
    for (size_t k = 0; k < keyed.doc.lines.size(); ++k) {
        const ItemDetails* item = keyed.items.holdsDetails(keyed.doc, k)
                                      ? keyed.items.find(ItemKeyField(keyed.doc.lines[k]))
                                      : &none;
        fields.push_back(item->categoryCode + "|" + item->foreignName);
    }
    return fields;
}

json Item(const std::string& key, const json& category, const json& foreign) {
    return {{"key", key}, {"category", category}, {"foreignName", foreign}};
}

std::string Items(const std::vector<json>& list, bool trailer = true) {
    return json{{"items", {{"trailer", trailer}, {"list", list}}}}.dump();
}

std::vector<json> ManyItems(int count) {
    std::vector<json> items;
    for (int i = 0; i < count; ++i)
        items.push_back(Item("I" + std::to_string(i), "01", "Item " + std::to_string(i)));
    return items;
}

TEST(ItemsFileScanTest, LastScanRecordRoundsHalvesToEven) {
    const std::pair<int64_t, int64_t> cases[] = {{0, -1},   {250, 0},  {1000, 1}, {1250, 2},
                                                 {1251, 2}, {1750, 2}, {1751, 3}, {2750, 4}};
    for (auto [length, last] : cases)
        EXPECT_EQ(LastScanRecord(length, 500), last) << length;
    EXPECT_EQ(LastScanRecord(INT64_MAX, 500), INT64_MAX / 500);
}

TEST_F(ItemsFileTest, OnlyRecordsBetweenTheFirstAndTheLastAreRead) {
    // Three records hold only the first item; two hold none.
    TestCompany three(Items({Item("A1", "01", "First"), Item("A2", "02", "Second")}, false));
    TestCompany two(Items({Item("A1", "09", "Other")}, false));
    KeyedDocument doc({"A1", "A2"});
    for (const TestCompany* company : {&three, &two}) {
        EXPECT_TRUE(ReadITM(PathFromCp1255(company->compPath()), doc.items, progress));
        EXPECT_EQ(LineFields(doc), (Texts{"01 |First", "   |"}));
    }
    EXPECT_EQ(std::filesystem::file_size(two.file("ITM.fix")), 1000u);
}

TEST_F(ItemsFileTest, FillsTheFirstLineOfAKeyFromItsLastRecordAsStored) {
    TestCompany company(Items(
        {Item("B7", "9", "  Spare part  "),
         Item("C3", {{"hex", "80 41 20"}}, {{"hex", "20 80 81 20"}}), Item("שלום", "01", "Peace"),
         Item("Ab12", "02", "Mixed"), Item("Q9", "03", "Spaced"), Item("K1", "04", "Older"),
         Item("k1", "05", "Newer"), Item("ZZ", "77", "Not in the document")}));
    std::filesystem::rename(company.file("ITM.fix"), company.file("itm.FIX"));
    // Keys as the document reader decodes them, in any Latin case; a blank one meets no filler.
    KeyedDocument doc(
        {"X", "B7", "C3", "", "B7", "aB12", test::W("שלום"), "  q9", "ab13", "K1", "K1"});
    doc.item("").foreignName = "kept";
    ASSERT_TRUE(ReadITM(PathFromCp1255(company.compPath()), doc.items, progress));
    EXPECT_EQ(LineFields(doc),
              (Texts{"   |", "9  |Spare part", "\x80\x41 |\x80\x81", "   |kept", "   |",
                     "02 |Mixed", "01 |Peace", "03 |Spaced", "   |", "05 |Newer", "   |"}));
}

TEST_F(ItemsFileTest, ProgressMovesDuringALongScanAndEndsEmpty) {
    TestCompany company(Items(ManyItems(200)));
    KeyedDocument doc({"I199"});
    fill.setWidth(700);
    std::vector<int32_t> widths;
    Connection watching = fill.changed.connect([&] { widths.push_back(fill.Width()); });
    ASSERT_TRUE(ReadITM(PathFromCp1255(company.compPath()), doc.items, progress));
    EXPECT_EQ(doc.item("I199").foreignName, "Item 199");
    // 202 records: the bar is emptied, moves at records 5, 10, ... 200 of the 201 read,
    // to 3015 * n / 201 = 15 * n twips, and is emptied at the end.
    std::vector<int32_t> expected(42, 0);
    for (size_t n = 1; n <= 40; ++n)
        expected[n] = 75 * static_cast<int32_t>(n);
    EXPECT_EQ(widths, expected);
}

TEST_F(ItemsFileTest, AMissingFileIsAnErrorThatTouchesNothing) {
    TestCompany company(json{{"accounts", json::array()}}.dump());
    KeyedDocument doc({"A1"});
    doc.item("A1").categoryCode = "abc";
    fill.setWidth(500);
    EXPECT_THAT([&] { ReadITM(PathFromCp1255(company.compPath()), doc.items, progress); },
                testing::ThrowsMessage<Error>(testing::HasSubstr("ITM.fix")));
    std::filesystem::create_directory(company.file("ITM.fix"));
    EXPECT_THROW(ReadITM(PathFromCp1255(company.compPath()), doc.items, progress), Error);
    EXPECT_EQ(std::pair(doc.item("A1").categoryCode, fill.Width()),
              std::pair(std::string("abc"), 500));
}

TEST_F(ItemsFileTest, AFileThatShrinksDuringTheScanEndsItWithWhatWasRead) {
    TestCompany company(Items(ManyItems(1000)));
    KeyedDocument doc({"I3", "I900"});
    bool cut = false;
    Connection watching = fill.changed.connect([&] {
        if (fill.Width() > 0 && !std::exchange(cut, true))
            std::filesystem::resize_file(company.file("ITM.fix"), 300 * 500);
    });
    EXPECT_TRUE(ReadITM(PathFromCp1255(company.compPath()), doc.items, progress));
    EXPECT_EQ(LineFields(doc), (Texts{"01 |Item 3", "   |"}));
}

class AccountsFileTest : public ItemsFileTest {
protected:
    AccountsTable table;
};

json Account(const std::string& key, const json& phone = "", const std::string& district = "",
             const std::string& details = "") {
    return {{"key", key}, {"phone", phone}, {"district", district}, {"details", details}};
}

std::string Fields(const AccountEntry& e) {
    return e.Key + "|" + e.Phone + "|" + e.District + "|" + e.Details;
}

Keys KeysOf(const AccountsTable& table) {
    Keys keys;
    for (const AccountEntry& entry : table.Accounts)
        keys.push_back(entry.Key);
    return keys;
}

TEST_F(AccountsFileTest, LoadsEveryAccountInFileOrderAndFindsTheFirstOfAKey) {
    TestCompany company(json{{"accounts",
                              {Account("1001", "03-1234567", "מרכז", "לקוח קבוע"),
                               Account("", "09-0000000", "צפון", "skipped"),
                               Account("ab1", json{{"hex", "20 20 80 31 20"}}),
                               Account("  דן", "  04-7654321  ", "  דרום  ", "  שני  "),
                               Account("1001", "02-2222222", "", "second of the key")}}}
                            .dump());
    bool moved = false;
    Connection watching = fill.changed.connect([&] { moved = moved || fill.Width() > 0; });
    ASSERT_TRUE(ReadACT(PathFromCp1255(company.compPath()), table, progress));
    EXPECT_EQ(table.AccountCount, 4);
    ASSERT_EQ(KeysOf(table), (Keys{"", "1001", "ab1", W("דן"), "1001"}));
    EXPECT_EQ(Fields(table.Accounts[1]), W("1001|03-1234567|מרכז|לקוח קבוע"));
    EXPECT_EQ(Fields(table.Accounts[2]), "ab1|\x80\x31||"); // the phone is stored as given
    EXPECT_EQ(Fields(table.Accounts[3]), W("דן|04-7654321|דרום|שני"));
    EXPECT_TRUE(moved && fill.Width() == 0) << fill.Width();
    // FindAccount takes the first entry of a key, without regard to case.
    EXPECT_EQ(Fields(FindAccount(table, "1001")), W("1001|03-1234567|מרכז|לקוח קבוע"));
    EXPECT_EQ(FindAccount(table, "AB1").Key, "ab1");
    table.AccountCount = 50; // a count past the entries is held to them
    for (const char* key : {"9999", "", "1001 ", "none"})
        EXPECT_EQ(Fields(FindAccount(table, key)), W("|ריק|ריק|ריק")) << key;
}

TEST_F(AccountsFileTest, ANewReadReplacesTheTableAndAFailedOneLeavesIt) {
    TestCompany without(json{{"items", json::array()}}.dump());
    EXPECT_THROW(ReadACT(PathFromCp1255(without.compPath()), table, progress), Error);
    EXPECT_FALSE(table.AccountsLoaded);
    TestCompany big(json{{"accounts", {Account("1"), Account("2"), Account("3")}}}.dump());
    TestCompany small(json{{"accounts", {Account("1001", "03")}}}.dump());
    ASSERT_TRUE(ReadACT(PathFromCp1255(big.compPath()), table, progress));
    ASSERT_TRUE(ReadACT(PathFromCp1255(small.compPath()), table, progress));
    fill.setWidth(100);
    EXPECT_THAT([&] { ReadACT(PathFromCp1255(without.compPath()), table, progress); },
                testing::ThrowsMessage<Error>(testing::HasSubstr("ACT.fix")));
    EXPECT_EQ(table.AccountCount, 1);
    EXPECT_EQ(KeysOf(table), (Keys{"", "1001"}));
    EXPECT_TRUE(table.AccountsLoaded);
    EXPECT_EQ(fill.Width(), 100);
    // Two records of 650 bytes hold no account to read.
    TestCompany tiny(json{{"accounts", {{"trailer", false}, {"list", {Account("5")}}}}}.dump());
    ASSERT_EQ(std::filesystem::file_size(tiny.file("ACT.fix")), 1300u);
    EXPECT_TRUE(ReadACT(PathFromCp1255(tiny.compPath()), table, progress));
    EXPECT_EQ(std::pair(table.AccountCount, KeysOf(table)), std::pair(0, Keys{""}));
}

json Company(const std::string& title, const json& damage = json::array()) {
    return {{"company",
             {{"title", title}, {"currencies", {"יורו", "", "", "", "", "", "", "", "ין יפני"}}}},
            {"damage", damage}};
}

TEST(CompanyFileTest, ReadsRecordOneWholeFromTheFileInAnyCase) {
    // Bytes after record 1 are not part of it.
    TestCompany company(
        Company("דמו מחשבים בע\"מ", {{{"file", "adf.fix"}, {"append", "41 42 43"}}}).dump());
    std::filesystem::rename(company.file("adf.fix"), company.file("ADF.FIX"));
    CompanyRecord record;
    ASSERT_TRUE(ReadAdf(PathFromCp1255(company.compPath()), record));
    std::string stored = test::ReadAll(company.file("ADF.FIX"));
    EXPECT_EQ(record.bytes, stored.substr(0, kAdfRecordLength));
    EXPECT_EQ(Trim(record.title()), DosVisual("דמו מחשבים בע\"מ"));
    EXPECT_EQ(Trim(record.currencyName(1)), DosVisual("יורו"));
    EXPECT_EQ(Trim(record.currencyName(9)), DosVisual("ין יפני"));
    EXPECT_THROW(record.currencyName(0), Error);
    EXPECT_THROW(record.currencyName(10), Error);
}

TEST(CompanyFileTest, AFailedReadKeepsWhatTheRecordHad) {
    CompanyRecord record;
    TestCompany without(json{{"items", json::array()}}.dump());
    EXPECT_FALSE(ReadAdf(PathFromCp1255(without.compPath()), record));
    EXPECT_EQ(record.bytes, std::string(kAdfRecordLength, '\0'));
    EXPECT_FALSE(ReadAdf(PathFromCp1255(without.compPath() + "\\missing"), record));
    TestCompany good(Company("Good").dump());
    ASSERT_TRUE(ReadAdf(PathFromCp1255(good.compPath()), record));
    std::string kept = record.bytes;
    TestCompany truncated(Company("Short", {{{"file", "adf.fix"}, {"truncate", 1}}}).dump());
    EXPECT_FALSE(ReadAdf(PathFromCp1255(truncated.compPath()), record));
    EXPECT_EQ(record.bytes, kept);
    std::filesystem::create_directory(without.file("adf.fix"));
    EXPECT_FALSE(ReadAdf(PathFromCp1255(without.compPath()), record));
    EXPECT_EQ(record.bytes, kept);
}

// The walks the document reader makes: backward, with looks ahead at each
// document's later records, over blocks that records straddle.
TEST(RecordFileTest, BackwardWalksThatLookAheadReadEveryRecordRight) {
    test::TempDir dir;
    fs::path path = dir.path() / "DATA.FIX";
    WriteNumbered(path, 300, 7, 3);
    for (size_t blockSize : {7, 20, 50, 64, 1000}) {
        RecordFile file(Path(path.string()), 7, blockSize);
        EXPECT_EQ(file.length(), 2103);
        for (int r = 300; r >= 1; --r) {
            // As a header at r: its continuation and a few lines after it.
            for (int ahead = r; ahead <= std::min(300, r + (r % 5)); ++ahead) {
                const char* rec = reinterpret_cast<const char*>(file.record(ahead));
                ASSERT_NE(rec, nullptr) << blockSize << " " << r << " " << ahead;
                ASSERT_EQ(std::string(rec, 7), std::string(7, static_cast<char>(ahead % 251)))
                    << blockSize << " " << r << " " << ahead;
            }
        }
        for (int64_t past : {int64_t{301}, int64_t{1000000}, INT64_MAX}) // 301: three bytes
            EXPECT_EQ(file.record(past), nullptr) << past;
        EXPECT_THROW(file.record(0), Error);
        EXPECT_THROW(file.record(-7), Error);
    }
}

TEST(RecordFileTest, AFileThatShrinksWhileReadIsReadAsItIsNow) {
    test::TempDir dir;
    fs::path path = dir.path() / "DATA.FIX";
    WriteNumbered(path, 1000, 10);
    RecordFile file(Path(path.string()), 10, 100);
    ASSERT_NE(file.record(50), nullptr); // the blocks of records 50 to 59
    ASSERT_NE(file.record(1), nullptr);  // and 1 to 10 are kept
    fs::resize_file(path, 55);           // five and a half records left
    EXPECT_EQ(file.record(1)[0], 1);     // still in the block read before
    // Read afresh, the end of the file is met: the older blocks no longer count.
    EXPECT_EQ(file.record(500), nullptr);
    for (int r = 999; r > 5; --r)
        EXPECT_EQ(file.record(r), nullptr) << r;
    ASSERT_NE(file.record(5), nullptr);
    EXPECT_EQ(file.record(5)[0], 5);
    EXPECT_EQ(file.record(6), nullptr); // half of it is in the block just read
}

TEST(FileSystemTest, ResolvesDosPathsWithoutRegardToCase) {
    test::TempDir dir;
    fs::create_directories(dir.path() / "Comp02");
    std::ofstream(dir.path() / "Comp02" / "ITM.FIX") << "x";
    std::ofstream(dir.path() / "Comp02" / "adf.fix") << "x";
    std::string base = FromUtf8(Utf8(dir.str()));

    // Hebrew names travel as code page 1255 in the core and UTF-8 on disk.
    fs::create_directories(dir.path() / "חברה");
    std::ofstream(dir.path() / "חברה" / "ISHP.FIX") << "x";
    // A directory is not a file; what matches nothing is kept as written.
    for (const auto& [path, exists] : {std::pair{"\\COMP02\\itm.fix", true},
                                       {"\\COMP02", false},
                                       {"\\COMP02\\ACT.fix", false},
                                       {"\\חברה\\ISHP.FIX", true}})
        EXPECT_EQ(FileExists(PathFromCp1255(base + FromUtf8(Utf8(path)))), exists) << path;
    EXPECT_FALSE(FileExists(Path()));
    EXPECT_EQ(ResolvePath(PathFromCp1255(base + "\\nothing\\ITM.fix")).native(),
              dir.str() + "/nothing/ITM.fix");

    // Two names that differ only in case: the exact one wins, else the first in order.
    std::ofstream(dir.path() / "Comp02" / "itm.fix") << "y";
    for (const auto& [path, resolved] : {std::pair{"\\comp02\\ITM.fix", "/Comp02/ITM.FIX"},
                                         {"/COMP02/ADF.FIX", "/Comp02/adf.fix"},
                                         {"/Comp02/itm.fix", "/Comp02/itm.fix"},
                                         {"/Comp02/Itm.Fix", "/Comp02/ITM.FIX"}})
        EXPECT_EQ(ResolvePath(PathFromCp1255(base + path)).native(), dir.str() + resolved) << path;
}

} // namespace
} // namespace dovrel
