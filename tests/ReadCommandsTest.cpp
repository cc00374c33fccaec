// The commands that read a company and print what they find: `dovrel show`
// (with its goldens), `dovrel companies` and `dovrel account`.

#include "app/cli/AccountCommand.h"
#include "app/cli/CompaniesCommand.h"
#include "app/cli/ShowCommand.h"

#include "RunCli.h"
#include "TestCompany.h"
#include "app/session/HostSession.h"
#include "platform/Error.h"
#include "platform/Variant.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>
#include <tuple>
#include <utility>
#include <vector>

namespace dovrel {
namespace {

using nlohmann::json;
using test::RunCli;
using ::testing::ContainsRegex, ::testing::HasSubstr, ::testing::MatchesRegex, ::testing::Not;

const char* const kCompany = R"({"company": {"title": "דמו מחשבים", "currencies": ["יורו"]},
  "documents": [{"type": 20, "customer": "משה כהן", "address1": "רחוב הרצל", "address2": "חיפה",
     "reference": "1234", "remarks": ["", "הערה שנייה", ""], "date": "2024-03-15", "lines": [
       {"key": "A100", "description": "מסך", "price": 100, "quantity": 2},
       {"key": "B200", "description": "מקלדת", "currency": 10, "price": 10.5,
        "quantity": 1.5, "discount": 12.5}]},
    {"type": 20, "customer": "דנה לוי", "lines": [{"key": "C3", "price": 1, "quantity": 1}]},
    {"file": "ISHP.FIX", "filler": 30}]})";

struct Output {
    int code = -1;
    std::string out, err, progress;
};

Output Show(ShowOptions options) {
    ModuleState shared;
    std::ostringstream out, err, progress;
    ShowCommand command(std::move(options), shared);
    command.setProgress(&progress);
    int code = command.run(out, err);
    return {code, out.str(), err.str(), progress.str()};
}

// The display column where the word starts in the first line that holds it.
size_t ColumnOf(const std::string& text, const std::string& word) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (size_t at = line.find(word); at != std::string::npos)
            return ShowCommand::DisplayWidth(line.substr(0, at));
    ADD_FAILURE() << word << " is not shown";
    return std::string::npos;
}

// A decimal comma for the whole process: the German locale when it is
// installed (it reaches printf too), else a facet of our own.
struct CommaLocale {
    std::locale saved = std::locale();
    CommaLocale() {
        struct Comma : std::numpunct<char> {
            char do_decimal_point() const override { return ','; }
        };
        try {
            std::locale::global(std::locale("de_DE.UTF-8"));
        } catch (const std::runtime_error&) {
            std::locale::global(std::locale(std::locale::classic(), new Comma));
        }
        std::ostringstream probe;
        probe << 1.5;
        EXPECT_EQ(probe.str(), "1,5") << "the locale must format with a comma";
    }
    ~CommaLocale() { std::locale::global(saved); }
};

TEST(ShowCommandTest, NumbersReadWithAPointUnderAnyLocale) {
    test::TestCompany company(kCompany);
    CommaLocale comma;
    Output shown = Show({company.path().string(), 20, 2, false});
    ASSERT_EQ(shown.code, 0) << shown.err;
    EXPECT_THAT(shown.out, HasSubstr("10.50"));
    EXPECT_THAT(shown.out, ContainsRegex("\\b1\\.5\\b"));
    EXPECT_THAT(shown.out, HasSubstr("213.78"));
    Output json = Show({company.path().string(), 20, 2, true});
    EXPECT_THAT(json.out, Not(HasSubstr("1,5")));
    EXPECT_EQ(Variant(1.5).toText(), "1.5");
}

