// Amounts and dates as the documents show them, and the document-type lookup.

#include "fixfiles/Formats.h"

#include "fixfiles/DateSerial.h"
#include "fixfiles/DocTypes.h"

#include "platform/Error.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iomanip>
#include <limits>
#include <tuple>

namespace dovrel {
namespace {

using Limits = std::numeric_limits<double>;

// Each pair is an input and the text expected for it. The failure message prints the input at 17
// significant digits, so the exact stored double that decided the rounding is visible.
TEST(FormatAmountTest, GroupsDigitsAndRoundsExactHalvesAwayFromZero) {
    // clang-format off
    const std::pair<double, const char*> cases[] = {
        {0, "0.00"}, {0.5, "0.50"}, {999.99, "999.99"}, {1000, "1,000.00"},
        {123456.78, "123,456.78"}, {-1234567.89, "-1,234,567.89"}, {999999.999, "1,000,000.00"},
        {-999, "-999.00"}, {-1e20, "-100,000,000,000,000,000,000.00"},
        // Exact halves, also where plain printing would pick the even cent below.
        {0.125, "0.13"}, {-0.125, "-0.13"}, {0.625, "0.63"}, {-98765.625, "-98,765.63"},
        {1e15 + 0.125, "1,000,000,000,000,000.13"}, {-4e14 - 0.625, "-400,000,000,000,000.63"},
        {9e14 + 0.25, "900,000,000,000,000.25"},
        // Near a half the exact stored value decides: 2.675 is a little below it.
        {999.995, "1,000.00"}, {9999999.995, "9,999,999.99"}, {2.675, "2.67"}, {1.005, "1.00"},
        // Amounts that round to zero have no sign.
        {-0.0, "0.00"}, {-0.004999, "0.00"}, {-0.005001, "-0.01"}, {-Limits::denorm_min(), "0.00"}};
    // clang-format on
    for (auto [value, expected] : cases)
        EXPECT_EQ(FormatAmount(value), expected) << std::setprecision(17) << value;
}

TEST(FormatAmountTest, ExtremeAndNonFiniteValues) {
    // Limits::max() is about 1.797e308, so its integer part has 309 digits.
    std::string largest = FormatAmount(Limits::max());
    EXPECT_EQ(largest.substr(0, 8), "179,769,");
    EXPECT_EQ(largest.substr(largest.size() - 3), ".00");
    // 309 digits make 103 groups of three, which need 102 commas, and ".00" adds 3 more
    // characters.
    EXPECT_EQ(largest.size(), 309u + 102u + 3u);
    // lowest() is the negation of max(), so its text is the same with a leading minus.
    EXPECT_EQ(FormatAmount(Limits::lowest()), "-" + largest);
    // NaN and both infinities must throw Error whose message is exactly "Overflow", never produce
    // text.
    for (double value : {Limits::quiet_NaN(), Limits::infinity(), -Limits::infinity()})
        EXPECT_THAT([&] { FormatAmount(value); },
                    testing::ThrowsMessage<Error>(testing::StrEq("Overflow")))
            << value;
}

TEST(DateSerialTest, KnownSerialsAndEveryDayRoundTrips) {
    // Serial 0 is the epoch day.
    EXPECT_EQ(DateSerial(1899, 12, 30).serial, 0);
    // 1900 is not a leap year: 28 February is 60 and 1 March is 61.
    EXPECT_EQ(DateSerial(1900, 2, 28).serial, 60);
    EXPECT_EQ(DateSerial(1900, 3, 1).serial, 61);
    // 2000 is divisible by 400, so 29 February exists in it.
    EXPECT_EQ(DateSerial(2000, 2, 29).serial, 36585);
    // Negative serials count back from the epoch, and a default-built Date has serial 0.
    EXPECT_EQ(FormatDate(Date{-1}), "29/12/1899");
    EXPECT_EQ(FormatDate(Date{}), "30/12/1899");

    // Every day from 1 Jan 100 to 31 Dec 9999 is split into parts and rebuilt. ASSERT stops at the
    // first mismatch instead of reporting millions.
    Date first = DateSerial(100, 1, 1), last = DateSerial(9999, 12, 31);
    for (int64_t serial = first.serial; serial <= last.serial; ++serial) {
        Date date{serial};
        ASSERT_EQ(DateSerial(date.year(), date.month(), date.day()).serial, serial);
    }
    // 9900 years of 365 days, plus 2475 years divisible by 4, minus the 99 century years, plus the
    // 24 century years divisible by 400 (400 to 9600), gives 3615900 days.
    EXPECT_EQ(last.serial - first.serial + 1, 9900 * 365 + 9900 / 4 - 99 + 24);
}

// Out-of-range parts carry into the next unit. For example, {2023, 2, 31} is 3 days past 28
// February, so 03/03, and {2024, 0, 0} is December 2023 and then the day before its 1st, so
// 30/11/2023.
TEST(DateSerialTest, PartsRollOver) {
    struct Case {
        int64_t year, month, day;
        const char* date;
    };
    // clang-format off
    const Case cases[] = {
        {2024, 13, 1, "01/01/2025"}, {2024, 25, 1, "01/01/2026"}, {2024, 0, 15, "15/12/2023"},
        {2024, -1, 1, "01/11/2023"}, {2024, 3, 0, "29/02/2024"}, {2023, 3, 0, "28/02/2023"},
        {2024, 1, 0, "31/12/2023"}, {2024, 3, -1, "28/02/2024"}, {2024, 0, 0, "30/11/2023"},
        {2023, 2, 31, "03/03/2023"}, {2024, 1, 366, "31/12/2024"}, {100, 1, 1, "01/01/0100"}};
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(FormatDate(DateSerial(c.year, c.month, c.day)), c.date)
            << c.year << " " << c.month << " " << c.day;
}

// The limits are exact: one day before 1 Jan 100 or after 31 Dec 9999 throws. Extreme int64 parts
// must throw too, not wrap.
TEST(DateSerialTest, ResultsOutsideTheYears100To9999AreErrors) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    EXPECT_THROW(DateSerial(99, 12, 31), Error);
    EXPECT_THROW(DateSerial(100, 1, 0), Error);
    EXPECT_THROW(DateSerial(9999, 12, 32), Error);
    EXPECT_THROW(DateSerial(-5, 1, 1), Error);
    EXPECT_THROW(DateSerial(kMax, kMax, kMax), Error);
    EXPECT_THROW(DateSerial(2000, kMin, 1), Error);
    EXPECT_THROW(DateSerial(2000, 1, kMin), Error);
    // A Date holding an out-of-range serial throws when its parts are asked for or when it is
    // formatted.
    EXPECT_THROW(Date{kMax}.year(), Error);
    EXPECT_THROW(FormatDate(Date{kMin}), Error);
}

// Two-digit years below 80 become 20xx and 80 to 99 become 19xx. Three or more digits are taken as
// written ("100" is year 100). Signs and spaces around parts are allowed, so "-1" as a month rolls
// back to November of the year before.
TEST(TextToDateTest, DayMonthYearTextsRollOverLikeTheirParts) {
    const std::pair<const char*, const char*> cases[] = {
        {"01/01/1980", "01/01/1980"}, {"1/2/05", "01/02/2005"},        {"15/08/99", "15/08/1999"},
        {"1/12/80", "01/12/1980"},    {"1/1/79", "01/01/2079"},        {"1/1/0", "01/01/2000"},
        {"1/1/100", "01/01/0100"},    {" 5/ 6 / 2024 ", "05/06/2024"}, {"+5/-1/2024", "05/11/2023"},
        {"31/02/2024", "02/03/2024"}, {"0/3/2024", "29/02/2024"},      {"1/13/2023", "01/01/2024"},
        {"1/0/2024", "01/12/2023"}};
    for (auto [text, date] : cases)
        EXPECT_EQ(FormatDate(TextToDate(text)), date) << text;
}

// Any empty string passed as the words would match every error, so each group names the exact
// message.
TEST(TextToDateTest, BadTextsAreErrors) {
    auto fails = [](const char* message) { return testing::ThrowsMessage<Error>(message); };
    // A space between the day and its slash is refused, as in " 1 / 2 / 2024", though spaces
    // elsewhere, as in " 5/ 6 / 2024 ", are accepted.
    for (const char* text : {"", "1980", "01-01-1980", "aa/01/1980", "1.5/01/1980", "1//80",
                             "/1/1980", "1/1/", "1/ /80", "1/1/80x", "1/1/- 5", "1/1/+",
                             "01/01/1980/", "123/2/2024", "1/2/3/2024", " 1 / 2 / 2024"})
        EXPECT_THAT([&] { TextToDate(text); }, fails("Type mismatch")) << text;
    // Part values of 32768 or -32768 and beyond report "Overflow" rather than "Type mismatch".
    for (const char* text : {"1/1/32768", "1/-32768/1980", "1/1/99999999999999999999999"})
        EXPECT_THAT([&] { TextToDate(text); }, fails("Overflow")) << text;
    // Parts that fit but carry the date past 9999 report "Invalid date".
    for (const char* text : {"1/1/32767", "1/32767/9000"})
        EXPECT_THAT([&] { TextToDate(text); }, fails("Invalid date")) << text;
}

// The rows themselves are the table in the code; what can go wrong is the lookup.
TEST(DocTypesTest, CodesWithoutARowSelectTheFirstRow) {
    DocTypeTable docTypes;
    DocFileTable docFiles;
    InitDocTypes(docTypes, docFiles);
    // Codes that do have a row must map to the index of that row.
    for (int16_t code : {1, 20, 41})
        EXPECT_EQ(docTypes.at(size_t(DocTypeIndex(docTypes, code))).code, code);
    // 0 among them, although unfilled rows hold it.
    for (int16_t missing : {0, 8, 11, 24, 37, 42, -1, INT16_MAX})
        EXPECT_EQ(DocTypeIndex(docTypes, missing), 0) << missing;
}

// InitDocTypes must overwrite every row and every file entry, so tables first filled with junk end
// up equal to freshly initialised ones.
TEST(DocTypesTest, ReuseLeavesNothingOfThePreviousContents) {
    DocTypeTable fresh, reused;
    DocFileTable freshFiles, reusedFiles;
    InitDocTypes(fresh, freshFiles);
    reused.fill({99, "x", "y", 3});
    reusedFiles.fill("junk");
    InitDocTypes(reused, reusedFiles);
    EXPECT_EQ(reusedFiles, freshFiles);
    // Ties the four fields so they compare together, and a failure is reported against its row.
    auto fields = [](const DocTypeRow& r) {
        return std::tie(r.code, r.hebrewTitle, r.englishTitle, r.fileNumber);
    };
    for (int row = 0; row < kDocTypeRows; ++row)
        EXPECT_EQ(fields(reused[row]), fields(fresh[row])) << row;
}

} // namespace
} // namespace dovrel
