// `dovrel print`: one page or a run of pages of a company's documents,
// printed with the user's saved settings, as HTML or PDF.

#include "app/cli/PrintCommand.h"
#include "RunCli.h"
#include "TestCompany.h"
#include "app/cli/ChromiumPdf.h"
#include "platform/Error.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace dovrel {
namespace {

using nlohmann::json;
using test::Doc;
using test::Line;
using test::ReadAll;
using test::RunCli;
using testing::HasSubstr;
namespace fs = std::filesystem;

class PrintCommandTest : public ::testing::Test {
protected:
    // Only file names are collected, in a sorted set, so the comparison does not depend on
    // directory order.
    std::set<std::string> filesIn(const fs::path& folder) const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    test::TempDir temp;
    // XDG_CONFIG_HOME points into temp, so the settings each test saves stay in its own temporary
    // folder. temp is declared first so its path exists here.
    test::ScopedEnv config{"XDG_CONFIG_HOME", (temp.path() / "config").string()};
};
// Over many documents: --all, the page choices of one run, documents passed
// over, and PDF files made by Chromium.
using PrintRunTest = PrintCommandTest;

TEST_F(PrintCommandTest, OnePageWithTheSavedLanguageOrTheOneGiven) {
    // Two type-20 notes, 100 and 101, with a type-21 document between them.
    test::TestCompany company(nlohmann::json{
        {"documents",
         {Doc(20, "100", "A", {Line("A1", "x")}), Doc(21, "200", "B"),
          Doc(20, "101", "C")}}}.dump());
    std::string page = (temp.path() / "page.htm").string();
    auto result = RunCli({"print", company.path().string(), "--out", page, "--no-open", "--today",
                          "2026-02-03", "--start", "3"});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out, page + "\n");
    std::string text = ReadAll(page);
    // The control's default language is English; the first delivery note at
    // or after record 3 is 101 (record 3 holds the continuation of 100).
    EXPECT_NE(text.find("<Font class=TD1>02-03-2026</Font>\r\n"), std::string::npos);
    EXPECT_NE(text.find("&nbsp;101</Font>\r\n"), std::string::npos);

    // A saved language is used: Hebrew without amounts.
    ASSERT_EQ(RunCli({"settings", "set", "DocLang", "2"}).code, 0);
    ASSERT_EQ(RunCli({"print", company.path().string(), "--out", page, "--no-open"}).code, 0);
    EXPECT_NE(ReadAll(page).find("name='Sel1'"), std::string::npos);
    ASSERT_EQ(
        RunCli({"print", company.path().string(), "--out", page, "--no-open", "--lang", "0"}).code,
        0);
    EXPECT_EQ(ReadAll(page).find("name='Sel1'"), std::string::npos);
}

TEST_F(PrintCommandTest, SeveralPagesGoIntoAFolderNamedByReference) {
    // Of the five documents, four are of type 20, the default, so --count 10 gives four pages. "/"
    // becomes "_", the second "7/1" gets the suffix "-2", and the blank reference becomes
    // "document". The type-21 document is not printed.
    test::TestCompany company(nlohmann::json{
        {"documents",
         {Doc(20, "7/1", "A"), Doc(20, "7/1", "B"), Doc(20, "", "C"), Doc(21, "9", "D"),
          Doc(20, "8", "E")}}}.dump());
    fs::path folder = temp.path() / "pages";
    fs::create_directory(folder);
    auto result = RunCli({"print", company.path().string(), "--count", "10", "--out",
                          folder.string(), "--lang", "1"});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(filesIn(folder),
              (std::set<std::string>{"20-7_1-2.htm", "20-7_1.htm", "20-8.htm", "20-document.htm"}));
    EXPECT_NE(result.err.find("4 pages written"), std::string::npos);
    EXPECT_NE(ReadAll(folder / "20-8.htm").find("<TD colspan='3' align='left' class=TD1>E</TD>"),
              std::string::npos);
    // A count of one writes into the folder too, made when missing.
    fs::path one = temp.path() / "one";
    // The folder "one" does not exist yet; the command makes it.
    result = RunCli(
        {"print", company.path().string(), "--count", "1", "--out", one.string(), "--no-open"});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(filesIn(one), std::set<std::string>{"20-7_1.htm"});
}