TEST(ShowCommandTest, PrintsTheFirstDocumentOfTheTypeFromTheStartRecordOrItsState) {
    test::TestCompany company(kCompany);
    std::string path = company.path().string();
    Output shown = Show({path, 20, 2, false});
    ASSERT_EQ(shown.code, 0) << shown.err;
    EXPECT_EQ(shown.err, "");
    for (const char* part : {"דמו מחשבים\n", "תעודת משלוח (20)", "משה כהן", "רחוב הרצל", "חיפה",
                             "15/03/2024", "1234", "הערה שנייה"})
        EXPECT_THAT(shown.out, HasSubstr(part));
    EXPECT_THAT(shown.out, Not(HasSubstr("דנה לוי")));
    // Columns line up on the screen although Hebrew letters take two bytes each.
    for (auto [cell, heading] :
         {std::pair{"A100", "פריט"}, {"מקלדת", "תאור"}, {"10.50", "מחיר"}, {"יורו", "מטבע"}})
        EXPECT_EQ(ColumnOf(shown.out, cell), ColumnOf(shown.out, heading)) << cell;
    EXPECT_THAT(shown.out, ContainsRegex("\nסה\"כ: +213.78\nמע\"מ: +36.34\n"
                                         "סה\"כ כולל מע\"מ: +250.12\n"));
    // The first delivery note takes records 2 to 5; from 4 on the next one shows.
    EXPECT_THAT(Show({path, 20, 4, false}).out, HasSubstr("דנה לוי"));
    // Nothing after record 9: the scan's progress shows, then the line is cleared.
    Output none = Show({path, 20, 9, false});
    EXPECT_EQ(std::tie(none.code, none.out), std::make_tuple(3, ""));
    EXPECT_THAT(none.err, HasSubstr("לא נמצא מסמך"));
    EXPECT_THAT(none.progress, MatchesRegex("\r[0-9]+%.*\r     \r"));
    EXPECT_THROW(Show({path, 8, 2, false}), Error); // no document type 8
    // (A missing folder and a start of 0: CommandRulesTest, on the command line.)
    test::TestCompany empty(R"({"company": {"title": "ריקה"}})");
    Output missing = Show({empty.path().string(), 20, 2, false});
    EXPECT_EQ(std::tie(missing.code, missing.out, missing.err),
              std::make_tuple(1, "", "dovrel: שגיאה: קבצי מסמכים לא נמצאו\n"));
    // (As JSON the output is the record `dovrel export` writes: ExportTest.)
}

// `dovrel show` and `show --json` on the demo company, compared byte for byte
// with the outputs kept in tests/golden. After an intended change of the
// output, run these with DOVREL_UPDATE_GOLDEN=1 to write the files anew,
// and look at their diff before committing it.
const std::string kGoldenDir = std::string(DOVREL_SOURCE_DIR) + "/tests/golden/";
// Where the demo company was built differs between builds; the files say this.
const std::string kDemoMark = "@DEMO@";

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Where two texts first differ, by line, for the failure message.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
    std::vector<std::string> want = Lines(expected), got = Lines(actual);
    for (size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
        std::string a = i < want.size() ? want[i] : "(no line)";
        std::string b = i < got.size() ? got[i] : "(no line)";
        if (a != b)
            return "line " + std::to_string(i + 1) + "\n  expected: " + a + "\n  actual:   " + b;
    }
    return "the line ends differ";
}

