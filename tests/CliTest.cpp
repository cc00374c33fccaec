#include "RunCli.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace dovrel {
namespace {

using test::RunCli;

// Folder names that code page 1255 cannot hold reach the files as they are.
TEST(CliTest, ShowAndPrintWorkInFoldersOfAnyName) {
    test::TempDir temp;
    std::filesystem::path company = temp.path() / "Документы" / "demo";
    std::filesystem::create_directories(company.parent_path());
    std::filesystem::copy(DOVREL_DEMO_DIR, company);
    std::filesystem::path pages = temp.path() / "Временные";
    std::filesystem::create_directories(pages);

    auto shown = RunCli({"show", company.string(), "--type", "21", "--start", "2"});
    EXPECT_EQ(shown.code, 0) << shown.err;
    EXPECT_NE(shown.out.find("(21)"), std::string::npos) << shown.out;

    test::ScopedEnv tmp("TMPDIR", pages.string());
    auto printed = RunCli({"print", company.string(), "--type", "21", "--start", "2"});
    ASSERT_EQ(printed.code, 0) << printed.err;
    std::string page = printed.out.substr(0, printed.out.find('\n'));
    EXPECT_EQ(page.rfind(pages.string(), 0), 0u) << page;
    EXPECT_TRUE(std::filesystem::is_regular_file(page)) << page;

    // The picture settings keep such folders as file URLs: the database is
    // found there, and the page's pictures and logo point into them.
    test::ScopedEnv home("XDG_CONFIG_HOME", temp.str());
    std::string pictures = (temp.path() / "Картинки").string() + "/";
    std::filesystem::create_directories(pictures);
    ASSERT_EQ(RunCli({"pictures", "--db", pictures, "init"}).code, 0);
    ASSERT_EQ(
        RunCli({"pictures", "--db", pictures, "add", "", "תתתתתתתתתתתת", "", "999", "a.png"}).code,
        0);
    for (const char* key : {"DBPath", "PicPath"})
        ASSERT_EQ(RunCli({"settings", "set", key, pictures}).code, 0);
    ASSERT_EQ(RunCli({"settings", "set", "LogoFile", pictures + "логотип.png"}).code, 0);
    std::string url = "file://" + temp.str() + "/%D0%9A%D0%B0%D1%80%D1%82%D0%B8%D0%BD%D0%BA%D0%B8/";
    EXPECT_EQ(RunCli({"settings", "get", "PicPath"}).out, url + "\n");
    auto withPictures =
        RunCli({"print", company.string(), "--type", "21", "--start", "2", "--drawings"});
    ASSERT_EQ(withPictures.code, 0) << withPictures.err;
    std::string html = test::ReadAll(withPictures.out.substr(0, withPictures.out.find('\n')));
    EXPECT_NE(html.find("<img src='" + url + "a.png'"), std::string::npos) << html;
    EXPECT_NE(html.find("<img src='" + url + "%D0%BB"), std::string::npos) << html;

    // A value that is no path and that the code page cannot hold is refused, not
    // stored with question marks.
    auto refused = RunCli({"settings", "set", "CompTitle", "Компания"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("code page 1255 lacks"), std::string::npos) << refused.err;
    EXPECT_EQ(RunCli({"settings", "get", "CompTitle"}).code, 3);
}

// The host keeps its settings in the user's store: what one host saves, the
// next one loads.
TEST(CliTest, HostSettingsSurviveFromOneHostToTheNext) {
    test::TempDir config;
    test::ScopedEnv home("XDG_CONFIG_HOME", config.str());
    auto lastState = [](const std::string& requests) {
        auto [code, out, err] = RunCli({"host"}, requests + "\n[\"state\"]\n");
        EXPECT_EQ(code, 0) << err;
        std::string line, last;
        for (std::istringstream lines(out); std::getline(lines, line);)
            last = line;
        return nlohmann::json::parse(last)["state"];
    };
    // The controls the settings fill, as the last state shows them.
    auto shown = [&](const std::string& requests) {
        nlohmann::json controls = lastState(requests)["controls"];
        return nlohmann::json({controls["txtCompPath"], controls["cmbDocType"],
                               controls["txtTitle"], controls["CmbDocLang"], controls["cmbRules"]});
    };
    EXPECT_EQ(shown(R"(["set", "txtTitle", "כותרת"]
                       ["set", "cmbRules", 2]
                       ["click", "cmdSaveDef"])"),
              nlohmann::json({"c:\\comp02", 1, "כותרת", 1, 2}));
    EXPECT_EQ(shown(""), nlohmann::json({"c:\\comp02", 1, "כותרת", 1, 2}));
    nlohmann::json numbered = lastState(R"(["new", {"SettingID": "3"}])");
    EXPECT_EQ(nlohmann::json({numbered["AppName"], numbered["controls"]["txtTitle"]}),
              nlohmann::json({"Dovrel3", ""}));
}

} // namespace
} // namespace dovrel
