// The picture database: its text order, its schema's rules, the range lookup,
// re-creation, and the failures that must leave a stored file as it was.

#include "pictures/PictureDb.h"
#include "ChildFailure.h"
#include "TestCompany.h"
#include "fixfiles/DocumentItems.h"
#include "pictures/PictureCache.h"
#include "pictures/PictureCollation.h"
#include "pictures/PictureLookup.h"
#include "platform/Error.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dovrel {
namespace {

using test::FailureOf;
using test::U;
using test::W;
using ::testing::HasSubstr;
using Range = PictureRange;
using Text = std::optional<std::string>;

Range R(Text fromKey, Text toKey, Text fromCode, Text toCode, Text pic) {
    return {0, fromKey, toKey, fromCode, toCode, pic};
}

// The failure of work in a child process as user "nobody" (when run as root)
// and with a file size limit when one is given.
std::string FailureInChild(const std::function<void()>& work, rlim_t sizeLimit = 0) {
    return test::FailureInChild(
        [sizeLimit] {
            return test::BecomeNobody() && (sizeLimit == 0 || test::LimitFileSize(sizeLimit));
        },
        work);
}

class PictureDbTest : public ::testing::Test {
protected:
    // The children run as "nobody", so the directory is opened to everyone so they can make
    // journals and new copies there. The short busy timeout makes a locked file fail in about 50
    // ms rather than after a long wait.
    void SetUp() override {
        chmod(dir.path().c_str(), 0777); // the children run as "nobody"
        db.setBusyTimeout(std::chrono::milliseconds(50));
    }
    // The items (item key, category code), pictures looked up.
    std::vector<std::string>
    pictures(const std::vector<std::pair<std::string, std::string>>& lines) {
        // Each pair gets a fresh one-line document, so no result carries over to the next line;
        // only the cache is shared across lines and calls.
        std::vector<std::string> shown;
        for (const auto& [key, code] : lines) {
            DocumentItems items = ItemsOf({key});
            ItemDetails& item = items.byKey().begin()->second;
            item.categoryCode = W(code);
            FillPictures(dbName(), items, cache);
            // The picture field is fixed at 50 characters, and trailing spaces are trimmed for
            // comparison. For example, "b.jpg" plus 45 spaces gives "b.jpg". An all-space field
            // gives npos from find_last_not_of, which wraps to 0 when one is added, so substr(0,
            // 0) yields "".
            EXPECT_EQ(item.pictureFile.size(), 50u);
            std::string pic = U(item.pictureFile);
            shown.push_back(pic.substr(0, pic.find_last_not_of(' ') + 1));
        }
        return shown;
    }
    // The items of a document whose lines have these item keys.
    static DocumentItems ItemsOf(const std::vector<std::string>& keys) {
        // Only the logical item key is set on each line; DocumentItems groups the lines by that
        // key.
        Document doc;
        for (const std::string& key : keys)
            doc.lines.emplace_back().itemKey.logical = W(key);
        return DocumentItems(doc);
    }
    // The same Utf8 and FromUtf8 conversion that the db member is built with, so the lookup and
    // the db name one file in the same form.
    std::string dbName() const { return FromUtf8(Utf8(file.string())); }
    // Runs SQL on a plain connection, as another program would.
    void otherProgram(const char* sql) {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
        // Registering the collation must come before any write, since the table's columns use
        // HEBREW_NOCASE and writes fail without it.
        PictureCollation::instance().registerWith(raw);
        EXPECT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(raw);
    }
    // The stored ranges are as they were and no other file (journal, new copy) is left.
    void expectKept(const std::vector<Range>& before) {
        // The stored ranges are compared by id. A count of one entry means only the database
        // itself is in the directory.
        EXPECT_EQ(db.rangesById(), before);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    }