void ExpectGolden(const std::string& name, const std::vector<std::string>& args) {
    auto [code, out, err] = RunCli(args);
    ASSERT_EQ(code, 0) << err;
    EXPECT_EQ(err, "");
    std::string actual = ReplaceAll(out, DOVREL_DEMO_DIR, kDemoMark);
    std::string path = kGoldenDir + name;
    if (const char* update = std::getenv("DOVREL_UPDATE_GOLDEN"); update && *update) {
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    std::string expected = test::ReadAll(path);
    if (expected != actual)
        ADD_FAILURE() << path << " differs from the output of dovrel; first difference at "
                      << FirstDifference(expected, actual)
                      << "\n(after an intended change: DOVREL_UPDATE_GOLDEN=1 ctest -R ShowGolden)";
}

TEST(ShowGoldenTest, ShowAndShowJsonPrintTheDemoDocumentsAsBefore) {
    ExpectGolden("show-20.txt", {"show", DOVREL_DEMO_DIR, "--type", "20", "--start", "2"});
    // Its lines are in the company's own currency (code 11).
    ExpectGolden("show-35.txt", {"show", DOVREL_DEMO_DIR, "--type", "35", "--start", "2"});
    ExpectGolden("show-20.json",
                 {"show", DOVREL_DEMO_DIR, "--type", "20", "--start", "2", "--json"});
}

// `dovrel companies` and `dovrel account`: the chooser's list and the account
// window's texts on the command line.
// The listing's output, then what it wrote to the error stream.
std::pair<std::string, std::string> Companies(const std::string& dir, bool asJson) {
    std::ostringstream out, errors;
    int code = CompaniesCommand({dir, asJson}).run(out, errors);
    EXPECT_EQ(code, errors.str().empty() ? 0 : 3); // 3: none found
    return {out.str(), errors.str()};
}

std::string Account(const std::string& dir, const std::string& key, bool asJson) {
    std::ostringstream out;
    int code = AccountCommand({dir, key, asJson}).run(out);
    EXPECT_EQ(code, out.str().find("ריק") == std::string::npos ? 0 : 3); // 3: not found
    return out.str();
}

json Listed(const std::string& name, const std::string& path) {
    return {{"name", name}, {"path", path}};
}

TEST(CompaniesCommandTest, ListsNamedCompaniesInTheChoosersOrder) {
    test::TempDir main;
    sample::WriteCompany(R"({"company": {"name": "בית"}})", main.path() / "b");
    sample::WriteCompany(R"({"company": {"name": "אלף"}})", main.path() / "a with space");
    sample::WriteCompany(R"({"company": {"name": "   "}})", main.path() / "blank");
    std::string dir = main.str();
    EXPECT_EQ(Companies(dir, false).first, "אלף\t" + dir + "/a with space\nבית\t" + dir + "/b\n");
    EXPECT_EQ(json::parse(Companies(dir + "/", true).first),
              json::array({Listed("אלף", dir + "/a with space"), Listed("בית", dir + "/b")}));

    auto [none, err] = Companies(dir + "/blank", false);
    EXPECT_EQ(none, "");
    EXPECT_NE(err.find("No companies found"), std::string::npos);
    EXPECT_EQ(Companies(dir + "/blank", true).first, "[]\n");
    std::ostringstream out;
    EXPECT_THROW(CompaniesCommand({dir + "/missing", false}).run(out, out), Error);
    EXPECT_THROW(CompaniesCommand({"", false}).run(out, out), Error);
}

// Folders the Hebrew code page cannot name (Cyrillic) are listed and used
// under their own names, the private page folder under such a TMPDIR too.
TEST(CompaniesCommandTest, FoldersOfAnyNameWork) {
    test::TempDir main;
    std::filesystem::path folder = main.path() / "Документы", pages = main.path() / "Временные";
    std::filesystem::create_directories(pages);
    test::ScopedEnv config("XDG_CONFIG_HOME", (main.path() / "config").string());
    test::ScopedEnv tmp("TMPDIR", pages.string());
    nlohmann::json company = {{"company", {{"name", "אלף"}}},
                              {"documents", {test::Doc(20, "7", "A"), test::Doc(21, "8", "B")}}};
    std::string dir = (folder / "Компания").string();
    sample::WriteCompany(company.dump(), dir);
    test::CliResult shown = test::RunCli({"show", dir, "--type", "21"});
    EXPECT_EQ(shown.code, 0) << shown.err;
    EXPECT_NE(shown.out.find("(21)"), std::string::npos) << shown.out;
    std::string page = (folder / "page.htm").string();
    test::CliResult printed = test::RunCli({"print", dir, "--out", page, "--no-open"});
    EXPECT_EQ(printed.out, page + "\n") << printed.err;
    printed = test::RunCli({"print", dir, "--type", "21"});
    ASSERT_EQ(printed.code, 0) << printed.err;
    page = printed.out.substr(0, printed.out.find('\n'));
    EXPECT_EQ(page.rfind(pages.string(), 0), 0u) << page;
    EXPECT_TRUE(std::filesystem::is_regular_file(page)) << page;
    test::CliResult listed = test::RunCli({"companies", folder.string(), "--json"});
    EXPECT_EQ(json::parse(listed.out), json::array({Listed("אלף", dir)})) << listed.err;
    auto pictures = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"pictures", "--db", folder.string()});
        return test::RunCli(args);
    };
    EXPECT_EQ(pictures({"init"}).code, 0);
    EXPECT_EQ(pictures({"add", "1", "2", "p.jpg"}).out, "Added range 1\n");
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "Dovrel.def"));
}

