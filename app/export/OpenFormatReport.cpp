/*
 * Turns an OpenFormatSummary into two readouts of the same run: a plain-text report and a
 * right-to-left Hebrew HTML page. Both walk the full table of format types in its order, showing a
 * type with no documents as a zero row. Both list only record types with a nonzero count, and both
 * print money through FormatShekels. Folder, business name and software text pass through
 * TerminalText, and on the page also through EscapeHtml.
 */
#include "app/export/OpenFormatReport.h"

#include "app/export/OpenFormatRecords.h"
#include "fixfiles/DateSerial.h"
#include "pages/Html.h"
#include "platform/TerminalText.h"

#include <cstdio>
#include <sstream>

namespace dovrel {

namespace {

// The record types of the data file, as the format names them.
struct RecordRow {
    const char* code;
    const char* name;
};
// In the order the records appear in the data file.
constexpr RecordRow kRecordRows[] = {
    {"A100", "רשומת פתיחה"},
    {"C100", "כותרת מסמך"},
    {"D110", "פרטי מסמך"},
    {"Z900", "רשומת סגירה"},
};

// C100 and D110 come from the summary's counts; A100 and Z900 are always one each, matching the 2
// added in dataRecords.
int64_t RecordsOf(const OpenFormatSummary& summary, const std::string& code) {
    if (code == "C100")
        return summary.headers;
    if (code == "D110")
        return summary.lines;
    return 1;
}

std::string Two(int value) {
    char text[8];
    // Only the last two digits are kept, so a year such as 1999 shows as 99.
    std::snprintf(text, sizeof text, "%02d", value % 100);
    return text;
}

std::string DayText(const Date& date) {
    // Serial 0 means no bound on that side and shows as '-'.
    return date.serial == 0 ? std::string("-") : FormatDate(date);
}

std::string Safe(const std::string& utf8) {
    return TerminalText(Utf8(utf8));
}

std::string Html(const std::string& utf8) {
    return EscapeHtml(TerminalText(Utf8(utf8)));
}

int64_t LeftWithoutType(const OpenFormatSummary& summary) {
    int64_t count = 0;
    // Sums the documents left out across every stock type that has no format type.
    for (const auto& [type, documents] : summary.withoutType)
        count += documents;
    return count;
}

std::string WithoutTypeList(const OpenFormatSummary& summary) {
    std::string list;
    // Entries come in ascending stock-type order, as the map keeps them, giving text such as "36:
    // 2, 40: 1".
    for (const auto& [type, documents] : summary.withoutType)
        list +=
            (list.empty() ? "" : ", ") + std::to_string(type) + ": " + std::to_string(documents);
    return list;
}

} // namespace

std::string FormatShekels(int64_t cents) {
    bool negative = cents < 0;
    // Negating in unsigned arithmetic keeps the most negative int64 from overflowing.
    uint64_t value = negative ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
    std::string whole = std::to_string(value / 100);
    // A comma goes in every three digits from the right: 1234567 becomes 1,234,567, so -123456789
    // agorot prints as -1,234,567.89.
    for (size_t at = whole.size(); at > 3; at -= 3)
        whole.insert(at - 3, ",");
    return (negative ? "-" : "") + whole + "." + Two(static_cast<int>(value % 100));
}

std::string OpenFormatText(const OpenFormatSummary& s, const std::string& software) {
    std::ostringstream out;
    out << Safe(s.folder.shown().str()) << '\n';
    out << "Open format files (version 1.31) for VAT id " << s.vatId << ", " << Safe(s.businessName)
        << '\n';
    // The year is printed in full here, unlike the page, which shows only its last two digits.
    out << "Documents from " << DayText(s.from) << " to " << DayText(s.to) << "; made "
        << Two(s.made.day) << '/' << Two(s.made.month) << '/' << s.made.year << ' '
        << Two(s.made.hour) << ':' << Two(s.made.minute) << " by " << software << "; primary id "
        << s.primaryId << "\n\n";
    out << "Type  Documents        Total (ILS)  Name\n";
    for (const OpenFormatType& type : OpenFormatTypes()) {
        auto found = s.types.find(type.code);
        // A type with no documents gets a zero row, so every format type is listed.
        OpenFormatSummary::TypeTotal total =
            found == s.types.end() ? OpenFormatSummary::TypeTotal{} : found->second;
        char row[64];
        // Code, count and total are right-aligned in fixed columns, and the name follows unpadded.
        std::snprintf(row, sizeof row, "%4d  %9lld  %17s  ", type.code,
                      static_cast<long long>(total.documents), FormatShekels(total.cents).c_str());
        out << row << type.name << '\n';
    }
    out << "\nRecords in BKMVDATA.TXT:";
    for (const RecordRow& row : kRecordRows)
        if (RecordsOf(s, row.code) > 0)
            out << ' ' << row.code << ' ' << RecordsOf(s, row.code);
    // The total is C100 + D110 + 2, counting the A100 and Z900.
    out << " (" << s.dataRecords() << " in all)\n";
    out << "Left out, no type in the open format (job instructions, quotations): "
        << LeftWithoutType(s);
    // The breakdown by stock type is added only when some document was left out for lack of a
    // type.
    if (!s.withoutType.empty())
        out << " (by type " << WithoutTypeList(s) << ')';
    out << "\nLeft out, damaged or a value too wide for its field: " << s.skippedCount << '\n';
    out << "Characters written as \"?\" (not in ISO-8859-8): " << s.replaced << '\n';
    out << "Not written: B100, B110, D120, M100 (these files hold no journal entries, accounts, "
           "receipts or stock counts)\n";
    return out.str();
}

std::string OpenFormatPage(const OpenFormatSummary& s, const std::string& software) {
    std::ostringstream out;
    out << "<!DOCTYPE html>\n<html lang='he' dir='rtl'><head><meta charset='utf-8'>"
           "<title>ממשק פתוח</title><style>body{font-family:sans-serif}"
           "table{border-collapse:collapse}td,th{border:1px solid #888;padding:2px 8px}"
           "td.n{text-align:left;direction:ltr}</style></head><body>\n";
    // The VAT id is a number and is written as is, while the business name and folder are escaped.
    out << "<h2>הפקת קבצים במבנה אחיד עבור:</h2>\n<p>מספר עוסק מורשה: " << s.vatId
        << "<br>שם בית העסק: " << Html(s.businessName) << "<br>ביצוע ממשק פתוח הסתיים בהצלחה."
        << "<br>הנתונים נשמרו בנתיב הבא: <span dir='ltr'>" << Html(s.folder.shown().str())
        << "</span><br>טווח תאריכים: מתאריך " << DayText(s.from) << " ועד תאריך " << DayText(s.to)
        << "</p>\n";
    out << "<h3>פירוט סך סוגי הרשומות שנוצרו בקובץ BKMVDATA.TXT:</h3>\n<table>"
           "<tr><th>קוד רשומה</th><th>תיאור רשומה</th><th>סך רשומות</th></tr>\n";
    for (const RecordRow& row : kRecordRows)
        if (RecordsOf(s, row.code) > 0)
            out << "<tr><td>" << row.code << "</td><td>" << row.name << "</td><td class='n'>"
                << RecordsOf(s, row.code) << "</td></tr>\n";
    out << "</table>\n<h3>מסמכים</h3>\n<table><tr><th>מספר המסמך</th><th>סוג המסמך</th>"
           "<th>סה\"כ כמותי</th><th>סה\"כ כספי (בש\"ח)</th></tr>\n";
    for (const OpenFormatType& type : OpenFormatTypes()) {
        auto found = s.types.find(type.code);
        // As in the text report, a missing type becomes a row of zeros.
        OpenFormatSummary::TypeTotal total =
            found == s.types.end() ? OpenFormatSummary::TypeTotal{} : found->second;
        out << "<tr><td>" << type.code << "</td><td>" << type.name << "</td><td class='n'>"
            << total.documents << "</td><td class='n'>" << FormatShekels(total.cents)
            << "</td></tr>\n";
    }
    out << "</table>\n<p>מסמכים שלא נכללו, אין להם סוג בטבלת המסמכים (הוראות עבודה, הצעות "
           "מחיר): "
        << LeftWithoutType(s)
        << "<br>מסמכים פגומים או עם ערך ארוך מהשדה, שלא נכללו: " << s.skippedCount
        << "<br>תווים שנכתבו כ-\"?\" (אינם ב-ISO-8859-8): " << s.replaced
        << "<br>לא נכתבו רשומות B100, B110, D120, M100: הקבצים אינם מחזיקים פקודות יומן, "
           "חשבונות, קבלות או ספירות מלאי.</p>\n";
    // The software name is escaped, and the date of making shows a two-digit year through Two.
    out << "<p>הנתונים הופקו באמצעות תוכנת: " << Html(software)
        << ", מספר תעודת הרישום: אין, בתאריך " << Two(s.made.day) << '/' << Two(s.made.month) << '/'
        << Two(s.made.year) << " בשעה: " << Two(s.made.hour) << ':' << Two(s.made.minute)
        << ".</p>\n</body></html>\n";
    return out.str();
}

} // namespace dovrel
