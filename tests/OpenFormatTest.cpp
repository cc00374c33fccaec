// `dovrel open-format` read back by a reader of its own, written from the
// record tables of the Tax Authority's open format instructions (version
// 1.31, sections 3.1, 3.2, 4.1 to 4.4), over the demo company's description.

#include "RunCli.h"
#include "app/export/StoredZip.h"
#include "platform/SafeFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace dovrel {
namespace {

using nlohmann::json;
using test::RunCli;
using test::TempDir;
using testing::HasSubstr;

namespace fs = std::filesystem;

// A field: its number, first and last column (from 1), and kind: X
// alphanumeric, 9 numeric, S an amount (a sign, then digits).
struct FieldSpec {
    // Column numbers are 1-based and inclusive, so a field's width is last - first + 1; in the
    // A000 table, 1002 at columns 10 to 24 is 15 wide.
    int number, first, last;
    char kind;
};

// Each table lists its fields in column order with no gap, which ReadRecords checks, and the last
// entry's last column is the record's full length.
const std::map<std::string, std::vector<FieldSpec>> kTables = {
    {"A000",
     {{1000, 1, 4, 'X'},     {1001, 5, 9, 'X'},     {1002, 10, 24, '9'},   {1003, 25, 33, '9'},
      {1004, 34, 48, '9'},   {1005, 49, 56, 'X'},   {1006, 57, 64, '9'},   {1007, 65, 84, 'X'},
      {1008, 85, 104, 'X'},  {1009, 105, 113, '9'}, {1010, 114, 133, 'X'}, {1011, 134, 134, '9'},
      {1012, 135, 184, 'X'}, {1013, 185, 185, '9'}, {1014, 186, 186, '9'}, {1015, 187, 195, '9'},
      {1016, 196, 204, '9'}, {1017, 205, 214, 'X'}, {1018, 215, 264, 'X'}, {1019, 265, 314, 'X'},
      {1020, 315, 324, 'X'}, {1021, 325, 354, 'X'}, {1022, 355, 362, 'X'}, {1023, 363, 366, '9'},
      {1024, 367, 374, '9'}, {1025, 375, 382, '9'}, {1026, 383, 390, '9'}, {1027, 391, 394, '9'},
      {1028, 395, 395, '9'}, {1029, 396, 396, '9'}, {1030, 397, 416, 'X'}, {1032, 417, 419, 'X'},
      {1034, 420, 420, '9'}, {1035, 421, 466, 'X'}}},
    {"A100",
     {{1100, 1, 4, 'X'},
      {1101, 5, 13, '9'},
      {1102, 14, 22, '9'},
      {1103, 23, 37, '9'},
      {1104, 38, 45, 'X'},
      {1105, 46, 95, 'X'}}},
    {"Z900",
     {{1150, 1, 4, 'X'},
      {1151, 5, 13, '9'},
      {1152, 14, 22, '9'},
      {1153, 23, 37, '9'},
      {1154, 38, 45, 'X'},
      {1155, 46, 60, '9'},
      {1156, 61, 110, 'X'}}},
    {"C100",
     {{1200, 1, 4, 'X'},     {1201, 5, 13, '9'},    {1202, 14, 22, '9'},   {1203, 23, 25, '9'},
      {1204, 26, 45, 'X'},   {1205, 46, 53, '9'},   {1206, 54, 57, '9'},   {1207, 58, 107, 'X'},
      {1208, 108, 157, 'X'}, {1209, 158, 167, 'X'}, {1210, 168, 197, 'X'}, {1211, 198, 205, 'X'},
      {1212, 206, 235, 'X'}, {1213, 236, 237, 'X'}, {1214, 238, 252, 'X'}, {1215, 253, 261, '9'},
      {1216, 262, 269, '9'}, {1217, 270, 284, 'S'}, {1218, 285, 287, 'X'}, {1219, 288, 302, 'S'},
      {1220, 303, 317, 'S'}, {1221, 318, 332, 'S'}, {1222, 333, 347, 'S'}, {1223, 348, 362, 'S'},
      {1224, 363, 374, 'S'}, {1225, 375, 389, 'X'}, {1226, 390, 399, 'X'}, {1228, 400, 400, 'X'},
      {1230, 401, 408, '9'}, {1231, 409, 415, 'X'}, {1233, 416, 424, 'X'}, {1234, 425, 431, '9'},
      {1235, 432, 444, 'X'}}},
    {"D110",
     {{1250, 1, 4, 'X'},     {1251, 5, 13, '9'},    {1252, 14, 22, '9'},   {1253, 23, 25, '9'},
      {1254, 26, 45, 'X'},   {1255, 46, 49, '9'},   {1256, 50, 52, '9'},   {1257, 53, 72, 'X'},
      {1258, 73, 73, '9'},   {1259, 74, 93, 'X'},   {1260, 94, 123, 'X'},  {1261, 124, 173, 'X'},
      {1262, 174, 203, 'X'}, {1263, 204, 223, 'X'}, {1264, 224, 240, 'S'}, {1265, 241, 255, 'S'},
      {1266, 256, 270, 'S'}, {1267, 271, 285, 'S'}, {1268, 286, 289, '9'}, {1270, 290, 296, 'X'},
      {1272, 297, 304, '9'}, {1273, 305, 311, '9'}, {1274, 312, 318, 'X'}, {1275, 319, 339, 'X'}}},
    // The summary records of INI.TXT (section 3.2), keyed by the code they count.
    {"SUMMARY", {{1050, 1, 4, 'X'}, {1051, 5, 19, '9'}}},
};

// ISO-8859-8 (its chart): ASCII, the Hebrew letters at 0xE0 to 0xFA; the rest
// is not expected in these files.
std::string FromIso8859_8(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c >= 0xE0 && c <= 0xFA) {
            // The Hebrew letters run contiguously from U+05D0, and each one takes two UTF-8 bytes:
            // 0xE0 gives U+05D0, then 0xC0 | 0x17 = 0xD7 and 0x80 | 0x10 = 0x90.
            char32_t u = 0x05D0 + (c - 0xE0);
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            // Any other high byte fails the test but is skipped, so the rest of the text is still
            // decoded.
            ADD_FAILURE() << "unexpected byte " << int(c);
        }
    }
    return out;
}

