// The control as a Qt widget: its widgets, clicks, message boxes and members,
// the side forms as dialogs, and input during a long scan.

#include "QtHost.h"

#include "control/CardInterface.h"
#include "control/Surface.h"
#include "forms/AccDetailsForm.h"
#include "forms/OpenDirForm.h"
#include "platform/Error.h"

#include <QAbstractFileIconProvider>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QThread>
#include <QTreeView>

#include <array>
#include <fstream>
#include <map>

namespace dovrel::test {
namespace {

using json = nlohmann::json;

constexpr int kDeliveryRow = 13; // type 20, ISHP.FIX

class CardWidgetTest : public QtHost {
protected:
    void writeCompany() {
        company = std::make_unique<TestCompany>(json{
            {"documents",
             {Doc(20, "101", "כהן שיפוצים", {Line("A100", "ברגים"), Line("B200", "פטיש")}),
              Doc(20, "102", "לוי בנייה", {Line("C300", "מסור")}),
              Doc(20, "103", "כהן שיפוצים")}}}.dump());
    }
    // The company path typed into its box and the delivery notes chosen, as
    // a user would.
    void openCompany() {
        writeCompany();
        retype(find<QLineEdit>("txtCompPath"), QString::fromStdString(company->path().string()));
        find<QComboBox>("cmbDocType")->setCurrentIndex(kDeliveryRow);
    }
    QString text(const std::string& name) { return find<QLineEdit>(name)->text(); }

