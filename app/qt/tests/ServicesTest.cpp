#include "app/qt/QtBrowser.h"
#include "app/qt/QtClipboard.h"
#include "app/qt/QtText.h"
#include "app/qt/ViewerOptions.h"
#include "platform/Encoding.h"
#include "platform/Error.h"

#include "QtHost.h"
#include "TestCompany.h"

#include <QDate>
#include <QDir>
#include <QUrl>

#include <fstream>
#include <tuple>
#include <utility>

namespace dovrel {
namespace {

using test::TempDir;
using test::W;

TEST(ServicesTest, TheClipboardKeepsHebrewTextAndTheBrowserGetsTheLocalFileOfThePage) {
    QtClipboard clipboard;
    clipboard.SetText(W("טלפון 03-1234567"));
    EXPECT_EQ(clipboard.GetText(), W("טלפון 03-1234567"));

    TempDir dir;
    std::filesystem::path page = dir.path() / "דף הדפסה.htm";
    std::ofstream(page) << "<html></html>";
    QtBrowser browser;
    std::vector<QUrl> opened;
    browser.setOpener([&](const QUrl& url) { return opened.push_back(url), true; });
    browser.Open(Path(page.string()));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toLocalFile(), QString::fromStdString(page.string()));
    browser.setOpener([](const QUrl&) { return false; });
    EXPECT_THROW(browser.Open(Path(page.string())), Error);
}

TEST(ServicesTest, HostValuesBecomeTheControlsVariantsAndBack) {
    EXPECT_TRUE(FromQVariant(QVariant()).isEmpty());
    EXPECT_TRUE(FromQVariant(QVariant::fromValue(nullptr)).isNull());
    EXPECT_EQ(FromQVariant(QString::fromUtf8("אבג")), Variant(W("אבג")));
    EXPECT_EQ(FromQVariant(10.5), Variant(10.5));
    EXPECT_EQ(FromQVariant(QVariant::fromValue<short>(-3)), Variant(-3));
    EXPECT_EQ(FromQVariant(true), Variant(true));
    EXPECT_THROW(FromQVariant(QDate(2024, 1, 1)), Error);

    EXPECT_FALSE(ToQVariant(Variant()).isValid());
    EXPECT_EQ(ToQVariant(Variant::Null()).typeId(), QMetaType::Nullptr);
    EXPECT_EQ(ToQVariant(Variant(W("שלום"))), QVariant(QString::fromUtf8("שלום")));
    EXPECT_EQ(ToQVariant(Variant(12)), QVariant(12.0));
    EXPECT_EQ(ToQVariant(Variant(false)), QVariant(false));
    // Every byte is its own character and comes back: one the code page
    // leaves undefined too, and a control byte.
    std::string odd("\xFF\x01", 2);
    EXPECT_EQ(ToQString(odd), QString::fromUtf8("\u00FF\u0001"));
    EXPECT_EQ(FromQString(ToQString(odd)), odd);
}

// Paths in a Hebrew message are set apart ('<' and '>' stand for the
// isolates) and read left to right; the sentence's punctuation and the texts
// that hold no path stay as they are.
TEST(QtTextTest, PathsInAMessageReadLeftToRight) {
    auto q = [](const char* utf8) {
        return QString::fromUtf8(utf8).replace('<', QChar(0x2066)).replace('>', QChar(0x2069));
    };
    const char* cases[][2] = {
        {"/tmp/x/demo לא נמצאה", "</tmp/x/demo> לא נמצאה"},
        {"התיקייה:/tmp/x", "התיקייה:</tmp/x>"},
        {"בקובץ \"/home/dana/settings.db\": אין הרשאה",
         "בקובץ \"</home/dana/settings.db>\": אין הרשאה"},
        {"התיקייה c:\\comp02 לא נמצאה", "התיקייה <c:\\comp02> לא נמצאה"},
        {"נכתב אל /tmp/dovrel-1000/dvprint.htm.", "נכתב אל </tmp/dovrel-1000/dvprint.htm>."},
        {"עבור file:///tmp/a.htm", "עבור <file:///tmp/a.htm>"},
        {"מ-/tmp/a אל (/tmp/b/חברה)", "מ-</tmp/a> אל (</tmp/b/חברה>)"},
        {"סה\"כ 1,234.50 מ-01/01/1980, 3/4 מהשורות, א / ב",
         "סה\"כ 1,234.50 מ-01/01/1980, 3/4 מהשורות, א / ב"},
        {"</tmp/x>, <c:\\y>", "</tmp/x>, <c:\\y>"},
    };
    for (auto [text, expected] : cases)
        EXPECT_EQ(IsolatePaths(q(text)), q(expected)) << text;

    // Laid out right to left, the path reads left to right, its first slash
    // first, and stands left of the Hebrew words.
    QString line = IsolatePaths(q("הדף נכתב אל /tmp/x/demo"));
    std::vector<qreal> x = test::RightToLeftPlaces(line);
    auto slash = static_cast<size_t>(line.indexOf('/'));
    auto last = static_cast<size_t>(line.indexOf(q("demo")) + 3);
    EXPECT_GT(x[slash + 1], 0.5); // the first slash stands left of the "t"
    EXPECT_LT(x[slash + 1], x[last]);
    EXPECT_LT(x[last], x[0]);
}

ViewerOptions Parse(QStringList arguments) {
    arguments.prepend("dovrel-viewer");
    return ViewerOptions::Parse(arguments);
}

// The values the viewer is started with, held to the ranges of the control's arguments.
TEST(ViewerOptionsTest, ReadsTheCompanyTheTypeAndTheStartOrRefusesThem) {
    ViewerOptions all = Parse({"/data/comp02", "--type", "-32768", "--start=7"});
    EXPECT_EQ(std::tuple(all.compDir.toStdString(), all.type, all.start),
              std::tuple("/data/comp02", -32768, 7));
    EXPECT_EQ(std::pair(Parse({}).type, Parse({}).start), std::pair(20, 2));
    // A relative company folder is taken from where the viewer was started.
    QString relative = Parse({"comp02"}).compDir;
    EXPECT_TRUE(QDir::isAbsolutePath(relative)) << relative.toStdString();
    EXPECT_EQ(QDir(QDir::currentPath()).relativeFilePath(relative), "comp02");
    for (QStringList wrong : {QStringList{"a", "b"},
                              {"--start", "0"},
                              {"--start", "x"},
                              {"--type", "40000"},
                              {"--type", "2.5"},
                              {"--colour"}}) {
        EXPECT_THROW(Parse(wrong), Error) << wrong.join(' ').toStdString();
    }
}

} // namespace
} // namespace dovrel
