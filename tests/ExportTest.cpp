// `dovrel export` against the description the demo company is written from:
// every text of it must come back as it was typed, in both formats.

#include "RunCli.h"
#include "app/export/ExportWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace dovrel {
namespace {

using nlohmann::json;
using test::RunCli;
using testing::HasSubstr;

const std::string kBom = "\xEF\xBB\xBF";

// RFC 4180 records: quoted cells may hold commas, doubled quotes and line ends.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        std::string& cell = rows.back().back();
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                cell += text[++i];
            else if (c == '"')
                quoted = false;
            else
                cell += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().emplace_back();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            rows.emplace_back(1);
        } else {
            cell += c;
        }
    }
    rows.pop_back(); // after the last CR LF
    return rows;
}

// Numbers go out as the shortest digits that read back as the same double,
// and numbers and texts are laid out and escaped as the JSON library does it
// (`show --json` reads the record back and writes it indented); what is not
// a number is null in JSON and an empty cell in CSV, which has the same texts.
TEST(ExportTest, NumbersAndTextsReadBackAsTheyWereInBothFormats) {
    Document d;
    d.customer.reading = "\xF9\xEC\xE5\xED \"a\" b\\c, \x80";
    d.address1.reading = std::string("\x01\t\n\r\x7F\x1F", 6) + std::string(1, '\0');
    d.discountPercent = std::numeric_limits<double>::quiet_NaN();
    d.vatPercent = -0.0;
    // Amounts of 10^13 and more are not rounded to agorot: all as stored.
    d.totals = {0.1 + 0.2, 1e15, 0.25, -2.5e-7, 123456789012345.0};
    ExportWriter writer;
    std::string line, csv;
    writer.appendJson(d, line);
    writer.appendCsv(d, csv);
    auto record = nlohmann::ordered_json::parse(line);
    EXPECT_EQ(record.dump() + "\n", line);
    EXPECT_TRUE(record["discountPercent"].is_null());
    EXPECT_TRUE(std::signbit(record["vatPercent"].get<double>()));
    std::vector<double> totals;
    std::vector<std::string> texts = {"", record["vatPercent"].dump()};
    for (const auto& [key, value] : record["totals"].items()) {
        totals.push_back(value);
        texts.push_back(value.dump());
    }
    EXPECT_EQ(totals, (std::vector<double>{0.1 + 0.2, 1e15, 0.25, -2.5e-7, 123456789012345.0}));
    std::vector<std::string> cells = ParseCsv(csv).at(0);
    EXPECT_EQ(std::vector<std::string>(cells.begin() + 14, cells.begin() + 21), texts);
    EXPECT_EQ(cells[7], record["customer"]);
    EXPECT_EQ(cells[8], record["address1"]);
}

json Demo() {
    return json::parse(test::ReadAll(std::string(DOVREL_SOURCE_DIR) + "/samples/demo.json"));
}

// The lines a description's document shows: not the hidden ones ("#") nor
// those of another document type.
std::vector<json> ShownLines(const json& document) {
    std::vector<json> lines;
    for (const json& line : document["lines"])
        if (line["key"] != "#" && line.value("docType", document["type"]) == document["type"])
            lines.push_back(line);
    return lines;
}