    // Member order matters: dir must exist before file is built from its path, and file before db
    // is opened on it.
    test::TempDir dir;
    std::filesystem::path file = dir.path() / "Dovrel.def";
    PictureDb db{FromUtf8(Utf8(file.string()))};
    PictureCache cache;
};

TEST(PictureCollationTest, OrdersSpaceDigitsLatinHebrewIgnoringCase) {
    const PictureCollation& order = PictureCollation::instance();
    // Each adjacent pair is checked both ways and through sortKey, so compare and sortKey must
    // agree. Digits sort as text, so "10" and "100" come before "1A" and "2". Space comes before
    // digits, digits before Latin, and Latin before Hebrew.
    const std::vector<std::string> ascending = {" ", "0", "1",  "10", "100", "1A", "2",  "2A", "5",
                                                "9", "a", "AB", "b",  "z",   "א",  "אב", "ת"};
    for (size_t i = 0; i + 1 < ascending.size(); ++i) {
        std::string a = W(ascending[i]), b = W(ascending[i + 1]);
        EXPECT_LT(order.compare(a, b), 0) << ascending[i] << " before " << ascending[i + 1];
        EXPECT_GT(order.compare(b, a), 0);
        EXPECT_LT(order.sortKey(a), order.sortKey(b)) << ascending[i];
    }
    // Case is ignored by both compare and sortKey.
    EXPECT_EQ(order.compare("abc", "ABC"), 0);
    EXPECT_EQ(order.sortKey("Pic"), order.sortKey("pIC"));
    EXPECT_LT(order.compare("01 ", "010"), 0); // a space counts inside a text too
}

TEST_F(PictureDbTest, TheSchemaHoldsEveryWriterToItsRules) {
    // create(false) on a missing file makes a new picture database.
    db.create(false);
    EXPECT_EQ(db.inspect().kind, PictureDb::FileKind::Pictures);
    // A plain connection, as another program would open the file.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    auto run = [&](const std::string& sql) {
        return sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr);
    };
    const char* insert = "INSERT INTO tItemPicture VALUES ";
    // Without the text order a program cannot write the table at all.
    EXPECT_NE(run(insert + std::string("(1, NULL, NULL, NULL, NULL, NULL)")), SQLITE_OK);
    EXPECT_THAT(sqlite3_errmsg(raw), HasSubstr("no such collation sequence: HEBREW_NOCASE"));
    PictureCollation::instance().registerWith(raw);
    EXPECT_EQ(run(insert + std::string("(1, NULL, NULL, NULL, NULL, NULL)")), SQLITE_OK);
    // The length limit counts characters, not UTF-8 bytes: these twelve letters are 24 bytes and
    // still fit a twelve-character key.
    EXPECT_EQ(run(insert + std::string("(2, 'אאאאאאאאאאאא', 'b', 'ג', 'ddd', 'x.jpg')")),
              SQLITE_OK); // twelve Hebrew letters are twelve characters
    // Each refused row breaks one rule: an empty text in any of the five text columns, a
    // 13-character item key, a 4-character code, a blob picture, an id above the signed 32-bit
    // range, a second id 1, or a text id.
    for (const char* refused :
         {"(3, '', 'b', NULL, NULL, 'p')", "(3, 'a', '', NULL, NULL, 'p')",
          "(3, NULL, NULL, '', NULL, 'p')", "(3, NULL, NULL, NULL, '', 'p')",
          "(3, NULL, NULL, NULL, NULL, '')", "(3, 'aaaaaaaaaaaaa', NULL, NULL, NULL, 'p')",
          "(3, NULL, NULL, 'aaaa', NULL, 'p')", "(3, NULL, NULL, NULL, NULL, x'00')",
          "(2147483648, NULL, NULL, NULL, NULL, 'p')", "(1, 'a', 'b', 'c', 'd', 'e')",
          "('x', NULL, NULL, NULL, NULL, 'p')"})
        EXPECT_NE(run(insert + std::string(refused)), SQLITE_OK) << refused;
    // The lowest signed 32-bit value is accepted, so ids span exactly that range.
    EXPECT_EQ(run(insert + std::string("(-2147483648, NULL, NULL, NULL, NULL, 'p')")), SQLITE_OK);
    sqlite3_close(raw);

    std::vector<Range> byId = db.rangesById();
    // rangesById returns rows in id order: -2147483648, 1, 2.
    ASSERT_EQ(byId.size(), 3u);
    EXPECT_EQ(byId[0].RangeID, -2147483648);
    EXPECT_EQ(byId[2].FromItemKey, W("אאאאאאאאאאאא"));
    // A row of NULLs reads back as empty optionals.
    EXPECT_EQ(byId[1], (Range{1, {}, {}, {}, {}, {}}));
}