struct Record {
    std::string code;
    std::map<int, std::string> f; // raw field bytes by number
    // Decodes a field and drops trailing space padding; for an all-space field find_last_not_of
    // gives npos, npos + 1 wraps to 0, and the result is "".
    std::string text(int field) const {
        std::string value = FromIso8859_8(f.at(field));
        return value.erase(value.find_last_not_of(' ') + 1);
    }
    // Zero-padded digits parse as their value, so "000000042" gives 42; stoll throws on a field
    // with no leading digits.
    int64_t number(int field) const { return std::stoll(f.at(field)); }
};

// The records of a file: each ended by CR LF, of its table's exact length,
// every numeric field digits only and every amount a sign and digits.
std::vector<Record> ReadRecords(const std::string& bytes, bool ini) {
    std::vector<Record> records;
    size_t at = 0;
    // Every record, the last one included, must end in CR LF; a missing terminator fails and stops
    // reading.
    while (at < bytes.size()) {
        size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "a record without CR LF at " << at;
            break;
        }
        std::string line = bytes.substr(at, end - at);
        at = end + 2;
        Record record{line.substr(0, 4), {}};
        // In INI.TXT only the first record has a table of its own; every other record there is a
        // summary with a four-character code and a count.
        bool summary = ini && record.code != "A000";
        auto table = kTables.find(summary ? "SUMMARY" : record.code);
        if (table == kTables.end()) {
            ADD_FAILURE() << "unknown record " << record.code;
            continue;
        }
        // The record must be exactly as long as its table's last column, so A000 is 466 bytes and
        // Z900 110.
        EXPECT_EQ(static_cast<int>(line.size()), table->second.back().last) << record.code;
        int next = 1;
        for (const FieldSpec& spec : table->second) {
            // Checks the table itself: each field must start right after the previous one ends,
            // starting at column 1.
            EXPECT_EQ(spec.first, next) << "the table leaves a gap before " << spec.number;
            next = spec.last + 1;
            // A short line stops field parsing here, after its length already failed above, so
            // later fields are absent and an at() on them throws.
            if (static_cast<int>(line.size()) < spec.last)
                break;
            std::string value = line.substr(spec.first - 1, spec.last - spec.first + 1);
            // For an amount the sign is the first byte and only the rest must be digits, so
            // "+000000000001234" passes.
            std::string digits = spec.kind == 'S' ? value.substr(1) : value;
            if (spec.kind == 'S') {
                EXPECT_TRUE(value[0] == '+' || value[0] == '-') << spec.number << ": " << value;
            }
            if (spec.kind != 'X') {
                EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos)
                    << record.code << ' ' << spec.number << ": " << value;
            }
            record.f[spec.number] = value;
        }
        records.push_back(std::move(record));
    }
    return records;
}

