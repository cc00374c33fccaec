#include "fixfiles/TextDecoding.h"

#include "TestCompany.h"
#include "fixfiles/CompanyFile.h"
#include "fixfiles/ReadingOrder.h"
#include "platform/Ascii.h"
#include "platform/Path.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

namespace dovrel {
namespace {

using test::W;
using Pair = std::pair<std::string, std::string>;

// "8D 85 8C 99" -> the four bytes.
std::string Bytes(std::string_view hex) {
    std::istringstream in{std::string(hex)};
    std::string result;
    unsigned value = 0;
    while (in >> std::hex >> value)
        result.push_back(static_cast<char>(value));
    return result;
}

// Stored bytes, the text they show, and the rule the case tries.
TEST(LogicalTextTest, RunsNeutralsAndPadding) {
    EXPECT_EQ(LogicalText(""), "");
    EXPECT_EQ(LogicalText("A1b2 "), "A1b2  "); // padding after Latin stays before the added space
    const std::vector<std::array<const char*, 3>> cases = {
        {"8D 85 8C 99", "F9 EC E5 ED", "one word"},
        {"8D 8C 85 92 20 8D 85 8C 99", "F9 EC E5 ED 20 F2 E5 EC ED", "two words"},
        {"41 42 43", "41 42 43 20", "Latin only"},
        {"31 32 33 20 8F 85 81 99 87", "31 32 33 20 E7 F9 E1 E5 EF 20", "number and word"},
        {"28 8D 85 8C 99 29", "29 F9 EC E5 ED 28", "brackets"},
        {"80 20 9A 20 20", "20 20 FA 20 E0", "padding moves to the front"},
        {"7F 80 9A 9B", "9B FA E0 7F", "both ends of the Hebrew range"},
        {"8D 2E 8C", "EC 2E ED", "neutral inside Hebrew"},
        {"8D 2E 8C 41", "41 20 EC 20 ED", "neutral before Latin becomes a space"},
        {"8D 2D 2D", "2D 2D ED", "neutral before any Hebrew goes in front"},
        {"2E 41 8D", "2E 41 20 ED", "neutral after Latin goes in front"},
        {"41 8D 42", "41 42 20 ED", "only the first Latin run adds a space"},
        {"E0 E1 E2", "E0 E1 E2", "code page 1255 letters are neutrals"},
        {"8D E0", "E0 ED", "code page 1255 letter after Hebrew"}};
    for (const auto& [stored, shown, rule] : cases)
        EXPECT_EQ(LogicalText(Bytes(stored)), Bytes(shown)) << rule;
}

TEST(LogicalTextTest, LongFieldsStayWithinInputPlusOne) {
    std::string allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes.push_back(static_cast<char>(i));
    for (const std::string& text :
         {std::string(1000, '\x85'), std::string(1000, 'z'), std::string(1000, ' '),
          allBytes + allBytes, std::string(500, 'a') + std::string(500, '\x90')}) {
        size_t size = LogicalText(text).size();
        EXPECT_TRUE(size == text.size() || size == text.size() + 1) << size;
    }
    EXPECT_EQ(LogicalText(std::string(300, '\x80')), std::string(300, '\xE0'));
}

TEST(VisualTextTest, KeepsTheStoredOrderMirrorsBracketsAndMapsLetters) {
    EXPECT_EQ(VisualText("()<>[]{}=a/"), ")(><][}{=a/");
    EXPECT_EQ(VisualText(Bytes("28 8D 85 3D 41 29 00 80 9A 7F 9B E0 FF")),
              Bytes("29 ED E5 3D 41 28 00 E0 FA 7F 9B E0 FF"));
    EXPECT_EQ(VisualChar('\x9A'), '\xFA');
    EXPECT_EQ(VisualChar('}'), '{');
}

TEST(TrimTest, RemovesSpacesOnly) {
    for (auto [text, trimmed] :
         {std::pair{"  ab c  ", "ab c"}, {"    ", ""}, {"", ""}, {"\tab\t", "\tab\t"}})
        EXPECT_EQ(Trim(text), trimmed) << text;
    EXPECT_EQ(TrimCopy(std::string(" x\0 ", 4)), std::string("x\0", 2));
}

TEST(NoCaseTest, FoldsLatinLettersOnly) {
    EXPECT_TRUE(EqualsNoCase("Next", "NEXT"));
    EXPECT_FALSE(EqualsNoCase("Next", "Nex") || EqualsNoCase("@", "`"));
    // 0xC0 and 0xE0 differ only in the case bit but are not Latin letters.
    EXPECT_FALSE(EqualsNoCase("\xC0", "\xE0"));
    EXPECT_TRUE(EqualsNoCase(W("א-b"), W("א-B")));
    EXPECT_TRUE(ContainsNoCase("Widget Blue", "get b") && ContainsNoCase("abc", ""));
    EXPECT_FALSE(ContainsNoCase("ab", "abc"));
    EXPECT_FALSE(ContainsNoCase("\xE0\xE1", "\xC1"));
    EXPECT_TRUE(ContainsNoCase(W("שלום Dan"), W("ום dAN")));
}

void SetCurrencyName(CompanyRecord& company, int code, std::string_view stored) {
    std::string field(stored);
    field.resize(kCurrencyNameWidth, ' ');
    company.bytes.replace(kCurrencyNamesOffset + (code - 10) * kCurrencyNameWidth,
                          kCurrencyNameWidth, field);
}

TEST(CurrencyNamesTest, FixedCodesCompanyCodesAndCodesWithoutNames) {
    CompanyRecord company;
    // A record never read holds code 0 bytes: its names count as empty.
    EXPECT_EQ(CurrencyNames(11, company), Pair("11", "11"));
    SetCurrencyName(company, 12, Bytes("20 20 8D 85 8C 99"));
    SetCurrencyName(company, 13, std::string("\0A", 2));
    SetCurrencyName(company, 10, "USD");
    SetCurrencyName(company, 17, std::string(15, 'X'));
    SetCurrencyName(company, 18, std::string(15, 'X'));
    SetCurrencyName(company, 18, "   ");
    const Pair word(Bytes("F9 EC E5 ED"), Bytes("F9 EC E5 ED"));
    EXPECT_EQ(CurrencyNames(12, company), word);
    EXPECT_EQ(CurrencyNames(10, company), Pair("USD ", "USD "));
    EXPECT_EQ(CurrencyNames(18, company), Pair("18", "18"));
    EXPECT_EQ(CurrencyNames(21, company), Pair(W("ש"), "NIS")); // a fixed code
    for (int16_t code : {0, 22, -1, INT16_MAX, INT16_MIN})
        EXPECT_EQ(CurrencyNames(code, company), Pair()) << code;
    EXPECT_EQ(CurrencyNames(13, company).first, std::string("\0A ", 3));
    EXPECT_EQ(CurrencyNames(17, company).first, std::string(15, 'X') + " ");
}

// A path is kept as the control's text and read back to the same bytes:
// plain when the code page holds its name, as a file URL when not (names
// that are not even UTF-8, a '%' of their own, a text that looks like a URL).
TEST(PathTextTest, EveryNameReadsBackAsTheSamePath) {
    for (std::string native :
         {"/tmp/a b/\xD7\xA9", "/tmp/\xD0\x94/", "/tmp/caf\xE9/%41%zz", "/tmp/file:///x"}) {
        std::string text = PathText(Path(native));
        EXPECT_EQ(PathFromCp1255(text).native(), native) << text;
    }
    EXPECT_EQ(PathText(Path("/tmp/\xD7\xA9/")), "/tmp/\xF9/");
    EXPECT_EQ(PathText(Path("/tmp/\xD0\x94 x/")), "file:///tmp/%D0%94%20x/");
    EXPECT_EQ(PathFromCp1255("file:///tmp/%D0%94/\xF9").native(), "/tmp/\xD0\x94/\xD7\xA9");
    // Typed or given text: a path the code page lacks becomes its URL, and a
    // letter typed after the URL joins its path; other text stays text.
    std::string url = TextOrPath(Utf8("/tmp/\xD0\x94"));
    EXPECT_EQ(url, "file:///tmp/%D0%94");
    EXPECT_EQ(TextOrPath(Utf8(url + "\xD0\xBE/")), "file:///tmp/%D0%94%D0%BE/");
    EXPECT_EQ(TextOrPath(Utf8("\xD7\xA9\xD0\x94")), "\xF9?");
}

// Every text of the demo company's description, in reading order: the
// company, the accounts, the items and every field of every document.
std::set<std::string> DemoTexts() {
    std::ifstream in(DOVREL_SOURCE_DIR "/samples/demo.json");
    nlohmann::json demo = nlohmann::json::parse(in);
    std::set<std::string> texts;
    auto collect = [&texts](const nlohmann::json& value, auto& self) -> void {
        if (value.is_string())
            texts.insert(value.get<std::string>());
        else if (value.is_structured())
            for (const auto& child : value)
                self(child, self);
    };
    collect(demo, collect);
    return texts;
}

TEST(ReadingOrderTest, GivesBackEveryDemoTextAsTyped) {
    std::set<std::string> texts = DemoTexts();
    ASSERT_GT(texts.size(), 100u);
    for (const std::string& text : texts) {
        std::string stored = "  " + sample::DosVisual(text) + "   "; // padded as in a field
        EXPECT_EQ(ToUtf8(ReadingOrderText(stored)).str(), text)
            << "stored as " << sample::DosVisual(text);
    }
}

TEST(ReadingOrderTest, KeepsTextWithoutHebrewAsStoredAndBlankAsEmpty) {
    EXPECT_EQ(ReadingOrderText("  12 Baker St. (rear)  "), "12 Baker St. (rear)");
    EXPECT_EQ(ReadingOrderText("A-100."), "A-100.");
    EXPECT_EQ(ReadingOrderText("      "), "");
    EXPECT_EQ(ReadingOrderText(""), "");
}

// Fields drawn from Hebrew letters, spaces, brackets and other punctuation,
// and in half of them digits, Latin letters, controls and bytes above the
// Hebrew letters too: the quick ways must give what ICU gives for each.
TEST(ReadingOrderTest, QuickWaysAgreeWithIcuOnGeneratedFields) {
    const std::string rightToLeft =
        std::string("()[]{}<> .,-:;'\"/!?+*#%&_=") + "\x80\x81\x85\x8A\x8C\x90\x95\x99\x9A";
    const std::string mixed = "0123456789AZaz\t\x01\x1F\x7F\x9B\xA0\xAB\xBB\xE0\xFF";
    std::mt19937 random(1255);
    int quick = 0;
    for (int n = 0; n < 20000; ++n) {
        const bool onlyRightToLeft = n % 2 == 0;
        std::string field(random() % 40, ' ');
        for (char& c : field) {
            bool other = !onlyRightToLeft && random() % 4 == 0;
            const std::string& from = other ? mixed : rightToLeft;
            c = from[random() % from.size()];
        }
        std::string expected = IcuReadingOrderText(field);
        ASSERT_EQ(ReadingOrderText(field), expected) << "field \"" << field << "\"";
        quick += onlyRightToLeft && !expected.empty() && expected != Trim(field);
    }
    EXPECT_GT(quick, 5000); // the reversal was taken and changed the text
}

} // namespace
} // namespace dovrel