TEST_F(PictureDbTest, TheLastRangeInTheLookupOrderGivesTheLinePicture) {
    db.create(false);
    // The lookup order sorts by lowest item key with NULL first, then by lowest code with NULL
    // first. Ranges 7 and 2 have no key, and 7 has no code, so it comes before 2 with code "5".
    // Then come "10", "5" and "b"/"B", which are equal ignoring case, so 1 with no code precedes 6
    // with code "1". Hebrew comes last.
    db.replaceAll({R("b", "z", {}, {}, "1"), R({}, "z", "5", {}, "2"),
                   R(W("א"), W("ת"), {}, {}, "3"), R("10", "z", {}, {}, "4"),
                   R("5", "z", {}, {}, "5"), R("B", "z", "1", {}, "6"), R({}, "z", {}, {}, "7")});
    std::vector<std::string> order;
    for (const Range& range : db.rangesInLookupOrder())
        order.push_back(*range.PicFile);
    EXPECT_EQ(order, (std::vector<std::string>{"7", "2", "4", "5", "1", "6", "3"}));

    // The last range in lookup order gives the line picture.
    // Range A is open below and range B sorts after it, so B wins where both hold.
    db.replaceAll(
        {R({}, W("תתתתתתתתתתתת"), {}, "999", "pic001.jpg"), R("100", "199", {}, {}, "b.jpg")});
    EXPECT_EQ(pictures({{"150", "010"}, {"250", "010"}, {"150", "   "}, {"  150       ", "010"}}),
              (std::vector<std::string>{"b.jpg", "pic001.jpg", "", "b.jpg"}));

    // In text order "100", "1A" and "1a" fall between "10" and "20", while "3" and "2A" fall after
    // "20". The upper bound "20" is inclusive.
    db.replaceAll({R("10", "20", {}, {}, "in.jpg")});
    EXPECT_EQ(
        pictures({{"100", "1"}, {"1A", "1"}, {"1a", "1"}, {"3", "1"}, {"2A", "1"}, {"20", "1"}}),
        (std::vector<std::string>{"in.jpg", "in.jpg", "in.jpg", "", "", "in.jpg"}));

    // Codes keep their spaces: " 5 " sorts before "5" and "05" after "0".
    db.replaceAll({R({}, {}, "5", "7", "code.jpg"), R({}, {}, {}, {}, "all.jpg"),
                   R("zz", {}, {}, {}, "late.jpg")});
    EXPECT_EQ(pictures({{"a", "6  "}, {"a", " 6 "}, {"a", "8"}, {"zzz", "1"}, {"b", ""}}),
              (std::vector<std::string>{"code.jpg", "all.jpg", "all.jpg", "late.jpg", ""}));
}

// A served page reads the database through the descriptor its folders
// gave, waiting as SQLite's readers do while another program writes; one
// behind a link out of its folders is missing to it, and is not changed.
TEST_F(PictureDbTest, APageHeldToItsFoldersReadsOnlyADatabaseInThem) {
    db.create(false);
    db.replaceAll({R("10", "20", {}, {}, "in.jpg")});
    // The served page may reach only files under dir, through this FileAccess.
    FileAccess inside({dir.str()});
    PictureDb served(dbName(), inside);
    served.setBusyTimeout(std::chrono::milliseconds(50));
    EXPECT_EQ(served.rangesInLookupOrder(), db.rangesInLookupOrder());

    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &writer), SQLITE_OK);
    // An exclusive transaction blocks readers too, so the served read waits out its 50 ms busy
    // timeout and reports "locked".
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_THAT(FailureOf([&] { served.rangesById(); }), HasSubstr("locked"));
    sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    EXPECT_EQ(served.rangesById().size(), 1u);

    test::TempDir page;
    // The "out" link inside the page's folder leads back to dir, outside that folder, so the
    // database behind it counts as missing.
    std::filesystem::create_directory_symlink(dir.path(), page.path() / "out");
    FileAccess held({page.str()});
    std::string out = FromUtf8(Utf8((page.path() / "out" / PictureDb::kFileName).string()));
    EXPECT_EQ(PictureDb(out, held).inspect().kind, PictureDb::FileKind::Missing);
    EXPECT_THAT(FailureOf([&] { PictureDb(out, held).rangesById(); }), HasSubstr("No such file"));
    EXPECT_THAT(FailureOf([&] { PictureDb(out, held).replaceAll({}); }), HasSubstr("No such file"));
    DocumentItems doc = ItemsOf({"15"});
    ItemDetails& item = *doc.find("15");
    item.categoryCode = "1";
    // The field's value before the lookup; the lookup through the link must leave it unchanged.
    std::string none = item.pictureFile;
    FillPictures(out, doc, cache, held);
    EXPECT_EQ(item.pictureFile, none);
    // The same document through the inside access gets "in.jpg", since "15" lies in 10..20.
    FillPictures(dbName(), doc, cache, inside);
    EXPECT_EQ(U(item.pictureFile).substr(0, 6), "in.jpg");
    // Still one range: nothing written through the link reached the file.
    EXPECT_EQ(db.rangesById().size(), 1u);
}