// The picture settings keep folders of such names as file URLs: the database
// is found there, and the page's pictures and logo point into them. A value
// that is no path and that the code page cannot hold is refused, not stored
// with question marks.
TEST(CompaniesCommandTest, PictureSettingsKeepFoldersOfAnyName) {
    test::TempDir temp;
    test::ScopedEnv config("XDG_CONFIG_HOME", temp.str());
    std::filesystem::path company = temp.path() / "demo";
    std::filesystem::copy(DOVREL_DEMO_DIR, company);
    std::string pictures = (temp.path() / "Картинки").string() + "/";
    std::filesystem::create_directories(pictures);
    using test::RunCli;
    ASSERT_EQ(RunCli({"pictures", "--db", pictures, "init"}).code, 0);
    ASSERT_EQ(
        RunCli({"pictures", "--db", pictures, "add", "", "תתתתתתתתתתתת", "", "999", "a.png"}).code,
        0);
    for (const char* key : {"DBPath", "PicPath"})
        ASSERT_EQ(RunCli({"settings", "set", key, pictures}).code, 0);
    ASSERT_EQ(RunCli({"settings", "set", "LogoFile", pictures + "логотип.png"}).code, 0);
    std::string url = "file://" + temp.str() + "/%D0%9A%D0%B0%D1%80%D1%82%D0%B8%D0%BD%D0%BA%D0%B8/";
    EXPECT_EQ(RunCli({"settings", "get", "PicPath"}).out, url + "\n");
    std::string page = (temp.path() / "page.htm").string();
    auto printed = RunCli({"print", company.string(), "--type", "21", "--start", "2", "--drawings",
                           "--out", page, "--no-open"});
    ASSERT_EQ(printed.code, 0) << printed.err;
    std::string html = test::ReadAll(page);
    EXPECT_NE(html.find("<img src='" + url + "a.png'"), std::string::npos) << html;
    EXPECT_NE(html.find("<img src='" + url + "%D0%BB"), std::string::npos) << html;

    auto refused = RunCli({"settings", "set", "CompTitle", "Компания"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("code page 1255 lacks"), std::string::npos) << refused.err;
    EXPECT_EQ(RunCli({"settings", "get", "CompTitle"}).code, 3);
}

TEST(CompaniesCommandTest, ShowsAnAccountOrEmptyWords) {
    test::TestCompany company(R"({"accounts": [
        {"key": "AB12", "phone": "03-1234567", "district": "מרכז", "details": "לקוח"}]})");
    std::string dir = company.path().string();
    EXPECT_EQ(Account(dir, " ab12 ", false), "טלפונים: 03-1234567\nפרטים: לקוח\nשכונה: מרכז\n");
    EXPECT_EQ(json::parse(Account(dir, "nope", true)),
              json::parse(R"({"key": "nope", "found": false, "phone": "ריק",
                              "details": "ריק", "district": "ריק"})"));
    std::ostringstream out;
    EXPECT_THROW(AccountCommand({dir, "  ", false}).run(out), Error);
    EXPECT_THROW(AccountCommand({dir + "/missing", "AB12", false}).run(out), Error);

    test::CliResult shown = test::RunCli({"account", dir, "ab12", "--json"});
    EXPECT_EQ(shown.code, 0) << shown.err;
    EXPECT_EQ(json::parse(shown.out)["phone"], "03-1234567");
}

} // namespace
} // namespace dovrel
