// `dovrel companies` and `dovrel account`: the chooser's list and the account
// window's texts on the command line.
#include "app/cli/CompaniesCommand.h"
#include "app/cli/AccountCommand.h"

#include "RunCli.h"
#include "TestCompany.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace dovrel {
namespace {

using nlohmann::json;

// The listing's output, then what it wrote to the error stream.
std::pair<std::string, std::string> Companies(const std::string& dir, bool asJson) {
    // The listing writes to two separate streams, so a test can tell the list apart from the "none
    // found" message.
    std::ostringstream out, errors;
    int code = CompaniesCommand({dir, asJson}).run(out, errors);
    // Exit code 0 when nothing was written to the error stream, 3 otherwise, so every call also
    // checks that the code and the message agree.
    EXPECT_EQ(code, errors.str().empty() ? 0 : 3); // 3: none found
    return {out.str(), errors.str()};
}

std::string Account(const std::string& dir, const std::string& key, bool asJson) {
    std::ostringstream out;
    int code = AccountCommand({dir, key, asJson}).run(out);
    // The account command has no error stream: a key that is not found shows up as the empty-word
    // placeholder in the output, and the exit code must then be 3.
    EXPECT_EQ(code, out.str().find("ריק") == std::string::npos ? 0 : 3); // 3: not found
    return out.str();
}

json Listed(const std::string& name, const std::string& path) {
    return {{"name", name}, {"path", path}};
}

TEST(CompaniesCommandTest, ListsNamedCompaniesInTheChoosersOrder) {
    // Three company folders: two with names and one whose name is only spaces, which must be left
    // out of the list.
    test::TempDir main;
    sample::WriteCompany(R"({"company": {"name": "בית"}})", main.path() / "b");
    sample::WriteCompany(R"({"company": {"name": "אלף"}})", main.path() / "a with space");
    sample::WriteCompany(R"({"company": {"name": "   "}})", main.path() / "blank");
    std::string dir = main.str();
    // Text form is one line per company, name then tab then path. The path is printed as is, space
    // included, and the "a with space" company comes before "b".
    EXPECT_EQ(Companies(dir, false).first, "אלף\t" + dir + "/a with space\nבית\t" + dir + "/b\n");
    // A trailing slash on the folder must not change the paths listed, so there is no doubled
    // slash.
    EXPECT_EQ(json::parse(Companies(dir + "/", true).first),
              json::array({Listed("אלף", dir + "/a with space"), Listed("בית", dir + "/b")}));

    // Listing the blank company's own folder finds nothing: the output is empty and the message
    // goes to the error stream.
    auto [none, err] = Companies(dir + "/blank", false);
    EXPECT_EQ(none, "");
    EXPECT_NE(err.find("No companies found"), std::string::npos);
    // JSON form still prints a valid empty array, so the output can be parsed whatever was found.
    EXPECT_EQ(Companies(dir + "/blank", true).first, "[]\n");
    std::ostringstream out;
    // A folder that does not exist, or an empty argument, throws Error instead of returning an
    // exit code.
    EXPECT_THROW(CompaniesCommand({dir + "/missing", false}).run(out, out), Error);
    EXPECT_THROW(CompaniesCommand({"", false}).run(out, out), Error);
}

// Folders the Hebrew code page cannot name (Cyrillic) are listed and used
// under their own names, the private page folder under such a TMPDIR too.
TEST(CompaniesCommandTest, FoldersOfAnyNameWork) {
    test::TempDir main;
    std::filesystem::path folder = main.path() / "Документы", pages = main.path() / "Временные";
    std::filesystem::create_directories(pages);
    // Settings and the private page folder are kept under the temporary folder, away from the
    // user's own.
    test::ScopedEnv config("XDG_CONFIG_HOME", (main.path() / "config").string());
    test::ScopedEnv tmp("TMPDIR", pages.string());
    nlohmann::json company = {{"company", {{"name", "אלף"}}},
                              {"documents", {test::Doc(20, "7", "A"), test::Doc(21, "8", "B")}}};
    std::string dir = (folder / "Компания").string();
    sample::WriteCompany(company.dump(), dir);
    // Document types 20 and 21 exist, so "(21)" in the output shows that the type filter picked
    // the second document.
    test::CliResult shown = test::RunCli({"show", dir, "--type", "21"});
    EXPECT_EQ(shown.code, 0) << shown.err;
    EXPECT_NE(shown.out.find("(21)"), std::string::npos) << shown.out;
    std::string page = (folder / "page.htm").string();
    // With --out the page goes to the given path, and that path is the only output.
    test::CliResult printed = test::RunCli({"print", dir, "--out", page, "--no-open"});
    EXPECT_EQ(printed.out, page + "\n") << printed.err;
    // Without --out the page is written into TMPDIR, and its path is the first output line.
    printed = test::RunCli({"print", dir, "--type", "21"});
    ASSERT_EQ(printed.code, 0) << printed.err;
    page = printed.out.substr(0, printed.out.find('\n'));
    // rfind at position 0 tests whether the page path starts with the Cyrillic TMPDIR.
    EXPECT_EQ(page.rfind(pages.string(), 0), 0u) << page;
    EXPECT_TRUE(std::filesystem::is_regular_file(page)) << page;
    test::CliResult listed = test::RunCli({"companies", folder.string(), "--json"});
    EXPECT_EQ(json::parse(listed.out), json::array({Listed("אלף", dir)})) << listed.err;
    // Runs "pictures --db folder" followed by the given arguments.
    auto pictures = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"pictures", "--db", folder.string()});
        return test::RunCli(args);
    };
    EXPECT_EQ(pictures({"init"}).code, 0);
    EXPECT_EQ(pictures({"add", "1", "2", "p.jpg"}).out, "Added range 1\n");
    // init creates Dovrel.def in the Cyrillic database folder.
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
    // The demo company is copied so that printing never writes into the shared demo folder.
    std::filesystem::copy(DOVREL_DEMO_DIR, company);
    std::string pictures = (temp.path() / "Картинки").string() + "/";
    std::filesystem::create_directories(pictures);
    using test::RunCli;
    ASSERT_EQ(RunCli({"pictures", "--db", pictures, "init"}).code, 0);
    ASSERT_EQ(
        RunCli({"pictures", "--db", pictures, "add", "", "תתתתתתתתתתתת", "", "999", "a.png"}).code,
        0);
    // DBPath and PicPath both point at the Cyrillic folder; LogoFile points at a file inside it.
    for (const char* key : {"DBPath", "PicPath"})
        ASSERT_EQ(RunCli({"settings", "set", key, pictures}).code, 0);
    ASSERT_EQ(RunCli({"settings", "set", "LogoFile", pictures + "логотип.png"}).code, 0);
    // The stored form is a file URL with the folder name percent-encoded as UTF-8.
    std::string url = "file://" + temp.str() + "/%D0%9A%D0%B0%D1%80%D1%82%D0%B8%D0%BD%D0%BA%D0%B8/";
    EXPECT_EQ(RunCli({"settings", "get", "PicPath"}).out, url + "\n");
    std::string page = (temp.path() / "page.htm").string();
    auto printed = RunCli({"print", company.string(), "--type", "21", "--start", "2", "--drawings",
                           "--out", page, "--no-open"});
    ASSERT_EQ(printed.code, 0) << printed.err;
    std::string html = test::ReadAll(page);
    // The picture added to the database is linked through the stored URL.
    EXPECT_NE(html.find("<img src='" + url + "a.png'"), std::string::npos) << html;
    // The logo's link begins with the URL and then its own percent-encoded Cyrillic name.
    EXPECT_NE(html.find("<img src='" + url + "%D0%BB"), std::string::npos) << html;

    // CompTitle is plain text, not a path, so it cannot be kept as a URL. Code page 1255 cannot
    // hold it, so the command exits with 1.
    auto refused = RunCli({"settings", "set", "CompTitle", "Компания"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("code page 1255 lacks"), std::string::npos) << refused.err;
    // Exit code 3 shows that nothing was stored for CompTitle.
    EXPECT_EQ(RunCli({"settings", "get", "CompTitle"}).code, 3);
}

