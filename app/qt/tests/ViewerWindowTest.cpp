// The desktop viewer as a clerk uses it: texts in reading order, the grid
// after a search, numbers, a window that grows and shrinks, the keys, the
// status bar, Qt's texts in Hebrew and the print button with nothing shown.
// Also leaves pictures of the window at its design size, at 1366x768 and at
// 1600x1000.

#include "app/qt/ViewerWindow.h"
#include "app/export/OpenFormatExport.h"
#include "app/qt/CardKeys.h"
#include "app/qt/FocusRing.h"
#include "app/qt/FormDialog.h"
#include "app/qt/QtTranslations.h"
#include "app/qt/ViewerApplication.h"
#include "control/ItemPicsForm.h"
#include "forms/OpenDirForm.h"
#include "platform/Error.h"

#include "QtHost.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTextLayout>
#include <QToolButton>

#include <filesystem>
#include <fstream>

namespace dovrel::test {
namespace {

using nlohmann::json;

// Whether a text laid out in a right-to-left paragraph, as a right-to-left
// cell lays it out, shows its first character left of its last.
bool ReadsLeftToRight(const QString& text) {
    std::vector<qreal> x = RightToLeftPlaces(text);
    size_t first = text.startsWith(QChar(0x200E)) ? 1 : 0;
    return x.size() > first + 1 && x[first] < x.back();
}

class ViewerWindowTest : public QtServices {
protected:
    void SetUp() override {
        QtServices::SetUp();
        open();
    }
    void TearDown() override {
        object.reset();
        window.reset();
    }
    void open() {
        object.reset();
        window = std::make_unique<ViewerWindow>(services, state, browser);
        messages.setInputHold(&window->card().inputHold());
        forms.setInputHold(&window->card().inputHold());
        object = std::make_unique<CardObject>(window->card());
        window->start();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void show(const QString& company, int type = 20) {
        object->ShowDoc(company, static_cast<short>(type), 2);
        ASSERT_TRUE(object->lastError().isEmpty()) << object->lastError().toStdString();
    }
    void showDemo() { show(QString::fromUtf8(DOVREL_DEMO_DIR)); }
    template <typename W = QWidget> W* find(const char* name) {
        auto* found = qobject_cast<W*>(window->card().widgetFor(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString text(const char* box) { return find<QLineEdit>(box)->text(); }
    QTableView* grid() { return find<QTableView>("DocLines"); }
    QString cell(int row, int column) {
        QString shown = grid()->model()->index(row, column).data().toString();
        return shown.startsWith(QChar(0x200E)) ? shown.mid(1) : shown;
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
    }
    void resizeTo(int width, int height) {
        window->resize(width, height);
        QCoreApplication::processEvents();
    }
    void grab(const char* name) {
        QString file = QString::fromUtf8(DOVREL_QT_OUTPUT_DIR) + "/" + name;
        EXPECT_TRUE(window->grab().save(file, "PNG")) << file.toStdString();
    }

    TempDir temp;
    ScopedEnv tmp{"TMPDIR", temp.str()};
    std::unique_ptr<ViewerWindow> window;
    std::unique_ptr<CardObject> object;
};

// Every delivery note of the demo company, stepped through with Page Down,
// reads as its description has it; with reading order off, as converted.
TEST_F(ViewerWindowTest, TextsOnScreenReadAsTheDemoCompanyWasWrittenWhileReadingOrderIsOn) {
    std::ifstream file(std::string(DOVREL_SOURCE_DIR) + "/samples/demo.json");
    json demo = json::parse(file);
    EXPECT_TRUE(window->readingOrderAction()->isChecked());
    showDemo();
    find<QLineEdit>("txtFromDate")->setFocus();
    int compared = 0;
    for (const json& doc : demo["documents"]) {
        if (doc.value("type", 0) != 20)
            continue;
        if (compared++ > 0)
            key(Qt::Key_PageDown);
        ASSERT_EQ(text("txtReference1"), Q(doc["reference"]));
        EXPECT_EQ(text("txtCustomerName"), Q(doc["customer"]));
        EXPECT_EQ(text("txtAddress1"), Q(doc["address1"]));
        EXPECT_EQ(text("txtAddress2"), Q(doc["address2"]));
        const json& lines = doc["lines"];
        ASSERT_EQ(grid()->model()->rowCount(), static_cast<int>(lines.size()) + 1);
        for (size_t i = 0; i < lines.size(); ++i) {
            int row = static_cast<int>(i);
            // A text-only line ("*") shows no item key.
            std::string itemKey = lines[i]["key"];
            EXPECT_EQ(cell(row, 1), itemKey == "*" ? QString() : Q(itemKey));
            EXPECT_EQ(cell(row, 2), Q(lines[i]["description"]));
            EXPECT_EQ(cell(row, 3), Q(lines[i].value("details", "")));
        }
    }
    EXPECT_EQ(compared, 5);
    EXPECT_EQ(text("txtReference1"), "4105");

    window->readingOrderAction()->trigger();
    EXPECT_EQ(window->card().card().ReadingOrder(), 0);
    EXPECT_EQ(text("txtAddress1"), ToQString(window->card().card().document()->address1.logical));
    EXPECT_NE(text("txtAddress1"), Q("רח' הרצל 45"));
    object->setProperty("ReadingOrder", 1);
    EXPECT_EQ(text("txtAddress1"), Q("רח' הרצל 45"));
}

// The menu's reading order is kept as soon as it is chosen: the next start
// comes up with it, without the form's save button.
TEST_F(ViewerWindowTest, TheReadingOrderChosenInTheMenuIsKeptAtOnce) {
    ASSERT_TRUE(window->readingOrderAction()->isChecked());
    window->readingOrderAction()->trigger();
    window->close();
    open();
    EXPECT_FALSE(window->readingOrderAction()->isChecked());
    EXPECT_EQ(window->card().card().ReadingOrder(), 0);
}

// The search by details: Enter in the box searches, Page Down steps on, and
// the document found shows from its first line.
TEST_F(ViewerWindowTest, ADetailsSearchShowsEachDocumentFromItsFirstLine) {
    showDemo();
    auto* details = find<QLineEdit>("txtDetails");
    details->setFocus();
    type(details, Q("שחור"));
    key(Qt::Key_Return);
    EXPECT_EQ(text("txtReference1"), "4101");
    key(Qt::Key_PageDown);
    ASSERT_EQ(text("txtReference1"), "4105");
    EXPECT_EQ(cell(0, 0), "1");
    EXPECT_EQ(grid()->rowAt(0), 0);
    EXPECT_EQ(grid()->verticalScrollBar()->value(), 0);

    // Lines that do not fit can be scrolled to.
    grid()->resize(grid()->width(), grid()->horizontalHeader()->height() + 30);
    QCoreApplication::processEvents();
    EXPECT_TRUE(grid()->verticalScrollBar()->isVisible());
    EXPECT_GT(grid()->verticalScrollBar()->maximum(), 0);
}

TEST_F(ViewerWindowTest, NegativeAmountsShowTheirMinusSignBeforeTheDigits) {
    json line = Line("A1", "x", 14.94, -3);
    TestCompany company(json{{"documents", {Doc(20, "1", "y", {line})}}}.dump());
    show(ToQString(company.compPath()));
    EXPECT_EQ(cell(0, 4), "-3");
    EXPECT_EQ(cell(0, 7), "-44.82");
    for (int column : {4, 7})
        EXPECT_TRUE(ReadsLeftToRight(grid()->model()->index(0, column).data().toString()));
    EXPECT_FALSE(ReadsLeftToRight(Q("אב")));

    auto* total = find<QLineEdit>("txtTotal1");
    window->card().card().txtTotal1.setText("-24.12");
    auto caretX = [total](int position) {
        total->setCursorPosition(position);
        return total->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    };
    EXPECT_LT(caretX(0), caretX(3));
}

// Larger: anchored to the right, the grid taking the room, its last columns
// in view at 1280 pixels; smaller: scroll bars. The size and place are kept.
TEST_F(ViewerWindowTest, TheWindowGrowsAndShrinksAndKeepsItsPlace) {
    showDemo();
    CardWidget& card = window->card();
    QSize design = card.sizeHint();
    QWidget* next = find("NextButt");
    auto* version = find<QLabel>("Label17");
    EXPECT_GE(version->height(), version->fontMetrics().height());
    int rightGap = card.width() - next->geometry().right();
    int gridWidth = grid()->width();
    grab("dovrel-viewer-window.png");

    resizeTo(1280, 800);
    EXPECT_EQ(card.width() - next->geometry().right(), rightGap);
    EXPECT_GT(grid()->width(), gridWidth + 400);
    EXPECT_EQ(grid()->horizontalScrollBar()->maximum(), 0);
    int columns = 0;
    for (int c = 0; c < grid()->model()->columnCount(); ++c)
        columns += grid()->columnWidth(c);
    EXPECT_LE(columns, grid()->viewport()->width());
    EXPECT_LE(version->geometry().bottom(), card.height());

    resizeTo(1366, 768);
    grab("dovrel-viewer-1366x768.png");
    resizeTo(1600, 1000);
    grab("dovrel-viewer-1600x1000.png");

    resizeTo(design.width() / 2, design.height() / 2);
    EXPECT_EQ(card.size(), design);
    EXPECT_TRUE(window->scrollArea()->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(window->scrollArea()->verticalScrollBar()->isVisible());

    resizeTo(1100, 700);
    window->close();
    open();
    EXPECT_EQ(window->size(), QSize(1100, 700));
}

TEST_F(ViewerWindowTest, TheKeysStepSearchAndPressAndTheFocusShows) {
    // At start the focus is in the form, framed, and Page Down steps at once.
    QWidget* first = QApplication::focusWidget();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(window->card().isAncestorOf(first));
    EXPECT_EQ(window->keys().focusRing()->target(), first);
    EXPECT_TRUE(window->keys().focusRing()->isVisible());
    showDemo();
    key(Qt::Key_PageDown);
    key(Qt::Key_PageDown);
    int third = window->card().card().document()->record;
    // Started at a later record, the first key steps on from there.
    window->keys().focusFirst();
    object->ShowDoc(QString::fromUtf8(DOVREL_DEMO_DIR), 20, third);
    ASSERT_EQ(text("txtReference1"), "4103");
    key(Qt::Key_PageDown);
    EXPECT_EQ(text("txtReference1"), "4104");
    find<QLineEdit>("txtAddress1")->setFocus();
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(text("txtReference1"), "4105");
    key(Qt::Key_PageUp);
    EXPECT_EQ(text("txtReference1"), "4104");
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(text("txtReference1"), "4101");

    auto* next = find<QToolButton>("NextButt");
    next->setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(text("txtReference1"), "4102");

    // The grid is one stop; the focus ring follows; only the focused box
    // shows a selection.
    grid()->setFocus();
    key(Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), grid());
    for (int i = 0; i < 12; ++i) {
        key(Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        FocusRing* ring = window->keys().focusRing();
        EXPECT_EQ(ring->target(), focused);
        EXPECT_TRUE(ring->isVisible());
        for (QLineEdit* box : window->card().findChildren<QLineEdit*>()) {
            if (box != focused) {
                EXPECT_FALSE(box->hasSelectedText()) << box->objectName().toStdString();
            }
        }
    }

    auto* customer = find<QLineEdit>("txtCustomerName");
    customer->setFocus();
    customer->selectAll();
    type(customer, Q("לוי"));
    key(Qt::Key_Enter);
    EXPECT_EQ(text("txtReference1"), "4102");
    EXPECT_EQ(window->card().card().PubSearchBy, "CustomerName");
}

// Tab goes through each row of options from its right-most control to its
// left-most, the rows top first.
TEST_F(ViewerWindowTest, TheOptionRowsTabFromRightToLeft) {
    find("LastButt")->setFocus();
    for (const char* name :
         {"CmbDocLang", "ChkWithDrawing", "txtTitle", "ChkUseFName", "chkLineDisc",
          "ChkShowTotalFC", "ChkShowDetails", "cmbRules", "txtFromDate"}) {
        key(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), find(name)) << name;
    }
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), find("cmbRules"));
}

// The status bar says what each step did; the print button with nothing
// shown says so and writes nothing.
TEST_F(ViewerWindowTest, TheStatusBarSaysWhatHappened) {
    showDemo();
    EXPECT_TRUE(window->statusText().contains("4101")) << window->statusText().toStdString();
    key(Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(opened.size(), 1u);
    // Where the page went, set apart so the path reads left to right.
    EXPECT_TRUE(
        window->statusText().contains(QChar(0x2066) + opened[0].toLocalFile() + QChar(0x2069)))
        << window->statusText().toStdString();

    // Nothing before the first document: it stays, and the next step goes on from it.
    key(Qt::Key_PageUp);
    EXPECT_EQ(window->statusText(), Q("לא נמצא מסמך"));
    EXPECT_EQ(text("txtReference1"), "4101");
    key(Qt::Key_PageDown);
    EXPECT_TRUE(window->statusText().contains("4102")) << window->statusText().toStdString();

    auto* customer = find<QLineEdit>("txtCustomerName");
    customer->setFocus();
    customer->selectAll();
    type(customer, Q("אין לקוח כזה"));
    key(Qt::Key_Return);
    EXPECT_EQ(window->statusText(), Q("לא נמצא מסמך"));
    EXPECT_EQ(text("txtCustomerName"), Q("אין לקוח כזה"));
    EXPECT_EQ(text("txtReference1"), "4102");

    // A details search looks only at the account in the box, and says so.
    QString account = text("txtAccountKey");
    ASSERT_FALSE(account.isEmpty());
    auto* details = find<QLineEdit>("txtDetails");
    details->setFocus();
    type(details, Q("אין פרט כזה"));
    key(Qt::Key_Return);
    EXPECT_EQ(window->statusText(), Q("לא נמצא מסמך - בחיפוש בכרטיס %1 בלבד").arg(account));

    object->setProperty("KeepShown", 0);
    key(Qt::Key_Return);
    EXPECT_EQ(window->statusText(), Q("לא נמצא מסמך"));
    EXPECT_EQ(text("txtReference1"), "");
    key(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(opened.size(), 1u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Q("אין מסמך להדפסה"));

    auto& pictures = dynamic_cast<ItemPicsForm&>(*state.Forms.at("frmItemPics"));
    state.Page.dbPath = FromUtf8(Utf8(temp.str() + "/missing/"));
    EXPECT_FALSE(pictures.CheckDBFile());
    EXPECT_TRUE(window->statusText().contains(Q(temp.str() + "/missing")))
        << window->statusText().toStdString();
}

// A document whose line count runs past the end of the file shows with the
// lines it has, and the status bar says it is cut short.
TEST_F(ViewerWindowTest, TheStatusBarSaysADocumentIsCutShort) {
    json cut = Doc(20, "77", "A", {Line("A1", "x")});
    cut["lineCount"] = 3;
    TestCompany company(json{{"documents", {cut}}}.dump());
    show(QString::fromStdString(company.path().string()));
    EXPECT_EQ(text("txtReference1"), "77");
    EXPECT_TRUE(window->statusText().contains(Q("נקטע בסוף הקובץ")))
        << window->statusText().toStdString();
}

// A company chosen or a type picked shows the first document of the type in
// that company, read once. The title names the company.
TEST_F(ViewerWindowTest, ANewCompanyOrTypeShowsItsFirstDocumentUnderItsTitle) {
    TempDir root;
    for (const char* name : {"Alpha", "Beta"})
        sample::WriteCompany(
            json{{"company", {{"name", name}, {"title", "מחשבי " + std::string(name)}}},
                 {"documents", {Doc(20, "1", "A"), Doc(21, name, "C")}}},
            root.path() / name);
    EXPECT_EQ(window->windowTitle(), Q("דוברל"));
    show(QString::fromStdString((root.path() / "Alpha").string()));
    find<QComboBox>("cmbDocType")->setFocus();
    key(Qt::Key_Down); // the agent's delivery notes
    EXPECT_EQ(text("txtReference1"), "Alpha");
    workForm = [&](FormDialog& dialog) {
        auto& chooser = dynamic_cast<OpenDirForm&>(dialog.form());
        chooser.MainDir.setPath(FromUtf8(Utf8(root.str())));
        chooser.Click("cmdFindWizComp");
        chooser.cmbCompany.setListIndex(chooser.cmbCompany.List(0) == "Beta" ? 0 : 1);
        chooser.Click("OKButton");
    };
    int reads = 0;
    Connection counted = window->card().card().documentShown.connect([&] { ++reads; });
    key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(text("txtReference1"), "Beta");
    EXPECT_EQ(window->windowTitle(), Q("מחשבי Beta – דוברל"));
}

// Quitting works when the window's place cannot be saved, and an error that
// a handler lets go becomes a box in Hebrew instead of ending the viewer.
TEST_F(ViewerWindowTest, NoFailureEndsTheViewerAndQuittingAlwaysWorks) {
    struct ReadOnly : MemorySettingsStore {
        bool failing = false;
        void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                         const std::string& value) override {
            if (failing)
                throw Error("settings.db: attempt to write a readonly database");
            MemorySettingsStore::SaveSetting(app, section, key, value);
        }
    } readOnly;
    CardServices services2{messages, readOnly, forms, clipboard, browser, clock, files};
    ModuleState other;
    ViewerWindow quitting(services2, other, browser);
    quitting.start();
    quitting.show();
    readOnly.failing = true;
    EXPECT_TRUE(quitting.close());
    EXPECT_FALSE(quitting.isVisible());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, Q("תקלה"));
    EXPECT_TRUE(boxes[0].text.contains("readonly")) << boxes[0].text.toStdString();

    struct Failing : QObject {
        bool event(QEvent*) override { throw Error("The disk is gone"); }
    } failing;
    ViewerApplication::Instance()->setMessages(&messages);
    QEvent ping(QEvent::User);
    QCoreApplication::sendEvent(&failing, &ping);
    ViewerApplication::Instance()->setMessages(nullptr);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].title, Q("תקלה"));
    EXPECT_TRUE(boxes[1].text.contains("The disk is gone")) << boxes[1].text.toStdString();
}

TEST_F(ViewerWindowTest, ExportsTheShownTypeAsCsv) {
    QString target = QString::fromStdString(temp.str() + "/20.csv");
    EXPECT_FALSE(window->exportShownType(target));
    EXPECT_FALSE(QFileInfo::exists(target));
    showDemo();
    ASSERT_TRUE(window->exportShownType(target)) << window->statusText().toStdString();
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray csv = file.readAll();
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    // The demo's delivery notes, counted in the status bar.
    for (const char* reference : {"4101", "4105"})
        EXPECT_TRUE(csv.contains(reference)) << reference;
    EXPECT_TRUE(window->statusText().contains(Q("יוצאו 5 מסמכים")))
        << window->statusText().toStdString();
    // By the one rule for files: the accounting system's are never written.
    EXPECT_FALSE(window->exportShownType(QString::fromStdString(temp.str() + "/ISHP.FIX")));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(temp.str() + "/ISHP.FIX")));
}