TEST_F(PrintCommandTest, BadRequestsAreToldPlainly) {
    test::TestCompany company(nlohmann::json{{"documents", {Doc(21, "1", "A")}}}.dump());
    std::string dir = company.path().string();
    // Each bad request must exit nonzero and name the problem on stderr.
    auto expectFailure = [](const std::vector<std::string>& args, const std::string& words) {
        auto result = RunCli(args);
        EXPECT_NE(result.code, 0);
        EXPECT_NE(result.err.find(words), std::string::npos) << result.err;
    };
    // The default type is 20, and this company has none.
    expectFailure({"print", dir, "--no-open"}, "no document of type 20");
    // A count above one needs --out.
    expectFailure({"print", dir, "--type", "21", "--count", "2"}, "--out");
    expectFailure({"print", dir, "--type", "21", "--lang", "3"}, "--lang");
    // For a single page the missing parent folder is not made, so writing fails.
    expectFailure({"print", dir, "--type", "21", "--no-open", "--out",
                   (temp.path() / "missing" / "p.htm").string()},
                  "Cannot write the page");

    // PageName trims outer spaces, turns "/" into "_", and keeps inner spaces.
    EXPECT_EQ(PrintCommand::PageName(20, " a/b c "), "20-a_b c");
    // "." and the control character each become "_", while Hebrew letters are kept.
    EXPECT_EQ(PrintCommand::PageName(1, ".\x01אב"), "1-__אב");
    EXPECT_EQ(PrintCommand::PageName(7, "   "), "7-document");
    // Seven underscores follow "c": one for ":", one for the two-byte UTF-8 character as a whole,
    // and five for the remaining marks.
    EXPECT_EQ(PrintCommand::PageName(20, "a*b?c:\xC2\x9C<>|\"\\d"), "20-a_b_c_______d");
    // ParseDay accepts a leap day but needs a two-digit month.
    EXPECT_EQ(PrintCommand::ParseDay("2024-02-29").day, 29);
    EXPECT_THROW(PrintCommand::ParseDay("2024-2-29"), Error);
}

// The references of the demo's documents of a type, dated on or after a day.
std::set<std::string> DemoPages(int type, const std::string& from, const std::string& ext) {
    json demo = json::parse(ReadAll(std::string(DOVREL_SOURCE_DIR) + "/samples/demo.json"));
    std::set<std::string> names;
    // Dates are compared as text, so an empty from takes every document of the type.
    for (const json& document : demo["documents"])
        if (document.value("type", 0) == type && document["date"] >= from)
            names.insert(std::to_string(type) + "-" + document["reference"].get<std::string>() +
                         ext);
    return names;
}

