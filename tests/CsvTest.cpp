// The CSV files of `dovrel export` and `dovrel pictures export`, as a
// spreadsheet and Python's csv module read them: a text that a spreadsheet
// would take for a formula keeps a leading apostrophe, numbers stay numbers,
// and `pictures import` gives back the very texts that were exported.

#include "RunCli.h"
#include "TestCompany.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

namespace dovrel {
namespace {

using nlohmann::json;
using test::RunCli;

// The records of a CSV file as Python's csv module reads them.
std::vector<std::vector<std::string>> ReadByPython(const std::string& file) {
    auto result = test::RunProgram(
        "python3", {"-c",
                    "import csv, json, sys\n"
                    "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                    "    print(json.dumps(list(csv.reader(f))))\n",
                    file});
    EXPECT_EQ(result.code, 0) << result.err;
    return json::parse(result.out);
}

// The first data row of an export, by its column names.
std::map<std::string, std::string> FirstRow(const std::string& file) {
    auto records = ReadByPython(file);
    std::map<std::string, std::string> row;
    if (records.size() < 2)
        return row;
    for (size_t i = 0; i < records[0].size(); ++i)
        row[records[0][i]] = records[1].at(i);
    return row;
}

TEST(CsvTest, TextsThatStartAFormulaKeepAnApostropheAndNumbersStayNumbers) {
    // The texts as stored, and the cells a spreadsheet must get for them.
    const std::map<std::string, std::pair<json, std::string>> texts = {
        {"customer", {"=HYPERLINK(\"http://x.y\",\"z\")", "'=HYPERLINK(\"http://x.y\",\"z\")"}},
        {"reference", {"-12", "'-12"}},
        {"account", {"@A1", "'@A1"}},
        {"address1", {{{"hex", "09 41"}}, "'\tA"}},
        {"address2", {{{"hex", "0D 42 2C"}}, "'\rB,"}},
        {"remark1", {"'quoted", "''quoted"}},
        {"remark2", {"+1", "'+1"}},
        {"remark3", {"plain = text", "plain = text"}}};
    json document = {
        {"type", 20},
        {"remarks", json::array()},
        {"lines", {{{"key", "=K"}, {"description", "-minus"}, {"price", -5}, {"quantity", 1}}}}};
    for (const auto& [field, text] : texts) {
        if (field.starts_with("remark"))
            document["remarks"].push_back(text.first);
        else
            document[field] = text.first;
    }
    test::TestCompany company(json{{"documents", {document}}}.dump());
    test::TempDir out;
    std::string guarded = (out.path() / "guarded.csv").string();
    std::string raw = (out.path() / "raw.csv").string();
    ASSERT_EQ(
        RunCli({"export", company.path().string(), "--format", "csv", "--output", guarded}).code,
        0);
    ASSERT_EQ(
        RunCli({"export", company.path().string(), "--format", "csv", "--csv-raw", "--output", raw})
            .code,
        0);
    auto row = FirstRow(guarded);
    auto rawRow = FirstRow(raw);
    for (const auto& [field, text] : texts) {
        EXPECT_EQ(row[field], text.second) << field;
        std::string asStored = text.first.is_string() ? text.first.get<std::string>() : "";
        if (!asStored.empty()) {
            EXPECT_EQ(rawRow[field], asStored) << field;
        }
    }
    EXPECT_EQ(rawRow["address1"], "\tA");
    EXPECT_EQ(row["key"], "'=K");
    EXPECT_EQ(row["description"], "'-minus");
    EXPECT_EQ(rawRow["key"], "=K");
    // Amounts are numbers, negative ones too; and so are the type and record.
    EXPECT_EQ(row["price"], "-5.0");
    EXPECT_EQ(row["total"], "-5.0");
    EXPECT_EQ(row["totalBeforeDiscount"], "-5.0");
    EXPECT_EQ(row["record"], "2");
}

TEST(CsvTest, PictureRangesGoOutGuardedAndComeBackAsTheyWere) {
    test::TempDir dir;
    test::ScopedEnv config{"XDG_CONFIG_HOME", (dir.path() / "config").string()};
    auto pictures = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"pictures", "--db", dir.str()});
        return RunCli(args);
    };
    ASSERT_EQ(pictures({"init"}).code, 0);
    ASSERT_EQ(pictures({"add", "=A", "=Z", "@1", "@2", "+p.jpg"}).code, 0);
    ASSERT_EQ(pictures({"add", "B", "C", "'q.jpg"}).code, 0);
    std::string before = pictures({"list", "--json"}).out;

    std::string csv = (dir.path() / "ranges.csv").string();
    ASSERT_EQ(pictures({"export", csv}).code, 0);
    auto records = ReadByPython(csv);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1], (std::vector<std::string>{"'=A", "'=Z", "'@1", "'@2", "'+p.jpg"}));
    EXPECT_EQ(records[2], (std::vector<std::string>{"B", "C", "", "", "''q.jpg"}));

    ASSERT_EQ(pictures({"import", csv}).code, 0);
    EXPECT_EQ(pictures({"list", "--json"}).out, before);

    ASSERT_EQ(pictures({"export", "--csv-raw", csv}).code, 0);
    records = ReadByPython(csv);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1], (std::vector<std::string>{"=A", "=Z", "@1", "@2", "+p.jpg"}));
    EXPECT_EQ(records[2][4], "'q.jpg");
}

} // namespace
} // namespace dovrel