// The data file inside a one-entry stored archive (no zip64 at this size).
std::string StoredEntry(const std::string& zip) {
    auto le = [&zip](size_t at) {
        return static_cast<size_t>(static_cast<unsigned char>(zip.at(at))) |
               static_cast<size_t>(static_cast<unsigned char>(zip.at(at + 1))) << 8 |
               static_cast<size_t>(static_cast<unsigned char>(zip.at(at + 2))) << 16 |
               static_cast<size_t>(static_cast<unsigned char>(zip.at(at + 3))) << 24;
    };
    size_t name = le(26) & 0xFFFF, extra = le(28) & 0xFFFF;
    return zip.substr(30 + name + extra, le(22));
}

// The File menu's open format makes the files the command makes for the same
// company: the same records, but for the run's primary id, moment and folder.
TEST_F(ViewerWindowTest, MakesTheOpenFormatFilesOfTheCompanyShown) {
    QString out = QString::fromStdString(temp.str());
    EXPECT_FALSE(window->makeOpenFormat({"123456782", "", ""}, out));
    // A folder without document files: the box and the status say which.
    TempDir empty;
    QString why =
        Q("בתיקייה %1 אין קובצי מסמכים").arg(QChar(0x2066) + Q(empty.str()) + QChar(0x2069));
    show(Q(empty.str()));
    EXPECT_EQ(boxes.at(0).text, Q("קבצי מסמכים לא נמצאו\n") + why);
    EXPECT_FALSE(window->makeOpenFormat({"123456782", "", ""}, out));
    EXPECT_EQ(window->statusText(), Q("קבצי מסמכים לא נמצאו - ") + why);
    showDemo();
    EXPECT_FALSE(window->makeOpenFormat({"123456789", "", ""}, out));
    EXPECT_TRUE(window->statusText().contains(Q("מספר עוסק מורשה שגוי")))
        << window->statusText().toStdString();
    EXPECT_TRUE(window->statusText().endsWith("123456789")) << window->statusText().toStdString();
    ASSERT_TRUE(window->makeOpenFormat({"123456782", "01/01/2024", ""}, out))
        << window->statusText().toStdString();
    ASSERT_FALSE(opened.empty());
    EXPECT_TRUE(opened.back().toLocalFile().endsWith("openformat.htm"));

    OpenFormatOptions options;
    options.compDir = Path(DOVREL_DEMO_DIR);
    options.outDir = Path(temp.str() + "/cli");
    std::filesystem::create_directories(options.outDir.native());
    options.vatId = 123456782;
    options.from = DateSerial(2024, 1, 1);
    options.now = {2020, 1, 1, 0, 0};
    options.version = QCoreApplication::applicationVersion().toStdString();
    OpenFormatSummary command = OpenFormatExport(options).run();

    std::filesystem::path viewer;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(temp.path() / "OPENFRMT"))
        if (entry.path().filename() == "INI.TXT")
            viewer = entry.path().parent_path();
    ASSERT_FALSE(viewer.empty());
    std::filesystem::path cli = command.folder.native();
    std::string primary = std::to_string(command.primaryId);
    auto same = [&](std::string text, size_t primaryAt) {
        text.replace(primaryAt, 15, primary);
        return text;
    };
    std::string data = StoredEntry(ReadAll(viewer / "BKMVDATA.zip"));
    std::string expected = StoredEntry(ReadAll(cli / "BKMVDATA.zip"));
    ASSERT_GT(expected.size(), 1000u);
    std::string theirs = data.substr(22, 15);
    size_t at = 0;
    while ((at = data.find(theirs, at)) != std::string::npos)
        data.replace(at, 15, primary);
    EXPECT_EQ(data, expected);
    // INI.TXT: the same but for the primary id, the folder and the moment.
    std::string ini = ReadAll(viewer / "INI.TXT"), cliIni = ReadAll(cli / "INI.TXT");
    ASSERT_EQ(ini.size(), cliIni.size());
    ini = same(ini, 33);
    ini.replace(134, 50, cliIni.substr(134, 50));
    ini.replace(382, 12, cliIni.substr(382, 12));
    EXPECT_EQ(ini, cliIni);
    EXPECT_TRUE(window->statusText().contains(Q("קבצי ממשק פתוח נכתבו")));
}