TEST_F(PrintRunTest, AllDeliveryNotesOfTheDemoWithTheRunsOwnChoices) {
    fs::path folder = temp.path() / "pages";
    // --rules, --title and --no-details are choices for this run. The empty settings list that
    // follows shows they were not saved.
    auto run = RunCli({"print", DOVREL_DEMO_DIR, "--all", "--lang", "he", "--out", folder.string(),
                       "--rules", "none", "--title", "העתק", "--no-details"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(filesIn(folder), DemoPages(20, "", ".htm"));
    EXPECT_THAT(run.err, HasSubstr("5 pages written"));
    std::string page = ReadAll(folder / "20-4101.htm");
    EXPECT_THAT(page, HasSubstr("rules='none'"));
    EXPECT_THAT(page, HasSubstr(FromUtf8(Utf8("4101&nbsp;העתק"))));
    EXPECT_THAT(page, testing::Not(HasSubstr(FromUtf8(Utf8(">פרטים<")))));
    // The run's choices were for that run only.
    EXPECT_EQ(RunCli({"settings", "list"}).out, "");

    fs::path later = temp.path() / "later";
    // --from-date takes the day-first form with slashes, and --type 21 limits the run to that
    // type.
    run = RunCli({"print", DOVREL_DEMO_DIR, "--all", "--lang", "2", "--out", later.string(),
                  "--from-date", "01/01/2024", "--type", "21"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(filesIn(later), DemoPages(21, "2024-01-01", ".htm"));
}

// A document that cannot be printed is named and passed over; the pages of
// the others are written, and the exit code tells.
TEST_F(PrintRunTest, DocumentsThatCannotBePrintedArePassedOver) {
    json tooMany = json::array();
    // 41 lines, one more than the "more than 40" limit in the expected report.
    for (int i = 0; i < 41; ++i)
        tooMany.push_back(test::Line("K", "x"));
    json nan = test::Line("B", "y");
    // The price is given as raw bytes, and the run is expected to report it as Overflow.
    nan["price"] = {{"hex", "00 00 00 00 00 00 F8 7F"}};
    test::TestCompany company(
        json{{"documents",
              {test::Doc(20, "1", "A", {test::Line("A", "x")}), test::Doc(20, "2", "B", tooMany),
               test::Doc(20, "3", "C", {nan}), test::Doc(20, "4", "D")}}}
            .dump());
    fs::path folder = temp.path() / "pages";
    auto run = RunCli(
        {"print", company.path().string(), "--all", "--lang", "en", "--out", folder.string()});
    // An exit code of 4 means some documents were passed over while the rest were written.
    EXPECT_EQ(run.code, 4) << run.err;
    EXPECT_EQ(filesIn(folder), (std::set<std::string>{"20-1.htm", "20-4.htm"}));
    EXPECT_THAT(run.err,
                HasSubstr("ISHP.FIX record 5, reference 2: The document has more than 40 lines"));
    EXPECT_THAT(run.err, HasSubstr("ISHP.FIX record 48, reference 3: Overflow"));
    EXPECT_THAT(run.err, HasSubstr("2 pages written, 2 documents passed over"));

    // Noise over one delivery note of the demo costs that page only.
    test::CopyDemoWithNoise(temp.path() / "noisy");
    fs::path noisy = temp.path() / "noisy-pages";
    run = RunCli({"print", (temp.path() / "noisy").string(), "--all", "--lang", "en", "--out",
                  noisy.string()});
    EXPECT_EQ(run.code, 4) << run.err;
    std::set<std::string> pages = DemoPages(20, "", ".htm");
    pages.erase("20-4102.htm");
    EXPECT_EQ(filesIn(noisy), pages);
    EXPECT_THAT(run.err, HasSubstr("ISHP.FIX record 16, reference "));
}

// The pages of a run are the pages the control prints of the same documents,
// byte for byte, the control showing reading order: each delivery note
// printed alone gives one of them.
TEST_F(PrintRunTest, TheRunsPagesAreThoseTheControlPrints) {
    // One line carries currency, discount, details and a line number. The first note also has a
    // "*" remark line and a lower-case repeat of A100.
    json odd = test::Line("B200", "בורג", 2.5, 4);
    odd["currency"] = 10;
    odd["discount"] = 12.5;
    odd["details"] = "D1";
    odd["lineNumber"] = 5;
    json doc1 = Doc(
        20, "1", "משה כהן",
        {Line("A100", "מסמר"), {{"key", "*"}, {"description", "הערה"}}, odd, Line("a100", "שוב")});
    doc1["remarks"] = {"הערה ראשונה", "", "אחרונה"};
    doc1["discountPercent"] = 10;
    json doc2 = Doc(20, "2", "Buyer (Ltd)", {odd});
    test::TestCompany company(json{
        {"company", {{"name", "Demo"}, {"currencies", {"Euro"}}}},
        {"items", {{{"key", "A100"}, {"name", "x"}, {"category", "01"}, {"foreignName", "Nail"}}}},
        {"documents", {doc1, Doc(21, "9", "other"), doc2, Doc(20, "3", "")}}}
                                  .dump());
    // The saved ReadingOrder applies to the run and to the single prints alike.
    ASSERT_EQ(RunCli({"settings", "set", "ReadingOrder", "1"}).code, 0);
    for (std::vector<std::string> choices :
         {std::vector<std::string>{"--lang", "he", "--line-discount", "--total-fc", "--drawings"},
          {"--lang", "en", "--foreign-names", "--drawings"},
          {"--lang", "he-noprices", "--rules", "rows"}}) {
        choices.insert(choices.end(), {"--today", "2026-02-03", "--no-open", "--out"});
        // Each set's folder is named by its language value, choices[1].
        fs::path folder = temp.path() / choices[1], one = temp.path() / "one.htm";
        std::vector<std::string> run = {"print", company.path().string(), "--all"};
        run.insert(run.end(), choices.begin(), choices.end());
        run.push_back(folder.string());
        ASSERT_EQ(RunCli(run).code, 0) << choices[1];
        std::set<std::string> pages, alone;
        for (const auto& entry : fs::directory_iterator(folder))
            pages.insert(ReadAll(entry.path()));
        // The notes' headers lie at records 2, 10 and 13 (type 21 at 8).
        for (int start : {2, 3, 11}) {
            run = {"print", company.path().string(), "--start", std::to_string(start)};
            run.insert(run.end(), choices.begin(), choices.end());
            run.push_back(one.string());
            if (RunCli(run).code == 0)
                alone.insert(ReadAll(one));
        }
        EXPECT_EQ(pages.size(), 3u) << choices[1];
        // Page texts are compared as sets, so they must match byte for byte but not in file order.
        // A failed single print leaves alone smaller and fails this check.
        EXPECT_EQ(pages, alone) << choices[1];
    }
}

// The text of a PDF as poppler reads it, without spaces and direction marks:
// the Hebrew page sets some texts a character at a time.
std::string Squeezed(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ' || text[i] == '\n' || text[i] == '\f')
            continue;
        // U+200E, U+200F and U+202A to U+202E.
        if (text.compare(i, 2, "\xE2\x80") == 0 && i + 2 < text.size()) {
            auto third = static_cast<unsigned char>(text[i + 2]);
            if (third == 0x8E || third == 0x8F || (third >= 0xAA && third <= 0xAE)) {
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string Output(const std::string& command) {
    std::string text;
    // timeout bounds each tool at 60 seconds. If popen fails, or the tool prints nothing, the text
    // is empty; the exit status is not checked.
    if (FILE* pipe = popen(("timeout 60 " + command).c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}

TEST_F(PrintRunTest, PdfOfADeliveryNoteIsOneA4PageWithItsTexts) {
    bool ci = std::getenv("CI") != nullptr;
    // Under CI a missing Chromium is not skipped, so the run fails instead.
    if (!ChromiumPdf::Find() && !ci)
        GTEST_SKIP() << "chromium is not installed (scripts/install-deps --test installs it)";
    std::string pdf = (temp.path() / "note.pdf").string();
    auto run = RunCli({"print", DOVREL_DEMO_DIR, "--lang", "he", "--pdf", "--out", pdf, "--no-open",
                       "--today", "2026-01-01"},
                      "", 150);
    ASSERT_EQ(run.code, 0) << run.err;
    std::string info = Output("pdfinfo " + pdf);
    EXPECT_THAT(info, testing::ContainsRegex("Pages: +1\n"));
    EXPECT_THAT(info, HasSubstr("(A4)"));
    std::string text = Squeezed(Output("pdftotext " + pdf + " -"));
    EXPECT_THAT(text, HasSubstr("4101"));
    EXPECT_THAT(text, HasSubstr("כהןשיפוציםובניה"));

    fs::path folder = temp.path() / "english";
    // --count 2 from the start gives the demo's first two notes, 4101 and 4102.
    run = RunCli({"print", DOVREL_DEMO_DIR, "--lang", "en", "--pdf", "--count", "2", "--out",
                  folder.string()},
                 "", 150);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(filesIn(folder), (std::set<std::string>{"20-4101.pdf", "20-4102.pdf"}));
    std::string english = Output("pdftotext " + (folder / "20-4102.pdf").string() + " -");
    for (const char* label : {"Delivery Note", "Date Produced:", "Description", "Final Total:"})
        EXPECT_THAT(english, HasSubstr(label));
    EXPECT_THAT(english, HasSubstr("4102"));
}

// The totals and remarks of a long document stay on one sheet of the PDF. A
// logo 60 pixels high and 36 to 40 lines put the end of the first sheet at
// every height of the block.
TEST_F(PrintRunTest, TheTotalsOfALongDocumentStayTogether) {
    bool ci = std::getenv("CI") != nullptr;
    if (!ChromiumPdf::Find() && !ci)
        GTEST_SKIP() << "chromium is not installed (scripts/install-deps --test installs it)";
    json documents = json::array();
    // One note per count from 36 to 40, each named by its count.
    for (int count = 36; count <= 40; ++count) {
        std::vector<json> lines(static_cast<size_t>(count), Line("A1", "פריט", 1234.5));
        documents.push_back(Doc(20, std::to_string(count), "לקוח", lines));
    }
    test::TestCompany company(json{{"documents", documents}}.dump());
    std::string logo = (temp.path() / "logo.svg").string();
    std::ofstream(logo) << "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='60'/>";
    ASSERT_EQ(RunCli({"settings", "set", "LogoFile", logo}).code, 0);
    for (const char* lang : {"he", "en"}) {
        fs::path folder = temp.path() / lang;
        auto run = RunCli({"print", company.path().string(), "--all", "--pdf", "--lang", lang,
                           "--out", folder.string()},
                          "", 300);
        ASSERT_EQ(run.code, 0) << run.err;
        for (int count = 36; count <= 40; ++count) {
            std::string pdf = (folder / ("20-" + std::to_string(count) + ".pdf")).string();
            // The first and the last label of the totals, on the same sheet.
            std::string first = lang == std::string("he") ? "סהכלפניהנחה" : "TotalbeforeDiscount";
            std::string last = lang == std::string("he") ? "סהככוללמעמ" : "FinalTotal";
            // The first label adds +sheet and the last adds -sheet. Both on sheet 2 gives {2, -2},
            // which passes, while {1, -2} means the block was split. Each label must be found
            // exactly once in the first two sheets.
            std::vector<int> sheets;
            for (int sheet = 1; sheet <= 2; ++sheet) {
                std::string text =
                    Squeezed(Output("pdftotext -f " + std::to_string(sheet) + " -l " +
                                    std::to_string(sheet) + " " + pdf + " -"));
                if (text.find(first) != std::string::npos)
                    sheets.push_back(sheet);
                if (text.find(last) != std::string::npos)
                    sheets.push_back(-sheet);
            }
            ASSERT_EQ(sheets.size(), 2u) << lang << " " << count;
            EXPECT_EQ(sheets[0], -sheets[1]) << lang << " " << count << " lines";
        }
    }
}

// Without Chromium the command says so and writes nothing.
TEST_F(PrintRunTest, PdfWithoutChromiumWritesNothing) {
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // PATH is set to a folder that does not exist so no Chromium is found, then restored right
    // after the run so later tests see the original.
    setenv("PATH", (temp.path() / "empty").c_str(), 1);
    fs::path folder = temp.path() / "pdf";
    auto run = RunCli(
        {"print", DOVREL_DEMO_DIR, "--all", "--pdf", "--lang", "he", "--out", folder.string()});
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(run.code, 1);
    EXPECT_THAT(run.err, HasSubstr("Chromium, which is not installed"));
    // The missing-Chromium check comes before anything is written, so not even the output folder
    // is made.
    EXPECT_FALSE(fs::exists(folder));
}

} // namespace
} // namespace dovrel
