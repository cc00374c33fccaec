/*
 * Puts a CardWidget in a scroll area inside a main window. Menu actions either press the form's
 * own buttons through CardKeys or run the window's export, open-format, about and reading-order
 * steps. Each outcome reaches the status bar through say, which puts known English failures in
 * Hebrew and sets paths apart. The constructor builds the window and subscribes to the form.
 * start() must run afterwards, to start the control, sync the reading-order check and restore the
 * window's place. Closing saves the place again.
 */
#include "app/qt/ViewerWindow.h"

#include "app/export/DocumentExport.h"
#include "app/export/OpenFormatReport.h"
#include "app/qt/CardKeys.h"
#include "app/qt/OpenFormatDialog.h"
#include "app/qt/QtBrowser.h"
#include "app/qt/QtText.h"
#include "app/qt/QtTranslations.h"
#include "control/ItemPicsForm.h"
#include "control/StockPresenter.h"
#include "fixfiles/ReadStock.h"
#include "pages/PageFile.h"
#include "platform/Ascii.h"
#include "platform/Encoding.h"
#include "platform/Error.h"
#include "platform/SafeFile.h"
#include "platform/SettingsStore.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QScrollArea>
#include <QStatusBar>

#include <filesystem>

namespace dovrel {

namespace {

// The window's place is stored under the viewer's own application name, apart from the form's
// settings.
constexpr const char* kPlaceApp = "dovrel-viewer";
constexpr const char* kPlaceSection = "Window";
constexpr const char* kPlaceKey = "Geometry";

QString Q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// While a details or item-key search is in effect, it looks only at the
// account in the account box: the status bar says so after what it found.
QString SearchScope(const Card& card) {
    // Returns an empty suffix unless the search is by details or item key and the account box has
    // text.
    SearchField field = SearchFieldNamed(card.PubSearchBy);
    if ((field != SearchField::Details && field != SearchField::ItemKey) ||
        card.txtAccountKey.Text().empty())
        return {};
    QString account = ToQString(Trim(card.txtAccountKey.Text()));
    // A control character typed into the account box is replaced before it reaches the status
    // line.
    for (QChar& c : account)
        if (c.category() == QChar::Other_Control)
            c = QChar(0xFFFD);
    return Q(" - בחיפוש בכרטיס %1 בלבד").arg(account);
}

} // namespace

ViewerWindow::ViewerWindow(const CardServices& services, ModuleState& state, QtBrowser& browser,
                           QWidget* parent)
    : QMainWindow(parent), services_(services), browser_(browser),
      card_(new CardWidget(services, state)), keys_(new CardKeys(*card_)),
      scroll_(new QScrollArea(this)) {
    setWindowTitle(Q("דוברל"));
    setLayoutDirection(Qt::RightToLeft);
    scroll_->setWidget(card_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The scroll area takes no focus of its own: the keys belong to the form.
    scroll_->setFocusPolicy(Qt::NoFocus);
    setCentralWidget(scroll_);
    buildMenus();
    statusBar()->setSizeGripEnabled(true);
    // The connection is kept in connections_ for the window's whole life.
    connections_.push_back(card_->card().documentShown.connect([this] { documentShown(); }));
    browser.setWritten([this](const QString& file) { pageWritten(file); });
}

// The browser is passed in from outside, so its callback into this window is cleared here.
ViewerWindow::~ViewerWindow() {
    browser_.setWritten(nullptr);
}

QAction* ViewerWindow::addAction(QMenu* menu, const char* textUtf8, const QKeySequence& key) {
    QAction* action = menu->addAction(Q(textUtf8));
    if (!key.isEmpty())
        action->setShortcut(key);
    return action;
}

void ViewerWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(Q("&קובץ"));
    // These items press the form's own buttons by name, so they run the same handlers as a click.
    connect(addAction(file, "בחירת חברה...", QKeySequence(Qt::CTRL | Qt::Key_O)),
            &QAction::triggered, this, [this] { keys_->press("CmdDir"); });
    connect(addAction(file, "הדפסה", QKeySequence(Qt::CTRL | Qt::Key_P)), &QAction::triggered, this,
            [this] { keys_->press("PrintButt"); });
    connect(addAction(file, "ייצוא הסוג המוצג ל-CSV...", QKeySequence()), &QAction::triggered, this,
            &ViewerWindow::chooseExportFile);
    connect(addAction(file, "ממשק פתוח...", QKeySequence()), &QAction::triggered, this,
            &ViewerWindow::chooseOpenFormat);
    file->addSeparator();
    connect(addAction(file, "יציאה", QKeySequence(Qt::CTRL | Qt::Key_Q)), &QAction::triggered, this,
            &QWidget::close);

    QMenu* view = menuBar()->addMenu(Q("&תצוגה"));
    readingOrder_ = addAction(view, "סדר קריאה", QKeySequence());
    readingOrder_->setCheckable(true);
    // toggled also fires when start() calls setChecked, so the control follows the check box
    // whoever changes it.
    connect(readingOrder_, &QAction::toggled, this, [this](bool on) {
        Card& card = card_->card();
        card_->runForUser([&card, on] { card.setReadingOrder(on ? 1 : 0); });
    });
    // The user's choice is kept at once, not only by the form's save button.
    connect(readingOrder_, &QAction::triggered, this, &ViewerWindow::saveReadingOrder);
    fullScreen_ = addAction(view, "מסך מלא", QKeySequence(Qt::Key_F11));
    fullScreen_->setCheckable(true);
    connect(fullScreen_, &QAction::toggled, this,
            [this](bool on) { on ? showFullScreen() : showNormal(); });

    QMenu* help = menuBar()->addMenu(Q("&עזרה"));
    connect(addAction(help, "אודות", QKeySequence()), &QAction::triggered, this,
            &ViewerWindow::about);
}

// The properties are set before UserControl_InitProperties, which, as the header says, lets a
// saved user setting win over them.
void ViewerWindow::start() {
    Card& card = card_->card();
    card_->runForUser([&card] {
        // The viewer reads in order, and keeps the document shown when a step
        // finds nothing, unless the user saved otherwise.
        card.setReadingOrder(1);
        card.setKeepShown(1);
        card.setFrontEnd(true);
        card.UserControl_InitProperties(nullptr);
    });
    // The check box is synced with the value the start-up settled on.
    readingOrder_->setChecked(card.ReadingOrder() != 0);
    // When no picture form is found under that name, or it has another type, the database-missing
    // hook is simply left out.
    auto found = card.shared().Forms.find("frmItemPics");
    if (found != card.shared().Forms.end())
        if (auto* pictures = dynamic_cast<ItemPicsForm*>(found->second.get()))
            connections_.push_back(pictures->databaseMissing.connect(
                [this](std::string database) { databaseMissing(database); }));
    // The place is restored after the control has started, so the fallback size comes from the
    // form's real size hint.
    restorePlace();
    keys_->focusFirst();
}

QString ViewerWindow::statusText() const {
    return statusBar()->currentMessage();
}

void ViewerWindow::say(const QString& text) {
    // Paths in it read left to right inside the right-to-left line.
    statusBar()->showMessage(IsolatePaths(QtTranslations::Hebrew(text)));
}

void ViewerWindow::documentShown() {
    // The title names the company read, by its own title.
    QString company = ToQString(card_->card().companyName());
    setWindowTitle(company.isEmpty() ? Q("דוברל") : Q("%1 – דוברל").arg(company));
    const auto& document = card_->card().document();
    // This covers both no document at all and a step that found nothing.
    if (!document || !card_->card().found()) {
        say(Q("לא נמצא מסמך") + SearchScope(card_->card()));
        return;
    }
    QString reference = ToQString(card_->card().shownText(document->reference));
    QString text = Q("מסמך %1, רשומה %2").arg(reference).arg(document->record);
    QFileInfo file(QFile::decodeName(QByteArray::fromStdString(document->file.native())));
    if (file.exists())
        text += Q(" מתוך %1").arg(file.size() / 170);
    if (document->ending == Document::Ending::CutShort)
        text += Q(" - המסמך פגום: הוא נקטע בסוף הקובץ, וחלק משורותיו חסר");
    else if (document->ending == Document::Ending::RunsIntoHeader)
        text += Q(" - המסמך פגום: מספר השורות שלו גולש אל המסמך הבא; מוצגות רק שורותיו");
    say(text + SearchScope(card_->card()));
}

void ViewerWindow::databaseMissing(const std::string& database) {
    // Only the folder is shown, not the file name.
    QString folder = QFileInfo(ToQString(database)).absolutePath();
    say(Q("קובץ ההגדרות לא נמצא בתיקייה %1").arg(folder));
}

void ViewerWindow::chooseExportFile() {
    const auto& document = card_->card().document();
    if (!document) {
        say(Q("אין מסמך מוצג, ולכן אין סוג לייצוא"));
        return;
    }
    // The suggested name is the type number, e.g. 20.csv in the home folder. A cancelled dialog
    // returns an empty string and nothing is written.
    QString suggested = QDir::home().filePath(QString("%1.csv").arg(document->type));
    QString target =
        QFileDialog::getSaveFileName(this, Q("ייצוא ל-CSV"), suggested, Q("CSV (*.csv)"));
    if (!target.isEmpty())
        exportShownType(target);
}

bool ViewerWindow::exportShownType(const QString& target) {
    // This method is public, so it checks for a document again.
    const auto& document = card_->card().document();
    if (!document) {
        say(Q("אין מסמך מוצג, ולכן אין סוג לייצוא"));
        return false;
    }
    ExportOptions options;
    options.types.set(document->type);
    options.format = ExportOptions::Format::Csv;
    // The company folder is the folder of the shown document's file.
    Path company(std::filesystem::path(document->file.native()).parent_path().string());
    // Written by the one rule for files: beside the target and moved over it
    // only when complete, never through a link nor over the system's files.
    try {
        AtomicFile file(Path(QFile::encodeName(target).toStdString()), "the export");
        ExportSummary summary = DocumentExport(options).run(company, file.stream());
        file.commit();
        QString text = Q("יוצאו %1 מסמכים אל %2").arg(summary.documents).arg(target);
        if (summary.skippedCount > 0)
            text += Q(" (%1 מסמכים פגומים דולגו)").arg(summary.skippedCount);
        say(text);
        return true;
    } catch (const std::exception& failure) {
        say(Q("הייצוא נכשל: %1").arg(ToQString(ErrorText(failure))));
        return false;
    }
}

void ViewerWindow::chooseOpenFormat() {
    OpenFormatDialog dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        makeOpenFormat(dialog.request(), dialog.folder());
}

bool ViewerWindow::makeOpenFormat(const OpenFormatRequest& request, const QString& folder) {
    // An empty company directory means no company has been chosen, so nothing is attempted.
    const std::string& company = card_->card().shared().CompDir;
    if (company.empty()) {
        say(Q("לא בחרת חברה"));
        return false;
    }
    try {
        OpenFormatOptions options = OptionsFor(
            request, PathFromCp1255(company), Path(QFile::encodeName(folder).toStdString()),
            QCoreApplication::applicationVersion().toStdString());
        OpenFormatSummary summary = OpenFormatExport(options).run();
        // An empty output folder means no document files were found. MissingFilesDetail adds the
        // reason, if it gives one.
        if (summary.folder.empty()) {
            // The viewer reaches every file, as the export did.
            Utf8 why = MissingFilesDetail(PathFromCp1255(company), "", FileAccess());
            say(Q("קבצי מסמכים לא נמצאו") + (why.empty() ? QString() : " - " + ToQString(why)));
            return false;
        }
        std::string software = "Dovrel " + options.version;
        // The report is written atomically to the private page folder before the browser opens it.
        // A failure in either step is caught below.
        Path report(PrivatePageDir().native() + "/openformat.htm");
        WriteFileAtomically(report, OpenFormatPage(summary, software), "the report");
        QString text = Q("קבצי ממשק פתוח נכתבו אל %1").arg(ToQString(summary.folder.shown()));
        if (summary.skippedCount > 0)
            text += Q(" (%1 מסמכים פגומים לא נכללו)").arg(summary.skippedCount);
        browser_.Open(report);
        say(text);
        return true;
    } catch (const std::exception& failure) {
        say(Q("ממשק פתוח נכשל: %1").arg(ToQString(ErrorText(failure))));
        return false;
    }
}

void ViewerWindow::pageWritten(const QString& file) {
    say(Q("הדף נכתב אל %1").arg(file));
}

void ViewerWindow::about() {
    QString text = Q("דוברל, מציג המסמכים %1\n\n"
                     "דוברל: רישיון קנייני.\n"
                     "Qt 6: LGPL 3.\n"
                     "ICU: Unicode License.\n"
                     "SQLite: נחלת הכלל.")
                       .arg(QCoreApplication::applicationVersion());
    services_.messages.show(MsgIcon::Information, MsgButtons::Ok, Utf8("אודות"),
                            Utf8(text.toUtf8().toStdString()));
}

// A place that cannot be read (a damaged settings store, which the control's
// start-up has already reported) leaves the window at its design size.
void ViewerWindow::restorePlace() {
    std::string stored;
    try {
        // A settings store that cannot be read counts as having nothing stored.
        stored = services_.settings.GetSetting(kPlaceApp, kPlaceSection, kPlaceKey, std::string());
    } catch (const std::exception&) {
        stored.clear();
    }
    // Falls back to the design size, plus the menu bar and status bar heights, when nothing is
    // stored or restoreGeometry rejects the bytes.
    if (stored.empty() ||
        !restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(stored))))
        resize(card_->sizeHint() +
               QSize(0, menuBar()->sizeHint().height() + statusBar()->sizeHint().height()));
}

// Kept under the name the form's own save uses, so both read the same value.
void ViewerWindow::saveReadingOrder() {
    Card& card = card_->card();
    SettingsStore& settings = services_.settings;
    card_->runForUser([&card, &settings] {
        // The value is stored as the text "0" or "1".
        settings.SaveSetting(card.shared().AppName, "Params", "ReadingOrder",
                             std::to_string(card.ReadingOrder()));
    });
}

void ViewerWindow::savePlace() {
    // A failure here propagates to closeEvent, which reports it.
    services_.settings.SaveSetting(kPlaceApp, kPlaceSection, kPlaceKey,
                                   saveGeometry().toBase64().toStdString());
}

// Quitting always works: a place that cannot be saved (a read-only settings
// folder) is told in a box, and the window closes all the same.
void ViewerWindow::closeEvent(QCloseEvent* event) {
    try {
        savePlace();
    } catch (const std::exception& failure) {
        services_.messages.show(MsgIcon::Critical, MsgButtons::Ok, Utf8("תקלה"),
                                Utf8("מקום החלון וגודלו לא נשמרו: " + ErrorText(failure).str()));
    }
    // The base handler still runs, so the window closes even when saving failed.
    QMainWindow::closeEvent(event);
}

} // namespace dovrel