    std::unique_ptr<TestCompany> company;
};

// Where each widget stands is the binder's own arithmetic; what is checked is
// that every control has one, right to left but for the path's box, each
// caption right of its field, a leading colon shown at the caption's left end.
TEST_F(CardWidgetTest, EveryControlHasAWidgetThatFollowsItsModel) {
    int colons = 0;
    for (const ControlDesign& design : CardSurface()) {
        if (design.name == "ProgressFill")
            continue;
        QWidget* shown = widget->widgetFor(design.name);
        ASSERT_NE(shown, nullptr) << design.name;
        EXPECT_EQ(shown->layoutDirection(),
                  design.name == "txtCompPath" ? Qt::LeftToRight : Qt::RightToLeft)
            << design.name;
        if (!design.labelFor.empty()) {
            EXPECT_GE(shown->x(), widget->widgetFor(design.labelFor)->geometry().right())
                << design.name;
        }
        if (design.caption.starts_with(':') && design.kind == ControlKind::Label) {
            ++colons;
            QString text = find<QLabel>(design.name)->text();
            EXPECT_TRUE(text.endsWith(':') && !text.startsWith(':')) << design.name;
            // The control keeps its caption: a host reads it as designed.
            EXPECT_EQ(card().findControl(design.name)->Caption(), design.caption);
        }
    }
    EXPECT_EQ(colons, 12);
    // A path reads from the box's left edge.
    EXPECT_TRUE(find<QLineEdit>("txtCompPath")->alignment() & Qt::AlignLeft);
    // A caption's quotation mark and a list's Hebrew entries reach the widgets as they read.
    EXPECT_EQ(find<QLabel>("lblItemKey")->text(), Q("חיפוש מק\"ט:"));
    EXPECT_EQ(find<QComboBox>("CmbDocLang")->itemText(2), Q("עברית ללא סכומים"));
    // The grey boxes have the button face behind their text.
    QLineEdit* date = find<QLineEdit>("txtDate");
    EXPECT_EQ(date->palette().color(QPalette::Base), date->palette().color(QPalette::Button));
    // A first start: the settings' defaults and no document.
    EXPECT_EQ(text("txtCompPath"), "c:\\comp02");
    EXPECT_EQ(find<QComboBox>("cmbDocType")->currentIndex(), card().cmbDocType.ListIndex());
    EXPECT_EQ(text("txtFromDate"), "01/01/1980");
    EXPECT_EQ(text("txtReference1"), "");

    // A fresh grid: the heading of eight columns and one empty row.
    auto* lines = find<QTableView>("DocLines");
    ASSERT_EQ(lines->model()->columnCount(), 8);
    EXPECT_EQ(lines->model()->rowCount(), 1);
    EXPECT_EQ(lines->model()->headerData(0, Qt::Horizontal).toString(), Q("שורה"));
    EXPECT_EQ(lines->model()->headerData(7, Qt::Horizontal).toString().trimmed(), Q("סהכ שח"));
    EXPECT_GT(lines->columnWidth(2), lines->columnWidth(0)); // "תאור" has 70 spaces

    // The model's changes reach their widgets.
    card().txtTitle.setText(W("כותרת חדשה"));
    EXPECT_EQ(text("txtTitle"), Q("כותרת חדשה"));
    card().ChkWithDrawing.setValue(1);
    EXPECT_EQ(find<QCheckBox>("ChkWithDrawing")->checkState(), Qt::Checked);
    card().chkLineDisc.setValue(2);
    EXPECT_EQ(find<QCheckBox>("chkLineDisc")->checkState(), Qt::PartiallyChecked);
    card().cmbRules.setListIndex(2);
    EXPECT_EQ(find<QComboBox>("cmbRules")->currentIndex(), 2);
    card().DocLines.AddItem("1\tA", 1);
    EXPECT_EQ(lines->model()->rowCount(), 2);

    // And the user's changes reach the models.
    card().ChkShowDetails.setValue(0);
    QTest::mouseClick(find<QCheckBox>("ChkShowDetails"), Qt::LeftButton);
    EXPECT_EQ(card().ChkShowDetails.Value(), 1);
    find<QComboBox>("CmbDocLang")->setCurrentIndex(1);
    EXPECT_EQ(card().CmbDocLang.ListIndex(), 1);

    // Leaving the language list on English puts the English title into the
    // title box, replacing what was typed.
    find<QComboBox>("cmbDocType")->setCurrentIndex(kDeliveryRow);
    find("CmbDocLang")->setFocus();
    find("txtTitle")->setFocus();
    EXPECT_EQ(text("txtTitle"), "Delivery Note");
}

TEST_F(CardWidgetTest, ClicksRunTheHandlersAndTheBoxesShowTheDocument) {
    openCompany();
    EXPECT_EQ(card().cmbDocType.ListIndex(), kDeliveryRow);

    // (What the boxes and the grid show: ViewerWindowTest, on the demo company.)
    click("LastButt");
    EXPECT_EQ(text("txtReference1").trimmed(), "103");
    // A double click on the name's label searches by the name typed.
    retype(find<QLineEdit>("txtCustomerName"), Q("כהן שיפוצים"));
    doubleClick("Label2");
    EXPECT_EQ(text("txtReference1").trimmed(), "101");
    click("NextButt");
    EXPECT_EQ(text("txtReference1").trimmed(), "103");

    // Leaving the document-type list for a button resets the position and
    // the search before the button's click: "Next" starts afresh.
    find("cmbDocType")->setFocus();
    click("NextButt");
    EXPECT_EQ(card().PubSearchBy, "");
    EXPECT_EQ(text("txtReference1").trimmed(), "102");

    // A single click on the details label searches.
    retype(find<QLineEdit>("txtDetails"), "zzz");
    click("lblDetails");
    EXPECT_EQ(card().PubSearchBy, "Details");
    EXPECT_EQ(text("txtReference1"), "");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CardWidgetTest, MessageBoxesCarryTheExactTitleTextIconAndButtons) {
    TempDir empty;
    retype(find<QLineEdit>("txtCompPath"), QString::fromStdString(empty.str()));
    click("FirstButt");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, Q("שגיאה"));
    EXPECT_EQ(boxes[0].text, Q("קבצי מסמכים לא נמצאו"));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(boxes[0].direction, Qt::RightToLeft);