TEST_F(PictureDbTest, TheLookupLeavesLinesAloneWithoutDatabaseOrRangeAndFailsOnANullPicture) {
    DocumentItems doc = ItemsOf({"k1", "k2"});
    ItemDetails& first = *doc.find("k1");
    first.categoryCode = "001";
    first.pictureFile = "old.jpg" + std::string(43, ' ');
    // An existing picture survives when the file is absent, and also when no range covers the key
    // "k1".
    FillPictures(dbName(), doc, cache); // no file: nothing happens
    EXPECT_EQ(first.pictureFile.substr(0, 7), "old.jpg");
    db.create(false);
    db.replaceAll({R("x", "y", {}, {}, "xy.jpg")});
    FillPictures(dbName(), doc, cache);
    EXPECT_EQ(first.pictureFile.substr(0, 7), "old.jpg");

    // A picture of exactly 50 characters fills the field with no padding.
    db.replaceAll({R({}, {}, {}, {}, std::string(50, 'p'))});
    FillPictures(dbName(), doc, cache);
    EXPECT_EQ(first.pictureFile, std::string(50, 'p'));
    EXPECT_EQ(doc.find("k2")->pictureFile, std::string(50, ' ')); // no code, no picture

    db.replaceAll({R({}, {}, {}, {}, "p")});
    // This write goes around PictureDb's checks. The lookup then fails and names the range by its
    // id, 1.
    otherProgram("UPDATE tItemPicture SET PicFile = NULL");
    EXPECT_THAT(FailureOf([&] { FillPictures(dbName(), doc, cache); }),
                HasSubstr("The picture range 1 has no picture file"));
}

TEST_F(PictureDbTest, ASaveIsWholeOrNothingAndNamesTheRefusedRow) {
    db.create(false);
    db.replaceAll({R("1", "1", {}, {}, "a"), R("2", "2", {}, {}, "b"), R("3", "3", {}, {}, "c"),
                   R("4", "4", {}, {}, "d"), R("5", "5", {}, {}, "e")});
    const std::vector<Range> before = db.rangesById();
    EXPECT_THAT(FailureOf([&] {
                    // Row numbers count from 1 in the list passed in. The failure message says
                    // nothing changed, and the final comparison confirms that both refused saves
                    // left the five ranges.
                    db.replaceAll({R("1", "9", {}, {}, "x"), R("2", "", {}, {}, "y")});
                }),
                HasSubstr("row 2: the highest item key (ToItemKey) is empty; nothing was changed"));
    EXPECT_THAT(FailureOf([&] {
                    db.replaceAll({R("1", "9", {}, {}, "x"), R({}, "9", {}, "1234", "y")});
                }),
                HasSubstr("row 2: the highest category code (ToCatCode) is longer than 3"));
    EXPECT_EQ(db.rangesById(), before);

    // A save renumbers ids from 1 in list order, whatever id the ranges carried in.
    db.replaceAll({R({}, "9", {}, "1", "x"), R("2", "3", "4", "5", "y")});
    std::vector<Range> after = db.rangesById();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], (Range{1, {}, "9", {}, "1", "x"}));
    EXPECT_EQ(after[1], (Range{2, "2", "3", "4", "5", "y"}));
    db.replaceAll({});
    EXPECT_TRUE(db.rangesById().empty());
}

TEST_F(PictureDbTest, ReCreatingReplacesTheFileOnlyWhenTheNewOneIsComplete) {
    db.create(false);
    db.replaceAll({R("a", "b", {}, {}, "p")});
    // Re-creating a picture database empties it and leaves no other file behind.
    db.create(false);
    expectKept({});

    // A file limit too small for the new database: the old one stays.
    chmod(file.c_str(), 0644); // the child may run as another user; a re-made file keeps this
    db.replaceAll({R("a", "b", {}, {}, "p")});
    const std::vector<Range> before = db.rangesById();
    // The 1024-byte size limit stops the new file from being written, so create fails and the old
    // file with its range stays.
    EXPECT_THAT(FailureInChild([&] { db.create(false); }, 1024),
                HasSubstr("Cannot create the picture database " + file.string()));
    expectKept(before);

    // A directory that cannot be written: the same.
    chmod(dir.path().c_str(), 0555);
    EXPECT_THAT(FailureInChild([&] { db.create(false); }),
                HasSubstr("cannot create a file beside it: Permission denied"));
    expectKept(before);
    chmod(dir.path().c_str(), 0777);
}