TEST(ExportTest, TheDemoComesBackAsItsDescriptionHasItInBothFormats) {
    auto [code, out, err] = RunCli({"export", DOVREL_DEMO_DIR});
    ASSERT_EQ(code, 0) << err;
    EXPECT_THAT(err, HasSubstr("exported 67 documents"));
    std::map<std::pair<int, std::string>, json> exported;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        json record = json::parse(line);
        exported[{record["type"], record["reference"]}] = record;
    }

    test::TempDir dir;
    std::string csvPath = (dir.path() / "demo.csv").string();
    auto csvRun = RunCli({"export", DOVREL_DEMO_DIR, "--format", "csv", "--output", csvPath});
    ASSERT_EQ(csvRun.code, 0) << csvRun.err;
    std::string csv = test::ReadAll(csvPath);
    ASSERT_EQ(csv.substr(0, 3), kBom);
    auto rows = ParseCsv(csv.substr(3));
    ASSERT_FALSE(rows.empty());
    std::map<std::string, size_t> column;
    for (size_t i = 0; i < rows[0].size(); ++i)
        column[rows[0][i]] = i;
    std::map<std::pair<std::string, std::string>, std::vector<std::vector<std::string>>> csvDocs;
    for (size_t r = 1; r < rows.size(); ++r) {
        ASSERT_EQ(rows[r].size(), rows[0].size()) << "row " << r;
        csvDocs[{rows[r][column["type"]], rows[r][column["reference"]]}].push_back(rows[r]);
    }

    json demo = Demo();
    std::vector<std::string> companyCurrencies = demo["company"]["currencies"];
    size_t documents = 0;
    for (const json& want : demo["documents"]) {
        if (!want.contains("type"))
            continue;
        ++documents;
        std::string where =
            std::to_string(int(want["type"])) + "/" + want["reference"].get<std::string>();
        const json& got = exported[{want["type"], want["reference"]}];
        ASSERT_TRUE(got.is_object()) << where;
        const auto& csvRows = csvDocs[{std::to_string(int(want["type"])), want["reference"]}];
        ASSERT_FALSE(csvRows.empty()) << where;
        for (const char* field : {"account", "customer", "address1", "address2"}) {
            EXPECT_EQ(got[field], want.value(field, "")) << where << " " << field;
            EXPECT_EQ(csvRows[0][column[field]], want.value(field, "")) << where << " " << field;
        }
        std::vector<std::string> remarks = want.value("remarks", std::vector<std::string>());
        remarks.resize(3);
        EXPECT_EQ(got["remarks"], json(remarks)) << where;
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(csvRows[0][column["remark" + std::to_string(i + 1)]], remarks[i]) << where;
        EXPECT_EQ(got["date"], want["date"]) << where;

        std::vector<json> shown = ShownLines(want);
        ASSERT_EQ(got["lines"].size(), shown.size()) << where;
        ASSERT_EQ(csvRows.size(), std::max<size_t>(shown.size(), 1)) << where;
        for (size_t i = 0; i < shown.size(); ++i) {
            const json& line = got["lines"][i];
            for (const char* field : {"key", "description", "details"}) {
                EXPECT_EQ(line[field], shown[i].value(field, "")) << where << " " << field;
                EXPECT_EQ(csvRows[i][column[field]], shown[i].value(field, "")) << where;
            }
            int currency = shown[i].value("currency", 21);
            if (shown[i]["key"] != "*" && currency >= 10 && currency <= 18) {
                EXPECT_EQ(line["currency"]["name"], companyCurrencies.at(size_t(currency - 10)));
            }
        }
    }
    EXPECT_EQ(exported.size(), documents);
}

TEST(ExportTest, ChoosesTypesAndDatesAndShowJsonIsOneRecord) {
    auto [code, out, err] = RunCli({"export", DOVREL_DEMO_DIR, "--type", "20", "--type", "החזרה",
                                    "--from-date", "01/01/2024", "--to-date", "20/01/2025"});
    ASSERT_EQ(code, 0) << err;
    std::vector<std::string> references;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        references.push_back(json::parse(line)["reference"]);
    // Delivery notes and returns of 2024 up to the day, in the order of the file.
    EXPECT_EQ(references, (std::vector<std::string>{"532", "4104", "4105"}));

    auto shown = RunCli({"show", DOVREL_DEMO_DIR, "--type", "20", "--start", "2", "--json"});
    auto first = RunCli({"export", DOVREL_DEMO_DIR, "--type", "20", "--to-date", "16/01/2023"});
    ASSERT_EQ(shown.code, 0) << shown.err;
    EXPECT_EQ(json::parse(shown.out), json::parse(first.out));

    EXPECT_EQ(RunCli({"export", DOVREL_DEMO_DIR, "--from-date", "31/02/2024"}).code, 2);
    EXPECT_EQ(RunCli({"export", DOVREL_DEMO_DIR, "--format", "xml"}).code, 2);
}