    // A question is answered by the test.
    for (auto [button, expected] :
         {std::pair{QMessageBox::Yes, MsgAnswer::Yes}, {QMessageBox::No, MsgAnswer::No}}) {
        answer = button;
        EXPECT_EQ(messages.show(MsgIcon::Question, MsgButtons::YesNo, Utf8("שימו לב"),
                                Utf8("האם למחוק?")),
                  expected);
    }
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].title, Q("שימו לב"));
    EXPECT_EQ(boxes[2].icon, QMessageBox::Question);
    EXPECT_EQ(boxes[2].buttons, QMessageBox::Yes | QMessageBox::No);

    // A failure's description is UTF-8 and reads as written, whatever the
    // letters of the path: Cyrillic has no place in the control's code page.
    // Its path is set apart, so it reads left to right in the right-to-left box.
    widget->runForUser([] { throw Error("Cannot open /tmp/Документы/משה/ISHP.FIX"); });
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[3].title, Q("תקלה"));
    EXPECT_EQ(boxes[3].text, Q("Cannot open \u2066/tmp/Документы/משה/ISHP.FIX\u2069"));
}

// A member called through the Qt object by its meta-object entry alone: a
// property set when given a value, then read; a method's arguments converted
// to its declared parameter types (a QVariant goes by its own address).
Variant CallThroughQt(QObject& object, const char* name, const std::vector<Variant>& args) {
    if (object.metaObject()->indexOfProperty(name) >= 0) {
        if (!args.empty()) {
            EXPECT_TRUE(object.setProperty(name, ToQVariant(args[0]))) << name;
            if (!object.property("lastError").toString().isEmpty())
                return Variant();
        }
        return FromQVariant(object.property(name));
    }
    const QMetaObject* meta = object.metaObject();
    QMetaMethod method;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
        if (meta->method(i).name() == name)
            method = meta->method(i);
    auto address = [](QVariant& value, QMetaType type) {
        return type.id() == QMetaType::QVariant ? static_cast<void*>(&value) : value.data();
    };
    std::array<QVariant, 6> values;
    std::array<QGenericArgument, 6> passed;
    for (size_t i = 0; i < args.size() && i < values.size(); ++i) {
        QMetaType type = method.parameterMetaType(static_cast<int>(i));
        values[i] = ToQVariant(args[i]);
        if (type.id() != QMetaType::QVariant && !values[i].convert(type))
            ADD_FAILURE() << name << " argument " << i;
        passed[i] = QGenericArgument(type.name(), address(values[i], type));
    }
    QMetaType type = method.returnMetaType();
    QVariant result = type.id() == QMetaType::QVariant ? QVariant() : QVariant(type);
    bool none = type.id() == QMetaType::Void;
    QGenericReturnArgument returned(none ? nullptr : type.name(),
                                    none ? nullptr : address(result, type));
    EXPECT_TRUE(method.invoke(&object, Qt::DirectConnection, returned, passed[0], passed[1],
                              passed[2], passed[3], passed[4], passed[5]))
        << name;
    return none ? Variant() : FromQVariant(result);
}