uint32_t BitwiseCrc(const std::string& bytes) {
    // The bit-by-bit reflected CRC-32 that zip uses, with initial value and final inversion of all
    // ones; the mask 0u - (crc & 1) is all ones only when the low bit is set.
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// Reads a little-endian unsigned value of the given byte count at the offset; bytes 0x34 0x12 give
// 0x1234.
uint32_t Le(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
}

// The one stored entry of the archive, its name and CRC checked; Python's
// zipfile must read it as well.
std::string Unzip(const fs::path& zip) {
    std::string b = test::ReadAll(zip);
    // Searches backwards for the end-of-central-directory record; its entry count is at offset 10
    // and the central directory offset at 16.
    size_t end = b.rfind(std::string("PK\x05\x06", 4));
    EXPECT_NE(end, std::string::npos);
    if (end == std::string::npos)
        return {};
    EXPECT_EQ(Le(b, end + 10, 2), 1u); // one entry
    size_t central = Le(b, end + 16, 4);
    EXPECT_EQ(b.substr(central, 4), std::string("PK\x01\x02", 4));
    // In the central header the CRC is at offset 16, the uncompressed size at 24, the name length
    // at 28, the local header offset at 42, and the name starts at 46.
    uint32_t crc = Le(b, central + 16, 4), size = Le(b, central + 24, 4);
    EXPECT_EQ(Le(b, central + 10, 2), 0u); // stored
    EXPECT_EQ(b.substr(central + 46, Le(b, central + 28, 2)), "BKMVDATA.TXT");
    size_t local = Le(b, central + 42, 4);
    // The data follows the 30-byte local header plus its own name and extra field lengths, which
    // may differ from the central header's.
    size_t data = local + 30 + Le(b, local + 26, 2) + Le(b, local + 28, 2);
    std::string text = b.substr(data, size);
    EXPECT_EQ(BitwiseCrc(text), crc);
    // Python's testzip returns None when every entry's CRC checks out, so the script exits 0 on
    // success; the path is single-quoted for the shell.
    std::string check = "python3 -c \"import sys,zipfile; z=zipfile.ZipFile(sys.argv[1]); "
                        "sys.exit(z.testzip() is not None)\" '" +
                        zip.string() + "'";
    EXPECT_EQ(std::system(check.c_str()), 0);
    return text;
}

struct Made {
    int code = -1;
    std::string out, err;
    fs::path folder;
    std::vector<Record> ini, data;
};

Made MakeFiles(const fs::path& company, const fs::path& out, std::vector<std::string> more = {},
               const std::string& now = "2026-12-07T09:05") {
    std::vector<std::string> args{"open-format", company.string(), "--vat-id", "123456782",
                                  "--out",       out.string(),     "--now",    now};
    args.insert(args.end(), more.begin(), more.end());
    auto [code, stdOut, err] = RunCli(args);
    Made made{code, stdOut, err, {}, {}, {}};
    // Exit 4 means some documents were left out but the files were still written, so they are read
    // like a full success; any other failure returns just the code and output.
    if (code != 0 && code != 4)
        return made;
    // The command prints the folder it made as the first line of its standard output.
    made.folder = stdOut.substr(0, stdOut.find('\n'));
    made.ini = ReadRecords(test::ReadAll(made.folder / "INI.TXT"), true);
    made.data = ReadRecords(Unzip(made.folder / "BKMVDATA.zip"), false);
    return made;
}

// What the three files must agree on, whatever the company.
void CheckAgreement(const Made& made) {
    ASSERT_GE(made.data.size(), 2u);
    ASSERT_GE(made.ini.size(), 3u);
    const Record& a000 = made.ini[0];
    const Record& a100 = made.data.front();
    const Record& z900 = made.data.back();
    ASSERT_EQ(std::tuple(a000.code, a100.code, z900.code), std::tuple("A000", "A100", "Z900"));
    // The record count in A000 field 1002 and in Z900 field 1155 is every record of BKMVDATA.TXT,
    // A100 and Z900 included.
    auto total = static_cast<int64_t>(made.data.size());
    EXPECT_EQ(std::tuple(a000.number(1002), z900.number(1155)), std::tuple(total, total));
    // The primary id, fifteen digits, and the format's version in all three.
    EXPECT_EQ(std::tuple(a100.f.at(1103), z900.f.at(1153)),
              std::tuple(a000.f.at(1004), a000.f.at(1004)));
    // A leading zero would leave the fifteen-digit id with fewer significant digits.
    EXPECT_NE(a000.f.at(1004)[0], '0');
    EXPECT_EQ(std::tuple(a000.text(1005), a100.text(1104), z900.text(1154)),
              std::tuple("&OF1.31&", "&OF1.31&", "&OF1.31&"));
    EXPECT_EQ(std::tuple(a000.number(1011), a000.number(1029), a000.number(1028)),
              std::tuple(2, 1, 0));
    std::map<std::string, int64_t> counts;
    for (size_t i = 0; i < made.data.size(); ++i) {
        const Record& r = made.data[i];
        ++counts[r.code];
        // Any record that is not A100, Z900 or C100 is read with the D110 numbers, so base + 1 is
        // its running number and base + 2 the VAT id.
        int base = r.code == "A100"   ? 1100
                   : r.code == "Z900" ? 1150
                   : r.code == "C100" ? 1200
                                      : 1250;
        // Running numbers count every record of the data file from 1, in file order.
        EXPECT_EQ(r.number(base + 1), static_cast<int64_t>(i + 1)) << r.code;
        EXPECT_EQ(r.f.at(base + 2), "123456782");
    }
    std::map<std::string, int64_t> summaries;
    // The INI.TXT summaries, which skip A000, must give exactly one count per code in the data
    // file, A100 and Z900 included.
    for (size_t i = 1; i < made.ini.size(); ++i)
        summaries[made.ini[i].text(1050)] = made.ini[i].number(1051);
    EXPECT_EQ(summaries, counts);
    // Every D110 follows its C100 and shares its link, type and number.
    const Record* header = nullptr;
    // A D110 is checked against the nearest C100 before it, so D110 records must follow their
    // document's header with no other C100 in between.
    for (const Record& r : made.data) {
        if (r.code == "C100")
            header = &r;
        if (r.code != "D110")
            continue;
        ASSERT_NE(header, nullptr);
        for (auto [line, head] : {std::pair{1273, 1234}, {1253, 1203}, {1254, 1204}, {1272, 1230}})
            EXPECT_EQ(r.f.at(line), header->f.at(head)) << line;
    }
}

int64_t Cents(double value) {
    // Rounds to the nearest cent; 59.0 * 4 + 124.0 * 2 = 484 gives 48400.
    return std::llround(value * 100);
}

int64_t Signed(const Record& r, int field) {
    // Strips the sign byte and negates on '-', so "-000000000001234" gives -1234.
    int64_t value = std::stoll(r.f.at(field).substr(1));
    return r.f.at(field)[0] == '-' ? -value : value;
}

// The first n characters of UTF-8 text.
std::string FirstChars(const std::string& utf8, size_t n) {
    size_t at = 0;
    // Counts one character per lead byte and skips UTF-8 continuation bytes (10xxxxxx), so a cut
    // never splits a letter; for "אב" and n = 1 it keeps the first 2 bytes.
    for (size_t chars = 0; at < utf8.size() && chars < n; ++chars)
        do
            ++at;
        while (at < utf8.size() && (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80);
    return utf8.substr(0, at);
}

// The format's document type of each stock type, as the issue gives them.
const std::map<int, int> kExpectedType = {
    {1, 305},  {2, 320},  {3, 345},  {4, 310},  {5, 330},  {6, 305},  {7, 700},  {9, 810},
    {10, 900}, {12, 830}, {14, 800}, {15, 840}, {19, 820}, {20, 200}, {21, 205}, {22, 210},
    {23, 600}, {30, 100}, {31, 100}, {32, 100}, {33, 340}, {34, 500}, {35, 500}};

void CheckDocument(const json& doc, const Record& c100, const std::vector<const Record*>& lines) {
    std::string ref = doc["reference"];
    for (auto [field, key] :
         {std::pair{1207, "customer"}, {1208, "address1"}, {1210, "address2"}, {1225, "account"}})
        EXPECT_EQ(c100.text(field), doc.value(key, "")) << ref;
    std::string date = doc["date"];
    // Turns "YYYY-MM-DD" into "YYYYMMDD"; both C100 date fields must hold that document date.
    std::string ymd = date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2);
    EXPECT_EQ(c100.f.at(1230) + c100.f.at(1205), ymd + ymd);
    double sum = 0;
    // The lines the viewer shows: not "#", and of the document's own type.
    std::vector<size_t> shown;
    // A line is written only if its key is not "#" and its docType, when given, equals the
    // document's type; the others must produce no D110.
    for (size_t i = 0; i < doc["lines"].size(); ++i)
        if (doc["lines"][i].value("key", "") != "#" &&
            doc["lines"][i].value("docType", doc["type"].get<int>()) == doc["type"])
            shown.push_back(i);
    ASSERT_EQ(lines.size(), shown.size()) << ref;
    // A document without vatPercent is checked at 17, so field 1268 must then be 1700.
    double vat = doc.value("vatPercent", 17.0);
    for (size_t k = 0; k < lines.size(); ++k) {
        size_t i = shown[k];
        const json& line = doc["lines"][i];
        const Record& d = *lines[k];
        // The line number is the line's position in the full JSON list, so skipped lines leave
        // gaps in the numbering.
        EXPECT_EQ(d.number(1255), static_cast<int64_t>(i + 1));
        EXPECT_EQ(d.text(1260), FirstChars(line.value("description", ""), 30)) << ref;
        // A line keyed "*" is written with zero quantity and zero total, so its price fields are
        // not checked.
        if (line.value("key", "") == "*") {
            EXPECT_EQ(std::pair(Signed(d, 1264), Signed(d, 1267)), std::pair(0L, 0L));
            continue;
        }
        EXPECT_EQ(d.text(1259) + "|" + d.text(1263), line.value("key", "") + "|יחידה");
        // The unit price in shekels is the price times the rate, which defaults to 1, so 10 at
        // rate 4 gives 40.
        double q = line.value("quantity", 0.0),
               shekels = line.value("price", 0.0) * line.value("rate", 1.0);
        double total = shekels * q * (100 - line.value("discount", 0.0)) / 100;
        sum += total;
        // Quantity carries four decimals: 2.5 gives 25000.
        EXPECT_EQ(Signed(d, 1264), std::llround(q * 10000)) << ref;
        EXPECT_NEAR(Signed(d, 1265), Cents(shekels), 1) << ref;
        // The line discount is written as total minus gross, so a 10% discount on a 100 gross
        // gives -1000 cents; one cent of slack covers rounding.
        EXPECT_NEAR(Signed(d, 1266), Cents(total) - Cents(shekels * q), 1) << ref;
        EXPECT_NEAR(Signed(d, 1267), Cents(total), 1) << ref;
        EXPECT_EQ(d.number(1268), std::llround(vat * 100)) << ref;
    }
    // The document discount applies to the sum of the lines: a sum of 100 with 10% off gives 90,
    // then 17% VAT gives 15.30 and 105.30 with VAT.
    double after = sum * (100 - doc.value("discountPercent", 0.0)) / 100;
    EXPECT_NEAR(Signed(c100, 1219), Cents(sum), 1) << ref;
    EXPECT_NEAR(Signed(c100, 1220), Cents(after) - Cents(sum), 1) << ref;
    EXPECT_NEAR(Signed(c100, 1221), Cents(after), 1) << ref;
    EXPECT_NEAR(Signed(c100, 1222), Cents(after * vat / 100), 1) << ref;
    EXPECT_NEAR(Signed(c100, 1223), Cents(after * (100 + vat) / 100), 1) << ref;
}

TEST(OpenFormatTest, TheDemoCompanyComesOutWholeAndAgrees) {
    json demo = json::parse(test::ReadAll(fs::path(DOVREL_SOURCE_DIR) / "samples/demo.json"));
    TempDir out;
    Made made = MakeFiles(DOVREL_DEMO_DIR, out.path());
    ASSERT_EQ(made.code, 0) << made.err;
    // The folder is the first 8 digits of the VAT id, a dot and the two-digit year, then month,
    // day, hour and minute of --now: 2026-12-07T09:05 gives 12345678.26/12070905.
    EXPECT_EQ(made.folder, out.path() / "OPENFRMT/12345678.26/12070905");
    CheckAgreement(made);

    // Keys are document type and reference; each C100 starts its vector and its D110s are
    // appended, which relies on the lines following their header.
    std::map<std::pair<int, std::string>, std::vector<const Record*>> written; // C100, D110s
    for (const Record& r : made.data) {
        if (r.code == "C100")
            written[{static_cast<int>(r.number(1203)), r.text(1204)}] = {&r};
        else if (r.code == "D110")
            written[{static_cast<int>(r.number(1253)), r.text(1254)}].push_back(&r);
    }
    std::map<int, int> perType;
    int leftOut = 0;
    // These start values sort after and before any "YYYY-MM-DD" date, so plain string min and max
    // find the earliest and latest dates.
    std::string first = "9999", last = "0000";
    for (const json& doc : demo["documents"]) {
        // Entries with no type are not documents and are neither counted nor expected in the
        // output.
        if (!doc.contains("type"))
            continue;
        auto type = kExpectedType.find(doc["type"]);
        if (type == kExpectedType.end()) {
            ++leftOut;
            continue;
        }
        ++perType[type->second];
        first = std::min<std::string>(first, doc["date"]);
        last = std::max<std::string>(last, doc["date"]);
        auto found = written.find({type->second, doc["reference"]});
        ASSERT_NE(found, written.end()) << doc["reference"];
        std::vector<const Record*> lines(found->second.begin() + 1, found->second.end());
        CheckDocument(doc, *found->second[0], lines);
        // One demo document is checked for its currency code and its foreign-currency total, 48400
        // cents.
        if (doc["type"] == 6 && doc["reference"] == "16") {
            EXPECT_EQ(found->second[0]->text(1218), "EUR");
            EXPECT_EQ(Signed(*found->second[0], 1217), Cents(59.0 * 4 + 124.0 * 2));
        }
    }
    int expected = 0;
    for (const auto& [type, count] : perType)
        expected += count;
    // Every written document must be one expected from the demo, so no extra document slips into
    // the data file.
    EXPECT_EQ(static_cast<int>(written.size()), expected); // and nothing else
    const Record& a000 = made.ini[0];
    EXPECT_EQ(a000.text(1018), demo["company"]["title"]);
    EXPECT_EQ(a000.f.at(1024), first.substr(0, 4) + first.substr(5, 2) + first.substr(8, 2));
    EXPECT_EQ(a000.f.at(1025), last.substr(0, 4) + last.substr(5, 2) + last.substr(8, 2));
    // The run's date and time come from --now, not from the clock.
    EXPECT_EQ(a000.f.at(1026) + a000.f.at(1027), "202612070905");

    // The report: every type of the table with its count, and those left out.
    for (const auto& [type, count] : perType)
        EXPECT_THAT(made.out, testing::ContainsRegex(std::to_string(type) + " +" +
                                                     std::to_string(count) + " "));
    // A type may appear in the report with a count of 0 and an amount of 0.00.
    EXPECT_THAT(made.out, testing::ContainsRegex("410 +0 +0.00"));
    EXPECT_THAT(made.out, HasSubstr("no type in the open format (job instructions, quotations): " +
                                    std::to_string(leftOut)));
}

// The folder of section 2.2, the next minute for a second run in the same
// minute (across a year's end too), a new primary id each run; a wrong VAT id
// writes nothing.
TEST(OpenFormatTest, FoldersTakeTheNextMinuteAndAWrongVatIdWritesNothing) {
    test::TestCompany company(
        json{{"documents", {test::Doc(1, "7", "Ami", {test::Line("A", "x")})}}}.dump());
    TempDir out;
    // Both runs use the same minute, so the second must move to the next one; at 23:59 on the last
    // day that crosses into the next year's folder.
    Made one = MakeFiles(company.path(), out.path(), {}, "2026-12-31T23:59");
    Made two = MakeFiles(company.path(), out.path(), {}, "2026-12-31T23:59");
    ASSERT_EQ(one.code, 0) << one.err;
    ASSERT_EQ(two.code, 0) << two.err;
    EXPECT_EQ(one.folder, out.path() / "OPENFRMT/12345678.26/12312359");
    EXPECT_EQ(two.folder, out.path() / "OPENFRMT/12345678.27/01010000");
    EXPECT_EQ(two.ini[0].f.at(1026) + two.ini[0].f.at(1027), "202701010000");
    // Each run gets a primary id of its own even within one minute.
    EXPECT_NE(one.ini[0].f.at(1004), two.ini[0].f.at(1004));
    EXPECT_TRUE(fs::exists(one.folder / "INI.TXT"));
    CheckAgreement(two);
    // An output folder not there yet is made.
    Made made = MakeFiles(company.path(), out.path() / "new" / "folder", {}, "2026-12-31T23:59");
    ASSERT_EQ(made.code, 0) << made.err;
    EXPECT_EQ(made.folder, out.path() / "new/folder/OPENFRMT/12345678.26/12312359");

    TempDir empty;
    // Each id is refused with exit 2; these runs give no --now, and the empty folder shows nothing
    // at all was written.
    for (std::string id : {"123456789", "12345678", "12345678a", "000000000"}) {
        auto [code, stdOut, err] =
            RunCli({"open-format", company.path().string(), "--vat-id", id, "--out", empty.str()});
        EXPECT_EQ(code, 2) << id;
        EXPECT_THAT(err, HasSubstr("Not a VAT id")) << id;
    }
    EXPECT_TRUE(fs::is_empty(empty.path()));
}

// A range cuts by the document's date and is what INI.TXT gives; a character
// ISO-8859-8 lacks becomes "?" and is counted.
TEST(OpenFormatTest, ARangeCutsByDateAndLackingCharactersAreCounted) {
    json documents = json::array();
    for (int month = 1; month <= 4; ++month) {
        json doc = test::Doc(20, std::to_string(month), "לקוח", {test::Line("A", "תיאור")});
        // Documents dated the 10th of months 1 to 4; the range below keeps only months 2 and 3.
        doc["date"] = "2024-0" + std::to_string(month) + "-10";
        documents.push_back(doc);
    }
    documents[1]["customer"] = {{"hex", "41 A4 42 C8"}}; // the shekel sign, a vowel point
    test::TestCompany company(json{{"documents", documents}}.dump());
    TempDir out;
    Made made = MakeFiles(company.path(), out.path(),
                          {"--from-date", "01/02/2024", "--to-date", "31/03/2024"});
    ASSERT_EQ(made.code, 0) << made.err;
    CheckAgreement(made);
    std::vector<std::string> refs;
    for (const Record& r : made.data)
        if (r.code == "C100")
            refs.push_back(r.text(1204));
    EXPECT_EQ(refs, (std::vector<std::string>{"2", "3"}));
    EXPECT_EQ(made.ini[0].f.at(1024) + made.ini[0].f.at(1025), "2024020120240331");
    // data[1] is the first C100, after A100; the two characters ISO-8859-8 lacks each become "?",
    // giving the count of 2 below.
    EXPECT_EQ(made.data[1].text(1207), "A?B?");
    EXPECT_EQ(made.data[3].text(1207), "לקוח");
    EXPECT_THAT(made.out, HasSubstr("(not in ISO-8859-8): 2"));
    EXPECT_THAT(made.out, testing::ContainsRegex("200 +2 "));
}

// A damaged document, one whose amount is too wide for its field and one
// whose date is no day of the calendar are named and left out; the rest goes
// on (exit 4).
TEST(OpenFormatTest, DamagedDocumentsAreNamedAndLeftOut) {
    // The bytes given here replace the second document's price, and that document is named as a
    // failure.
    json nan = {{"hex", "00 00 00 00 00 00 F8 7F"}};
    json documents = {test::Doc(1, "1", "a", {test::Line("A", "x", 10, 1)}),
                      test::Doc(1, "2", "b", {test::Line("B", "y", 10, 1)}),
                      test::Doc(1, "3", "c", {test::Line("C", "z", 1e13, 1)}),
                      test::Doc(40, "4", "d", {test::Line("D", "q", 10, 1)}),
                      test::Doc(1, "5", "e", {test::Line("E", "r", 10, 1)})};
    documents[1]["lines"][0]["price"] = nan;
    // Month 13 and day 40 make the fifth document's date no real day.
    documents[4]["date"] = {{"year", 124}, {"month", 13}, {"day", 40}};
    test::TestCompany company(json{{"documents", documents}}.dump());
    TempDir out;
    Made made = MakeFiles(company.path(), out.path());
    ASSERT_EQ(made.code, 4) << made.err;
    EXPECT_THAT(made.err, HasSubstr("IMV.FIX record 5, reference 2 (type 1)"));
    EXPECT_THAT(made.err, HasSubstr("IMV.FIX record 8, reference 3 (type 1): The amount"));
    EXPECT_THAT(made.err, HasSubstr("reference 5 (type 1): its date is not a day of the calendar"));
    CheckAgreement(made);
    // Only the first document remains: the type 40 document has no format type, so it is left out
    // by type rather than named as damaged.
    ASSERT_EQ(made.data.size(), 4u); // A100, the first document's C100 and D110, Z900
    EXPECT_EQ(made.data[1].text(1204), "1");
    EXPECT_THAT(made.out, HasSubstr("value too wide for its field: 3"));
    EXPECT_THAT(made.out, HasSubstr("(by type 40: 1)"));
}

// The files go only where they may: never through a link planted in the
// folders, never to a .FIX name, and a report that is a link is replaced, not
// followed. A failure leaves no folder of the run behind.
TEST(OpenFormatTest, AnOutputThatCannotBeWrittenIsRefused) {
    test::TestCompany company(
        json{{"documents", {test::Doc(1, "7", "Ami", {test::Line("A", "x")})}}}.dump());
    TempDir out, elsewhere;
    auto run = [&](std::vector<std::string> more) {
        std::vector<std::string> args{"open-format", company.path().string(),
                                      "--vat-id",    "123456782",
                                      "--now",       "2026-05-01T10:00"};
        args.insert(args.end(), more.begin(), more.end());
        return RunCli(args);
    };
    std::ofstream(out.path() / "a-file") << "kept";
    // An --out that names a regular file is refused with exit 1 and the file is left unchanged.
    auto notFolder = run({"--out", (out.path() / "a-file").string()});
    EXPECT_EQ(notFolder.code, 1);
    EXPECT_THAT(notFolder.err, HasSubstr("a-file"));
    EXPECT_EQ(test::ReadAll(out.path() / "a-file"), "kept");
    // A link planted where the OPENFRMT folder would go must be refused, not followed, so the
    // linked directory stays empty.
    fs::create_directory_symlink(elsewhere.path(), out.path() / "OPENFRMT");
    auto linked = run({"--out", out.str()});
    EXPECT_EQ(linked.code, 1);
    EXPECT_THAT(linked.err, HasSubstr("it is a link"));
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
    fs::remove(out.path() / "OPENFRMT");

    // A report name ending in .FIX is refused, and the run's OPENFRMT folder is not left behind.
    auto fix = run({"--out", out.str(), "--report", (out.path() / "r.FIX").string()});
    EXPECT_NE(fix.code, 0);
    EXPECT_THAT(fix.err, HasSubstr("accounting system's files"));
    EXPECT_FALSE(fs::exists(out.path() / "OPENFRMT"));

    std::ofstream(elsewhere.path() / "kept.htm") << "kept";
    // The report path is a link to another file: the run must replace the link with a new file and
    // leave its target unchanged.
    fs::create_symlink(elsewhere.path() / "kept.htm", out.path() / "report.htm");
    auto report = run({"--out", out.str(), "--report", (out.path() / "report.htm").string()});
    ASSERT_EQ(report.code, 0) << report.err;
    EXPECT_EQ(test::ReadAll(elsewhere.path() / "kept.htm"), "kept");
    EXPECT_FALSE(fs::is_symlink(out.path() / "report.htm"));
    std::string page = test::ReadAll(out.path() / "report.htm");
    EXPECT_THAT(page, HasSubstr("ביצוע ממשק פתוח הסתיים בהצלחה"));
    EXPECT_THAT(page, HasSubstr("<td>305</td><td>חשבונית-מס</td><td class='n'>1</td>"));
}

// The archive in pieces, with zip64 sizes when it may reach 4 GiB, read by
// Python's zipfile; a file never committed leaves nothing behind.
TEST(OpenFormatTest, ArchivesReadBackAndUncommittedFilesVanish) {
    TempDir dir;
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "record " + std::to_string(i) + "\r\n";
    // A 1 MiB bound and a 5 GiB bound: the second may exceed 4 GiB, which calls for zip64 sizes,
    // while both archives must read back the same.
    for (uint64_t bound : {uint64_t{1} << 20, uint64_t{5} << 30}) {
        fs::path path = dir.path() / ("a" + std::to_string(bound) + ".zip");
        AtomicFile file(Path(path.string()), "a test archive");
        StoredZip zip(file, "BKMVDATA.TXT", bound, {2026, 12, 7, 9, 5});
        // Appending in two pieces cut at 777 bytes checks that the CRC and size add up across
        // appends.
        zip.append(text.substr(0, 777));
        zip.append(text.substr(777));
        zip.finish();
        file.commit();
        // Python checks that the entry's content equals the text file and that its timestamp is
        // 2026-12-07 09:05:00; any mismatch makes it exit nonzero.
        std::string check =
            "python3 -c \"import sys,zipfile; z=zipfile.ZipFile(sys.argv[1]); "
            "i=z.infolist()[0]; sys.exit(z.read(i) != open(sys.argv[2],'rb').read() "
            "or i.date_time != (2026,12,7,9,5,0))\" '" +
            path.string() + "' '" + (dir.path() / "text").string() + "'";
        std::ofstream(dir.path() / "text", std::ios::binary) << text;
        EXPECT_EQ(std::system(check.c_str()), 0) << bound;
        EXPECT_EQ(Crc32(text), BitwiseCrc(text));
    }
    {
        // Written but never committed: once this AtomicFile goes out of scope its path must not
        // exist.
        AtomicFile file(Path((dir.path() / "never.zip").string()), "a test archive");
        file.write("half");
    }
    EXPECT_FALSE(fs::exists(dir.path() / "never.zip"));
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path()))
        ++files;
    // Three entries also mean no leftover temporary files from the atomic writes.
    EXPECT_EQ(files, 3u); // the two archives and the text
}

} // namespace
} // namespace dovrel
