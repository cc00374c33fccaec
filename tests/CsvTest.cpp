// The CSV of `dovrel export` as Python's csv module reads it: a text a
// spreadsheet would take for a formula keeps a leading apostrophe (not with
// --csv-raw), and numbers stay numbers.

#include "RunCli.h"
#include "TestCompany.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace dovrel {
namespace {

using nlohmann::json;
using test::RunCli;
using Rows = std::vector<std::vector<std::string>>;

Rows ReadByPython(const std::string& file) {
    auto result = test::RunProgram(
        "python3", {"-c",
                    "import csv, json, sys\n"
                    "print(json.dumps(list(csv.reader(open(sys.argv[1], newline='', "
                    "encoding='utf-8-sig')))))",
                    file});
    EXPECT_EQ(result.code, 0) << result.err;
    return json::parse(result.out);
}

const std::pair<size_t, std::string> kTexts[] = {
    {4, "-12"},    {6, "@A1"},      {7, "=HYPERLINK(\"http://x.y\",\"z\")"},
    {8, "\tA"},    {10, "'quoted"}, {11, "+1"},
    {12, "a = b"}, {22, "=K"}};

TEST(CsvTest, TextsThatStartAFormulaKeepAnApostropheAndNumbersStayNumbers) {
    json document = {{"customer", "=HYPERLINK(\"http://x.y\",\"z\")"},
                     {"reference", "-12"},
                     {"account", "@A1"},
                     {"address1", {{"hex", "09 41"}}},
                     {"remarks", {"'quoted", "+1", "a = b"}},
                     {"lines", {{{"key", "=K"}, {"price", -5}, {"quantity", 1}}}}};
    test::TestCompany company(json{{"documents", {document}}}.dump());
    std::string csv = (company.path() / "out.csv").string();
    for (bool raw : {false, true}) {
        std::vector<std::string> args = {
            "export", company.path().string(), "--format", "csv", "--output", csv};
        if (raw)
            args.push_back("--csv-raw");
        ASSERT_EQ(RunCli(args).code, 0);
        Rows rows = ReadByPython(csv);
        ASSERT_EQ(rows.size(), 2u);
        std::string mark = raw ? "" : "'";
        // reference, account, customer, address1, the remarks, the line's key
        for (const auto& [column, text] : kTexts)
            EXPECT_EQ(rows[1][column], (column == 12 ? "" : mark) + text) << rows[0][column];
        EXPECT_EQ(rows[1][3], "2"); // numbers stay numbers, negative ones too
        EXPECT_EQ(rows[1][32], "-5.0");
    }
}

} // namespace
} // namespace dovrel