// Every member of the interface, called through the Qt object on the viewer
// and by name on a control of its own with the same services, gives the same
// result or the same failure and leaves the two controls alike; the pages
// each writes are the same bytes.
TEST_F(CardWidgetTest, EveryMemberGivesThroughQtWhatTheInterfaceGives) {
    // clang-format off
    company = std::make_unique<TestCompany>(json{
        {"items", {{{"key", "A100"}, {"foreignName", "Screws"}}}}, {"accounts", {{{"key", "1001"}}}},
        {"documents", {Doc(20, "101", "כהן", {Line("A100", "ברגים")}), Doc(20, "102", "לוי")}}}.dump());
    TempDir pages;
    ModuleState twinState;
    Card twin(services, twinState);
    twin.UserControl_InitProperties(nullptr);
    const Variant path(company->compPath()), none(""), page(FromUtf8(Utf8(pages.str())) + "/p");
    const std::map<std::string, std::vector<Variant>> calls = {
        {"PubACTLocation", {7}}, {"PubPrevLocation", {"3"}}, {"PubSearchBy", {"ItemKey"}},
        {"PubSearchValue", {5001}}, {"SetAccountKey", {1001}}, {"SetCompDir", {path}},
        {"ACTLocation", {10.5}}, {"InitCmbDocType", {}}, {"InitDocLines", {}},
        {"ReadStock", {path, kDeliveryRow, none, none, "Last", none}}, {"CreateHTML", {page, 1}},
        {"CompanyTitle", {"abc"}}, {"ShowDoc", {path, 20, 3}}, {"DBPath", {"/db/"}},
        {"SetParams", {path, 20, 2, "/db/", "/pics/"}}, {"PicPath", {5}}, {"ReadITM", {path}},
        {"FillPicPath", {"/nothing/Dovrel.def"}}, {"SetGetRegParams", {1}}, {"ReadACT", {path}},
        {"CreateHTMLEng", {Variant(page.toText() + "e"), true}}, {"CreateAsIs", {"12"}},
        {"WriteCell", {1, none}}, {"RulesValue", {}}, {"ReadingOrder", {1}},
        {"KeepShown", {1}}};
    // clang-format on
    for (const CardInterface::Member& member : CardInterface::Members()) {
        ASSERT_TRUE(calls.contains(member.name)) << member.name << " has no call in this test";
        std::vector<Variant> args = calls.at(member.name);
        Variant byName;
        std::string failure;
        try {
            byName = CardInterface::Invoke(twin, member.name, args);
            if (member.kind == CardInterface::Kind::Property)
                byName = CardInterface::Invoke(twin, member.name, {});
        } catch (const std::exception& e) {
            failure = ErrorText(e).str();
        }
        if (std::string_view(member.name).starts_with("CreateHTML"))
            args[0] = Variant(args[0].toText() + ".qt"); // each writes a page of its own
        EXPECT_EQ(CallThroughQt(*object, member.name, args), byName) << member.name;
        EXPECT_EQ(object->lastError().toStdString(), failure) << member.name;
        EXPECT_EQ(card().PubACTLocation, twin.PubACTLocation) << member.name;
        EXPECT_EQ(card().txtReference1.Text(), twin.txtReference1.Text()) << member.name;
    }
    EXPECT_EQ(card().txtReference1.Text(), "101");
    for (std::string name : {"p", "pe"}) {
        std::string written = ReadAll(pages.path() / name);
        EXPECT_NE(written.find("</HTML>"), std::string::npos) << name;
        EXPECT_EQ(ReadAll(pages.path() / (name + ".qt")), written) << name;
    }
}

// (Each member through the meta-object: the test above.) A Hebrew text set
// through a property reaches its box; a failed set keeps the old value.
TEST_F(CardWidgetTest, MembersCanBeCalledByName) {
    EXPECT_TRUE(object->setProperty("ACTLocation", 10.5));
    EXPECT_EQ(object->property("PubACTLocation").toInt(), 10);
    EXPECT_TRUE(object->setProperty("SetAccountKey", Q("אבג")));
    EXPECT_EQ(text("txtAccountKey"), Q("אבג"));
    EXPECT_TRUE(object->property("lastError").toString().isEmpty());

    // A failure is the call's error, not the end of the program.
    object->setProperty("ACTLocation", Q("not a number"));
    EXPECT_FALSE(object->lastError().isEmpty());
    EXPECT_EQ(card().PubACTLocation, 10);
    QString rules;
    QMetaObject::invokeMethod(object.get(), "RulesValue", Q_RETURN_ARG(QString, rules));
    EXPECT_TRUE(object->lastError().isEmpty());
}