TEST_F(PictureDbTest, ChangesThatFailLeaveTheStoredRangesAsTheyWere) {
    db.create(false);
    db.replaceAll({R("a", "b", {}, {}, "p"), R("c", "d", {}, {}, "q")});
    const std::vector<Range> before = db.rangesById();
    // Three hundred rows at every column's full length need far more room than the file has.
    std::vector<Range> many(300,
                            R("aaaaaaaaaaaa", "bbbbbbbbbbbb", "ccc", "ddd", std::string(50, 'x')));

    // A full disk: the file may not grow beyond its size.
    rlim_t size = static_cast<rlim_t>(std::filesystem::file_size(file));
    EXPECT_THAT(FailureInChild([&] { db.replaceAll(many); }, size),
                HasSubstr("Cannot save the picture ranges to " + file.string()));
    expectKept(before);

    // A directory where no journal can be made, the file itself writable.
    chmod(file.c_str(), 0666);
    chmod(dir.path().c_str(), 0555);
    EXPECT_THAT(FailureInChild([&] { db.replaceAll({}); }),
                HasSubstr("Cannot save the picture ranges to " + file.string()));
    EXPECT_EQ(FailureInChild([&] { db.rangesById(); }), ""); // reading needs no journal
    chmod(dir.path().c_str(), 0777);
    expectKept(before);

    // Another program holds the file locked.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // While another connection holds the exclusive lock, every change, including create, fails as
    // locked.
    EXPECT_THAT(FailureOf([&] { db.replaceAll({}); }), HasSubstr("database is locked"));
    EXPECT_THAT(FailureOf([&] { db.remove(1); }), HasSubstr("database is locked"));
    EXPECT_THAT(FailureOf([&] { db.create(false); }), HasSubstr("database is locked"));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    expectKept(before);
}

TEST_F(PictureDbTest, AFileThatIsNotAPictureDatabaseIsNamedAndKept) {
    auto writeFile = [&](const std::string& bytes) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    };
    // Header bytes that inspect reports as an Access (Jet) database, followed by filler.
    const std::string jet = std::string("\0\1\0\0Standard Jet DB\0", 20) + std::string(2000, '\7');
    writeFile(jet);
    PictureDb::Inspection seen = db.inspect();
    EXPECT_EQ(seen.kind, PictureDb::FileKind::Foreign);
    EXPECT_THAT(seen.reason, HasSubstr("Access (Jet) database"));
    EXPECT_THAT(FailureOf([&] { db.rangesById(); }), HasSubstr("not a picture database"));
    EXPECT_THAT(FailureOf([&] { db.replaceAll({}); }), HasSubstr("not a picture database"));
    // Without the overwrite flag, create refuses a foreign file and its bytes stay identical;
    // create(true) replaces it.
    EXPECT_THAT(FailureOf([&] { db.create(false); }), HasSubstr("it was left as it is"));
    EXPECT_EQ(test::ReadAll(file), jet);
    db.create(true);
    EXPECT_EQ(db.inspect().kind, PictureDb::FileKind::Pictures);

    writeFile("");
    EXPECT_EQ(db.inspect().reason, "the file is empty");
    writeFile(std::string(3000, 'x'));
    EXPECT_EQ(db.inspect().reason, "it is not an SQLite database");

    // The file is removed first so the other program makes a fresh SQLite file holding only
    // another table.
    std::filesystem::remove(file);
    otherProgram("CREATE TABLE other (x)");
    EXPECT_EQ(db.inspect().reason, "it has no table tItemPicture");
    // The missing-table check comes before any line, so even an empty document fails.
    EXPECT_THAT(FailureOf([&] {
                    DocumentItems none;
                    FillPictures(dbName(), none, cache);
                }),
                HasSubstr("it has no table tItemPicture"));
}

TEST_F(PictureDbTest, ADamagedFileIsAnErrorUntilReCreated) {
    db.create(false);
    db.replaceAll({R("a", "b", {}, {}, "p")});
    {
        // The stream is closed at the end of the block, so the damage is on disk before the next
        // read.
        std::fstream damage(file, std::ios::in | std::ios::out | std::ios::binary);
        damage.seekp(4096); // the table's first page
        damage << std::string(4096, '\xff');
    }
    std::string failure = FailureOf([&] { db.rangesById(); });
    EXPECT_THAT(failure, HasSubstr("Cannot read the picture database " + file.string()));
    EXPECT_THAT(failure, HasSubstr("malformed"));
    EXPECT_THAT(db.inspect().reason, HasSubstr("it is damaged"));
    // A damaged file is refused like a foreign one until create(true) replaces it with an empty
    // database.
    EXPECT_THAT(FailureOf([&] { db.create(false); }), HasSubstr("it was left as it is"));
    db.create(true);
    EXPECT_TRUE(db.rangesById().empty());
}

} // namespace
} // namespace dovrel