// A document of more than 40 lines is taken whole. A damaged one is named by
// file, record and reference and left out, and never costs the documents
// after it; an impossible date goes out as null; worked-out amounts are in
// agorot; what was left out shows in the exit code.
TEST(ExportTest, DamagedAndUnusualDocuments) {
    json many = json::array();
    for (int i = 0; i < 41; ++i)
        many.push_back({{"key", "K"}, {"price", 1}, {"quantity", 1}});
    json runsOn = {{"reference", "4"}, {"lineCount", 250}, {"lines", {{{"key", "A"}}}}};
    json documents = {
        {{"reference", "1"}, {"lines", {{{"key", "A"}, {"price", 1}}}}},
        {{"reference", "2"}, {"lines", many}},
        {{"reference", "3"}, {"lines", {{{"key", "B"}, {"price", {{"hex", "000000000000F87F"}}}}}}},
        runsOn,
        {{"reference", "5"}, {"date", {{"year", 124}, {"month", 13}, {"day", 40}}}},
        {{"reference", "6"}, {"totalBeforeDiscount", 602.4}, {"vatPercent", 17}},
        {{"reference", "7"}, {"lineCount", 3}, {"lines", {{{"key", "C"}}}}}};
    test::TestCompany company(json{{"documents", documents}}.dump());
    std::string dir = company.path().string();
    auto [code, out, err] = RunCli({"export", dir});
    EXPECT_EQ(code, 4) << err;
    std::map<std::string, json> got;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        got[json::parse(line)["reference"]] = json::parse(line);
    EXPECT_EQ(got.size(), 4u);
    EXPECT_EQ(got["2"]["lines"].size(), 41u);
    EXPECT_TRUE(got["5"]["date"].is_null());
    EXPECT_THAT(out, HasSubstr("\"beforeVat\":602.4,\"vat\":102.41,"));
    for (const char* named :
         {"ISHP.FIX record 48, reference 3 (type 20): Overflow",
          "record 51, reference 4 (type 20): Its line count (250) runs into the header of another "
          "document at record 54",
          "record 54, reference 5 (type 20): its date is not a day of the calendar; written as "
          "null",
          "record 58, reference 7 (type 20): It is cut short by the end of the file",
          "exported 4 documents, 42 lines; skipped 3 damaged"})
        EXPECT_THAT(err, HasSubstr(named));
    auto csv = RunCli({"export", dir, "--format", "csv", "--no-bom", "--type", "20"});
    auto rows = ParseCsv(csv.out);
    ASSERT_EQ(rows.size(), 1u + 1 + 41 + 1 + 1);
    EXPECT_EQ(rows[43][5], "");        // the date of "5"
    EXPECT_EQ(rows[44][18], "102.41"); // the VAT of "6"
    auto shown = RunCli({"show", dir, "--start", "5", "--json"});
    ASSERT_EQ(shown.code, 0) << shown.err;
    EXPECT_EQ(json::parse(shown.out)["lines"].size(), 41u);

    // A date range passes over a date that is no day; month 13 of 2024 is
    // not a day of 2025.
    auto dated = RunCli({"export", dir, "--from-date", "01/02/2025"});
    EXPECT_EQ(dated.code, 4);
    EXPECT_EQ(dated.out, "");
    EXPECT_THAT(dated.err,
                HasSubstr("reference 5 (type 20): Its date (day 40, month 13, year 2024)"));
    EXPECT_EQ(RunCli({"export", dir, "--from-date", "02/01/2025", "--to-date", "01/01/2025"}).code,
              3);
    // Nothing found writes nothing: a file named for the export keeps what it held.
    test::TempDir folder;
    std::ofstream(folder.path() / "kept.jsonl") << "kept";
    std::string kept = (folder.path() / "kept.jsonl").string();
    EXPECT_EQ(
        RunCli({"export", DOVREL_DEMO_DIR, "--from-date", "01/01/2030", "--output", kept}).code, 3);
    EXPECT_EQ(test::ReadAll(kept), "kept");

    std::filesystem::remove(company.file("IBD.FIX"));
    auto some = RunCli({"export", dir, "--type", "20", "--type", "40"});
    EXPECT_EQ(some.code, 4);
    EXPECT_THAT(some.err, HasSubstr("the company has no IBD.FIX"));
    EXPECT_EQ(RunCli({"export", dir, "--type", "40", "--output", kept}).code, 3);
    EXPECT_EQ(test::ReadAll(kept), "kept");
}

// Noise over one document of the demo costs that document only: every other
// delivery note comes out as from the intact file.
TEST(ExportTest, NoiseInTheMiddleOfAFileCostsOnlyTheDocumentItHits) {
    test::TempDir dir;
    test::CopyDemoWithNoise(dir.path() / "demo");
    auto intact = RunCli({"export", DOVREL_DEMO_DIR, "--type", "20"});
    auto damaged = RunCli({"export", (dir.path() / "demo").string(), "--type", "20"});
    EXPECT_EQ(damaged.code, 4);
    EXPECT_THAT(damaged.err, HasSubstr("ISHP.FIX record 16, reference "));
    EXPECT_THAT(damaged.err, HasSubstr("runs into the header of another document at record 21"));
    std::vector<json> want, got;
    std::istringstream wanted(intact.out), gotten(damaged.out);
    for (std::string line; std::getline(wanted, line);)
        if (json::parse(line)["record"] != 16)
            want.push_back(json::parse(line));
    for (std::string line; std::getline(gotten, line);)
        got.push_back(json::parse(line));
    EXPECT_EQ(want.size(), 4u);
    EXPECT_EQ(got, want);
}

// The other lists people read: an account's texts and the company names.
TEST(ExportTest, AccountsAndCompaniesComeInReadingOrder) {
    json demo = Demo();
    for (const json& account : demo["accounts"]) {
        auto [code, out, err] = RunCli({"account", DOVREL_DEMO_DIR, account["key"], "--json"});
        ASSERT_EQ(code, 0) << err;
        json got = json::parse(out);
        for (const char* field : {"phone", "details", "district"})
            EXPECT_EQ(got[field], account[field]) << account["key"] << " " << field;
    }
    test::TempDir main;
    std::filesystem::copy(DOVREL_DEMO_DIR, main.path() / "demo");
    auto [code, out, err] = RunCli({"companies", main.str(), "--json"});
    ASSERT_EQ(code, 0) << err;
    EXPECT_EQ(json::parse(out)[0]["name"], demo["company"]["name"]);
}

} // namespace
} // namespace dovrel