// The three side forms as dialogs, worked by the test while they are shown.
class FormDialogTest : public QtHost {
protected:
    template <typename W = QWidget> static W* in(FormDialog& dialog, const std::string& name) {
        auto* found = qobject_cast<W*>(dialog.widgetFor(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static void press(FormDialog& dialog, const std::string& name) {
        QTest::mouseClick(dialog.widgetFor(name), Qt::LeftButton);
    }
    // Shows the dialog the control opens on a click and lets the test work it.
    void open(const std::string& button, std::function<void(FormDialog&)> work) {
        bool shown = false;
        workForm = [&](FormDialog& dialog) {
            shown = true;
            dialog.show();
            dialog.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            EXPECT_EQ(dialog.layoutDirection(), Qt::RightToLeft);
            work(dialog);
            // A picture of the dialog as the test left it, for a look at its layout.
            dialog.grab().save(QString::fromUtf8(DOVREL_QT_OUTPUT_DIR) + "/" +
                               QString::fromStdString(dialog.form().name()) + ".png");
        };
        click(button);
        EXPECT_TRUE(shown) << button;
        workForm = nullptr;
    }
};

// Also: a closed dialog leaves no listener on the form.
TEST_F(FormDialogTest, AccountDetailsCopyTheSelectionOrTheWholeBox) {
    json account = {{"key", "1001"},
                    {"phone", "03-1234567 054-7654321"},
                    {"district", "מרכז"},
                    {"details", "לקוח ותיק"}};
    TestCompany company(json{{"accounts", {account}}}.dump());
    card().txtCompPath.setText(company.compPath());
    retype(find<QLineEdit>("txtAccountKey"), "1001");
    auto listeners = [this] {
        auto& form = dynamic_cast<AccDetailsForm&>(*state.Forms.at("frmAccDetails"));
        return form.txtPhone.changed.slotCount() + form.Label1.captionChanged.slotCount();
    };
    size_t whileShown = 0;
    open("cmdAccount", [&](FormDialog& dialog) {
        whileShown = listeners();
        EXPECT_EQ(dialog.windowTitle(), Q("פרטי כרטיס"));
        EXPECT_EQ(in<QLineEdit>(dialog, "txtDistrict")->text().trimmed(), Q("מרכז"));
        auto* phone = in<QLineEdit>(dialog, "txtPhone");
        ASSERT_TRUE(phone->text().startsWith("03-1234567"));
        phone->setFocus();
        phone->setSelection(0, 10);
        press(dialog, "cmdCopyText(0)");
        EXPECT_FALSE(dialog.form().Visible());
    });
    EXPECT_EQ(clipboard.GetText(), "03-1234567");
    size_t afterFirst = listeners();
    EXPECT_GT(whileShown, afterFirst);

    // A box the user emptied reaches the form: nothing to copy, the window stays.
    open("cmdAccount", [&](FormDialog& dialog) {
        EXPECT_EQ(listeners(), whileShown);
        retype(in<QLineEdit>(dialog, "txtDetails"), "");
        press(dialog, "cmdCopyText(1)");
        EXPECT_TRUE(dialog.form().Visible());
        press(dialog, "cmdCopyText(2)");
    });
    EXPECT_EQ(U(clipboard.GetText()), "מרכז");
    EXPECT_EQ(boxes.size(), 1u);

    // Enter in a box presses that box's own copy button.
    open("cmdAccount", [&](FormDialog& dialog) {
        in<QLineEdit>(dialog, "txtDetails")->setFocus();
        QTest::keyClick(in<QLineEdit>(dialog, "txtDetails"), Qt::Key_Return);
        EXPECT_FALSE(dialog.form().Visible());
    });
    EXPECT_EQ(U(clipboard.GetText()), "לקוח ותיק");
    EXPECT_EQ(listeners(), afterFirst);
}

TEST_F(FormDialogTest, TheCompanyChooserScansTheChosenDirectoryAndReturnsTheCompany) {
    TempDir main;
    for (auto [dir, name] : {std::pair{"comp01", "גמל"}, {"comp02", "אלף"}})
        sample::WriteCompany(json{{"company", {{"name", name}}}, {"documents", json::array()}},
                             main.path() / dir);
    open("CmdDir", [&](FormDialog& dialog) {
        EXPECT_EQ(in<QComboBox>(dialog, "PathDrive")->itemText(0), "/");
        auto* tree = in<QTreeView>(dialog, "MainDir");
        // The drives and folders are paths, and read left to right.
        EXPECT_EQ(in<QComboBox>(dialog, "PathDrive")->layoutDirection(), Qt::LeftToRight);
        EXPECT_EQ(tree->layoutDirection(), Qt::LeftToRight);
        auto* files = qobject_cast<QFileSystemModel*>(tree->model());
        tree->setCurrentIndex(files->index(QString::fromStdString(main.str())));
        EXPECT_EQ(static_cast<OpenDirForm&>(dialog.form()).MainDir.Path(), W(main.str()));
        press(dialog, "cmdFindWizComp");
        auto* list = in<QListWidget>(dialog, "cmbCompany");
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(0)->text() + "," + list->item(1)->text(), Q("אלף,גמל"));
        EXPECT_EQ(in<QLabel>(dialog, "Msg1")->text(), Q("הסריקה הסתיימה. תקתוק כפול לבחירה..."));
        list->setCurrentRow(1);
        // Enter on the list confirms the entry, as the default button does.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_FALSE(dialog.form().Visible());
        // The tree tells folders from files by their kind: a file is never
        // read to choose its icon.
        TempDir sniffed;
        std::ofstream(sniffed.path() / "picture") << "\x89PNG\r\n\x1a\n";
        std::ofstream(sniffed.path() / "note") << "plain words\n";
        auto typeOf = [&](const char* name) {
            return files->iconProvider()->type(
                QFileInfo(QString::fromStdString((sniffed.path() / name).string())));
        };
        EXPECT_EQ(typeOf("picture"), typeOf("note"));
    });
    EXPECT_EQ(find<QLineEdit>("txtCompPath")->text(),
              QString::fromStdString((main.path() / "comp01").string()));
    EXPECT_EQ(card().PubACTLocation, 2);
}

TEST_F(FormDialogTest, TheTreeStaysOnTheFolderClicked) {
    TempDir main;
    // A name with a backslash, which a company path reads as a separator.
    std::filesystem::create_directories(main.path() / "a\\b");
    std::filesystem::create_directories(main.path() / "a" / "b");
    open("CmdDir", [&](FormDialog& dialog) {
        auto* tree = in<QTreeView>(dialog, "MainDir");
        auto* files = qobject_cast<QFileSystemModel*>(tree->model());
        QModelIndex clicked = files->index(QString::fromStdString((main.path() / "a\\b").string()));
        ASSERT_TRUE(clicked.isValid());
        tree->setCurrentIndex(clicked);
        EXPECT_EQ(tree->currentIndex(), clicked);
        press(dialog, "CancelButton");
    });
}

// The side forms as the viewer shows them, its reading order on: the chooser
// starts in the home folder among real drives only, the companies' names and
// the account's details read as typed (and are copied so), and the picture
// settings offer the company's own title as the letterhead's line.
TEST_F(FormDialogTest, TheSideFormsReadAsTypedAndTheChooserStartsAtHome) {
    TempDir main;
    std::filesystem::create_directories(main.path() / "home");
    ScopedEnv home("HOME", (main.path() / "home").string());
    sample::WriteCompany(
        json{{"company", {{"name", "Green Build Ltd"}, {"title", "Green Build Ltd, Haifa"}}},
             {"accounts", {{{"key", "1003"}, {"details", "הנחה קבועה 5 אחוז על ברגים"}}}},
             {"documents", {Doc(20, "1", "א")}}},
        main.path() / "comp01");
    card().setReadingOrder(1);
    open("CmdDir", [&](FormDialog& dialog) {
        auto* tree = in<QTreeView>(dialog, "MainDir");
        auto* files = qobject_cast<QFileSystemModel*>(tree->model());
        EXPECT_EQ(files->filePath(tree->currentIndex()),
                  QString::fromStdString((main.path() / "home").string()));
        auto* drives = in<QComboBox>(dialog, "PathDrive");
        for (int i = 0; i < drives->count(); ++i)
            for (const char* kernel : {"/dev", "/proc", "/sys"})
                EXPECT_FALSE(drives->itemText(i).startsWith(kernel))
                    << drives->itemText(i).toStdString();
        tree->setCurrentIndex(files->index(QString::fromStdString(main.str())));
        press(dialog, "cmdFindWizComp");
        auto* list = in<QListWidget>(dialog, "cmbCompany");
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text(), "Green Build Ltd");
        list->setCurrentRow(0);
        press(dialog, "OKButton");
    });
    retype(find<QLineEdit>("txtAccountKey"), "1003");
    open("cmdAccount", [&](FormDialog& dialog) {
        EXPECT_EQ(in<QLineEdit>(dialog, "txtDetails")->text().trimmed(),
                  Q("הנחה קבועה 5 אחוז על ברגים"));
        press(dialog, "cmdCopyText(1)");
    });
    EXPECT_EQ(U(clipboard.GetText()), "הנחה קבועה 5 אחוז על ברגים");
    open("CmdParams", [&](FormDialog& dialog) {
        EXPECT_EQ(in<QLineEdit>(dialog, "txtCompTitle")->text(), "Green Build Ltd, Haifa");
        press(dialog, "cmdClose");
    });
}

TEST_F(FormDialogTest, TheChooserShowsThatItScansBeforeTheScanEnds) {
    TempDir main;
    std::filesystem::create_directories(main.path() / "gone");
    QString shownDuringScan;
    open("CmdDir", [&](FormDialog& dialog) {
        auto* tree = in<QTreeView>(dialog, "MainDir");
        auto* files = qobject_cast<QFileSystemModel*>(tree->model());
        tree->setCurrentIndex(
            files->index(QString::fromStdString((main.path() / "gone").string())));
        std::filesystem::remove(main.path() / "gone");
        // The failed scan's message box opens while the handler still runs.
        messages.setRunner([&](QMessageBox& box) {
            shownDuringScan = in<QLabel>(dialog, "Msg1")->text();
            seeBox(box);
            return QMessageBox::Ok;
        });
        press(dialog, "cmdFindWizComp");
        EXPECT_EQ(in<QLabel>(dialog, "Msg1")->text(), Q("הסריקה הסתיימה. תקתוק כפול לבחירה..."));
        EXPECT_EQ(in<QListWidget>(dialog, "cmbCompany")->count(), 0);
        EXPECT_TRUE(in<QListWidget>(dialog, "cmbCompany")->isEnabled());
        press(dialog, "CancelButton");
    });
    EXPECT_EQ(shownDuringScan, Q("סורק ומאתר חברות. נא להמתין.."));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, Q("תקלה"));
    EXPECT_TRUE(boxes[0].text.contains("gone")) << boxes[0].text.toStdString();
}