TEST(CompaniesCommandTest, ShowsAnAccountOrEmptyWords) {
    test::TestCompany company(R"({"accounts": [
        {"key": "AB12", "phone": "03-1234567", "district": "מרכז", "details": "לקוח"}]})");
    std::string dir = company.path().string();
    // The key is matched after trimming and regardless of case. Fields print as phone, details and
    // district, each under its Hebrew label.
    EXPECT_EQ(Account(dir, " ab12 ", false), "טלפונים: 03-1234567\nפרטים: לקוח\nשכונה: מרכז\n");
    // An unknown key still prints every field, with found false and the placeholder in each.
    EXPECT_EQ(json::parse(Account(dir, "nope", true)),
              json::parse(R"({"key": "nope", "found": false, "phone": "ריק",
                              "details": "ריק", "district": "ריק"})"));
    std::ostringstream out;
    // A blank key, or a company folder that does not exist, throws instead of printing.
    EXPECT_THROW(AccountCommand({dir, "  ", false}).run(out), Error);
    EXPECT_THROW(AccountCommand({dir + "/missing", "AB12", false}).run(out), Error);

    // The full command line, with a lower-case key, must find the same account and exit with 0.
    test::CliResult shown = test::RunCli({"account", dir, "ab12", "--json"});
    EXPECT_EQ(shown.code, 0) << shown.err;
    EXPECT_EQ(json::parse(shown.out)["phone"], "03-1234567");
}

} // namespace
} // namespace dovrel