// Failures of the layers below, which word them in English for scripts,
// reach the clerk in Hebrew, their paths and reasons kept.
TEST_F(ViewerWindowTest, FailuresShownToTheClerkAreInHebrew) {
    std::ofstream(temp.path() / "plain") << "not a folder";
    std::string stored = temp.str() + "/plain/settings.db";
    SqliteSettingsStore broken(stored);
    CardServices services2{messages, broken, forms, clipboard, browser, clock, files};
    ModuleState other;
    ViewerWindow viewer(services2, other, browser);
    viewer.start();
    boxes.clear();
    viewer.readingOrderAction()->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(Q("לא ניתן לשמור את ההגדרה \"ReadingOrder\" בקובץ ")))
        << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains(Q(stored))) << boxes[0].text.toStdString();

    showDemo();
    browser.setOpener([](const QUrl&) { return false; });
    key(Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[1].text.contains(Q("לא ניתן להפעיל את הדפדפן עבור \u2066file://")))
        << boxes[1].text.toStdString();

    // A text nobody translated is shown as it came.
    EXPECT_EQ(QtTranslations::Hebrew("Disk quota exceeded"), "Disk quota exceeded");
}

TEST_F(ViewerWindowTest, MessageBoxesSpeakHebrew) {
    ASSERT_TRUE(QtTranslations::LoadHebrew(*QCoreApplication::instance()));
    messages.show(MsgIcon::Question, MsgButtons::YesNo, Utf8("t"), Utf8("q"));
    messages.show(MsgIcon::Information, MsgButtons::Ok, Utf8("t"), Utf8("i"));
    ASSERT_EQ(boxes.size(), 2u);
    QStringList buttons = boxes[0].buttonTexts + boxes[1].buttonTexts;
    buttons.sort();
    QStringList hebrew = {Q("כן"), Q("לא"), Q("אישור")};
    hebrew.sort();
    EXPECT_EQ(buttons, hebrew);
}

} // namespace
} // namespace dovrel::test