TEST_F(FormDialogTest, ThePictureSettingsFormEditsItsRangesInTheGrid) {
    TempDir db;
    open("CmdParams", [&](FormDialog& dialog) {
        // Nothing saved and no company chosen: no company line.
        EXPECT_EQ(in<QLineEdit>(dialog, "txtCompTitle")->text(), QString());
        // The paths read left to right, and a caption's colon stands at its left end.
        for (const char* path : {"txtLogoFile", "txtDBPath", "txtPicPath"})
            EXPECT_EQ(in<QLineEdit>(dialog, path)->layoutDirection(), Qt::LeftToRight) << path;
        EXPECT_EQ(in<QLineEdit>(dialog, "txtCompTitle")->layoutDirection(), Qt::RightToLeft);
        EXPECT_EQ(in<QLabel>(dialog, "Label8")->text(), Q("תמונות לקבוצות פריטים:"));
        auto* grid = in<QTableView>(dialog, "ItemPicLines");
        EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString().trimmed(),
                  Q("ממפתח פריט"));
        retype(in<QLineEdit>(dialog, "txtDBPath"), QString::fromStdString(db.str() + "/"));
        answer = QMessageBox::Yes;
        press(dialog, "CmdInitDB");
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(boxes[1].title + "|" + boxes[1].text, Q("הודעה|בסיס הנתונים אותחל"));
        EXPECT_EQ(boxes[1].icon, QMessageBox::Information);

        press(dialog, "CmdNew");
        ASSERT_EQ(grid->model()->rowCount(), 1);
        EXPECT_EQ(grid->model()->index(0, 4).data().toString(), "pic001.jpg");
        // The user types a cell in place; the form's grid has it.
        grid->model()->setData(grid->model()->index(0, 4), "drill.jpg");
        EXPECT_EQ(static_cast<Grid&>(*dialog.form().findControl("ItemPicLines")).TextMatrix(1, 4),
                  "drill.jpg");
        press(dialog, "CmdUpdate");
        EXPECT_EQ(boxes.size(), 2u);
        press(dialog, "cmdClose");
        EXPECT_FALSE(dialog.form().Visible());
    });
    EXPECT_TRUE(std::filesystem::exists(db.path() / "Dovrel.def"));
}

