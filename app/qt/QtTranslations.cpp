/*
 * Loads Qt's own Hebrew translation into the application, and turns English failure texts into
 * Hebrew by running each phrase of a fixed, ordered table of regular expressions over the text.
 * The table is compiled once, on first use, and then shared by every later call to Hebrew. The two
 * methods do not depend on each other.
 */
#include "app/qt/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTranslator>

#include <utility>
#include <vector>

namespace dovrel {

namespace {

// The failures a person meets in the viewer, as the lower layers word them,
// with the Hebrew that replaces their words. A longer phrase comes before a
// shorter one that begins it.
const std::vector<std::pair<QRegularExpression, QString>>& Phrases() {
    // A function-local static built by a lambda, so the patterns are compiled once, on the first
    // call, and C++ makes that first build happen only once even across threads.
    static const std::vector<std::pair<QRegularExpression, QString>> phrases = [] {
        // Each row is a pattern and its replacement. The patterns are regular expressions, so
        // literal parentheses are escaped, and a group such as ("[^"]*") carries the quoted
        // setting name, quotes included, into \1. For example, 'Cannot save setting "Geometry" to
        // /a/b' keeps "Geometry" and "/a/b" as they are. The "picture database in " row must stay
        // above the shorter row that begins it, or the shorter one would match first and leave "in
        // " in English.
        const char* table[][2] = {
            {R"(Cannot save setting ("[^"]*") to )", "לא ניתן לשמור את ההגדרה \\1 בקובץ "},
            {R"(Cannot read setting ("[^"]*") from )", "לא ניתן לקרוא את ההגדרה \\1 מהקובץ "},
            {R"(Cannot remove setting ("[^"]*") from )", "לא ניתן למחוק את ההגדרה \\1 מהקובץ "},
            {R"(Cannot read the settings ("[^"]*" "[^"]*") from )",
             "לא ניתן לקרוא את ההגדרות \\1 מהקובץ "},
            {"Cannot find the home directory for the settings file: HOME is not set",
             "תיקיית הבית, שבה נשמרות ההגדרות, לא נמצאה: המשתנה HOME אינו מוגדר"},
            {"Cannot create the picture database in ", "לא ניתן ליצור את מסד התמונות בתיקייה "},
            {"Cannot create the picture database ", "לא ניתן ליצור את מסד התמונות "},
            {"Cannot read the picture database ", "לא ניתן לקרוא את מסד התמונות "},
            {"Cannot look at the picture database ", "לא ניתן לבדוק את מסד התמונות "},
            {"Cannot save the picture ranges to ", "לא ניתן לשמור את טווחי התמונות במסד "},
            {"Cannot add a picture range to ", "לא ניתן להוסיף טווח תמונות למסד "},
            {"Cannot delete a picture range from ", "לא ניתן למחוק טווח תמונות מהמסד "},
            {"The browser could not be started for ", "לא ניתן להפעיל את הדפדפן עבור "},
            {R"(Could not start the browser \(xdg-open\): )",
             "לא ניתן להפעיל את הדפדפן (xdg-open): "},
            {"The control is busy: a call cannot start while another one runs",
             "הרכיב עסוק: פעולה לא תתחיל כל עוד פעולה אחרת רצה"},
            {R"(Not a VAT id \(nine digits, the last a check digit\): )",
             "מספר עוסק מורשה שגוי (תשע ספרות, האחרונה ספרת ביקורת): "},
            {"The range ends before it begins", "הטווח מסתיים לפני שהוא מתחיל"},
            {"Cannot write the export", "לא ניתן לכתוב את הייצוא"},
            {"Unknown failure$", "תקלה לא ידועה"},
        };
        std::vector<std::pair<QRegularExpression, QString>> compiled;
        for (const auto& row : table)
            compiled.emplace_back(QRegularExpression(QString::fromUtf8(row[0])),
                                  QString::fromUtf8(row[1]));
        return compiled;
    }();
    return phrases;
}

} // namespace

// On success the translator's parent is the application, which then owns it.
bool QtTranslations::LoadHebrew(QCoreApplication& application) {
    auto* translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral("qtbase_he"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // A translation file that is not found is discarded at once, and Qt keeps its English
        // texts.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

QString QtTranslations::Hebrew(const QString& text) {
    QString hebrew = text;
    // QString::replace with a regular expression replaces every match, and the rows run in table
    // order over the text already changed by the rows before them.
    for (const auto& [english, replacement] : Phrases())
        hebrew.replace(english, replacement);
    return hebrew;
}

} // namespace dovrel