// A long scan: thousands of filler records before the one delivery note.
class ScanTest : public QtHost {
protected:
    static constexpr int kFillers = 60000;

    void SetUp() override {
        QtHost::SetUp();
        company = std::make_unique<TestCompany>(json{
            {"documents",
             {Doc(20, "1", "ראשון"), Filler("ISHP.FIX", kFillers),
              Doc(20, "2", "אחרון")}}}.dump());
        card().txtCompPath.setText(company->compPath());
        card().cmbDocType.setListIndex(13);
    }
    QString reference() {
        return qobject_cast<QLineEdit*>(widget->widgetFor("txtReference1"))->text().trimmed();
    }

    std::unique_ptr<TestCompany> company;
};

TEST_F(ScanTest, TheProgressBarRepaintsAtMostThirtyTimesASecond) {
    click("FirstButt");
    // Every move of the fill takes a little time, as on a slow disk, so the
    // scan lasts long enough for several repaints.
    int moves = 0;
    Connection watching = card().ProgressFill.changed.connect([&] {
        ++moves;
        QThread::usleep(100);
    });
    int before = widget->progress()->paintCount();
    QElapsedTimer timer;
    timer.start();
    click("NextButt");
    qint64 elapsed = timer.elapsed();
    int paints = widget->progress()->paintCount() - before;
    EXPECT_EQ(reference(), "2");
    EXPECT_GT(moves, 100);
    EXPECT_GE(paints, 2); // the bar moved on screen during the scan
    EXPECT_LE(paints, 1 + elapsed * ProgressWidget::kMaxRepaintsPerSecond / 1000)
        << paints << " repaints in " << elapsed << " ms";
    EXPECT_LT(paints, moves);
    EXPECT_EQ(card().ProgressFill.Width(), 0);
}

TEST_F(ScanTest, InputDuringAScanWaitsUntilItEnds) {
    click("FirstButt");
    ASSERT_EQ(reference(), "1");
    bool clicked = false;
    int32_t positionAtClick = 0;
    Connection watching = card().ProgressFill.changed.connect([&] {
        if (clicked || card().ProgressFill.Width() == 0)
            return;
        clicked = true;
        positionAtClick = card().PubACTLocation;
        // The user presses "First" while "Next" scans.
        QTest::mouseClick(widget->widgetFor("FirstButt"), Qt::LeftButton);
        EXPECT_EQ(widget->inputHold().heldCount(), 2); // press and release
        QCoreApplication::processEvents();
        EXPECT_EQ(widget->inputHold().heldCount(), 2);
    });
    click("NextButt");
    ASSERT_TRUE(clicked);
    EXPECT_GT(card().PubACTLocation, positionAtClick);
    EXPECT_EQ(reference(), "2"); // the scan ran to its end undisturbed
    EXPECT_EQ(widget->inputHold().heldCount(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(reference(), "1"); // and then the click was delivered
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ScanTest, AListLeftDuringAScanHearsOfItAfterTheScan) {
    click("FirstButt");
    find("cmbDocType")->setFocus();
    ASSERT_TRUE(find("cmbDocType")->hasFocus());
    card().PubSearchBy = "CustomerName";
    card().PubSearchValue = Variant(W("אחרון"));
    bool clicked = false;
    std::string searchAfterClick;
    Connection watching = card().ProgressFill.changed.connect([&] {
        if (clicked || card().ProgressFill.Width() == 0)
            return;
        clicked = true;
        // Pressing a button takes the focus from the list at once; the
        // list's handler must not run inside the scan.
        QTest::mouseClick(widget->widgetFor("PrevButt"), Qt::LeftButton);
        searchAfterClick = card().PubSearchBy;
    });
    // A scan the host starts: the focus stays in the list.
    widget->runForUser([&] { card().Click("NextButt"); });
    ASSERT_TRUE(clicked);
    EXPECT_EQ(searchAfterClick, "CustomerName");
    EXPECT_EQ(reference(), "2");       // found under the search
    EXPECT_EQ(card().PubSearchBy, ""); // then the list's handler cleared it
    EXPECT_EQ(card().PubACTLocation, 2);
    QCoreApplication::processEvents(); // "Previous" from record 2 finds nothing before it
    EXPECT_EQ(reference(), "");
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text.toStdString());
}

} // namespace
} // namespace dovrel::test
