/*
 * Runs the company chooser window, where the user picks a drive and folder, scans for companies
 * and picks one. companies_ holds the last scan's results. listed_ maps each position in the list
 * box to an index in companies_, because blank names are left out of the list. OK writes the
 * chosen company's path to compDir_ and remembers the drive and folder for the next Load.
 * QueryClose only hides the window and marks it unloaded_; the next prepare then resets and
 * reloads it, and otherwise keeps its state.
 */
#include "forms/OpenDirForm.h"

#include "forms/FormDesigns.h"
#include "forms/FormHost.h"
#include "platform/Encoding.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "platform/Path.h"

namespace dovrel {

namespace {

constexpr const char* kScanHint = "לחץ על חפש חברות חשבשבת לאיתור החברות";
constexpr const char* kScanning = "סורק ומאתר חברות. נא להמתין..";
constexpr const char* kScanDone = "הסריקה הסתיימה. תקתוק כפול לבחירה...";

} // namespace

// The drives are the mount points that the host's file access reports.
OpenDirForm::OpenDirForm(FormHost& host) : OpenDirForm(host, SystemMountPoints(host.formFiles())) {}

OpenDirForm::OpenDirForm(FormHost& host, std::vector<std::string> drives)
    : Form("frmOpenDir"), PathDrive("PathDrive", std::move(drives)),
      compDir_(host.companyDirectory()), host_(&host) {
    MainDir.setFiles(host.formFiles());
    for (Control* control :
         std::initializer_list<Control*>{&Label1, &PathDrive, &MainDir, &cmdFindWizComp,
                                         &cmbCompany, &Msg1, &CancelButton, &OKButton}) {
        addControl(*control);
        for (const ControlDesign& design : OpenDirDesign())
            if (design.name == control->name())
                control->setCaption(design.caption);
    }
    // With no drives the tree is left unset. A drive that cannot be opened is ignored, so the form
    // still opens.
    if (PathDrive.ListCount() > 0)
        IgnoringErrors([&] { MainDir.setPath(PathDrive.Drive()); });
    // The handlers are connected after the tree is first placed, so that placement runs neither of
    // them.
    driveChanged_ = PathDrive.changed.connect([this] { PathDrive_Change(); });
    dirChanged_ = MainDir.changed.connect([this] { MainDir_Change(); });
}

void OpenDirForm::prepare(FormHost& host) {
    host_ = &host;
    MainDir.setFiles(host.formFiles());
    if (!unloaded_) {
        // A form still loaded keeps its list, but rebuilds it when the reading-order setting
        // changed, so names show the way the host's boxes do.
        if (listedReading_ != host.formReadingOrder())
            fillList();
        return;
    }
    reset();
    // reset comes first so Load starts from the first drive whenever it finds nothing better.
    Load();
    unloaded_ = false;
}

// Back to the state of a form just made: the first drive and its root, an
// empty list and status line.
void OpenDirForm::reset() {
    cmbCompany.Clear();
    cmbCompany.setEnabled(true);
    listed_.clear();
    if (PathDrive.ListCount() > 0) {
        IgnoringErrors([&] { PathDrive.setListIndex(0); });
        IgnoringErrors([&] { MainDir.setPath(PathDrive.Drive()); });
    }
    cmbCompany.Clear();
    // The status line is cleared after the drive and folder moves, whose change handlers set the
    // scan hint.
    Msg1.setCaption({});
}

// Starts in the main directory of the last choice, or else in the user's
// home folder on the drive that holds it.
void OpenDirForm::Load() {
    if (!lastMainDir_.empty()) {
        IgnoringErrors([&] { PathDrive.setDrive(lastDrive_); });
        IgnoringErrors([&] { MainDir.setPath(lastMainDir_); });
        return;
    }
    std::string home = HomeFolder();
    if (home.empty())
        return;
    std::string drive;
    for (int32_t i = 0; i < PathDrive.ListCount(); ++i) {
        const std::string& point = PathDrive.List(i);
        // Example: with home "/home/u", both "/" and "/home" hold it and the longer one, "/home",
        // is chosen; "/home" does not hold "/homer/x".
        bool holds = home == point || home.starts_with(point.ends_with('/') ? point : point + "/");
        if (holds && point.size() > drive.size())
            drive = point;
    }
    if (!drive.empty())
        IgnoringErrors([&] { PathDrive.setDrive(drive); });
    // The tree moves to the home folder even when no drive holds it.
    IgnoringErrors([&] { MainDir.setPath(home); });
}

void OpenDirForm::requireShown(const std::string& control) const {
    if (!Visible())
        throw Error("The company chooser is not shown; " + control + " cannot be used");
}

void OpenDirForm::Click(const std::string& name) {
    if (name == "cmdFindWizComp")
        cmdFindWizComp_Click();
    else if (name == "OKButton")
        OKButton_Click();
    else if (name == "CancelButton")
        CancelButton_Click();
}

void OpenDirForm::DblClick(const std::string& name) {
    if (name == "cmbCompany")
        OKButton_Click();
}

void OpenDirForm::QueryClose() {
    // The window is only hidden. unloaded_ makes the next prepare reset and reload it.
    Hide();
    unloaded_ = true;
}

// A drive that cannot be opened is reported; the tree stays where it was.
void OpenDirForm::PathDrive_Change() {
    std::string drive = PathDrive.Drive();
    if (!drive.empty()) {
        try {
            MainDir.setPath(drive);
        } catch (const std::exception& e) {
            showFailure(e);
        }
    }
    // The list is emptied even when the drive could not be opened.
    cmbCompany.Clear();
    listed_.clear();
}

void OpenDirForm::MainDir_Change() {
    cmbCompany.Clear();
    listed_.clear();
    Msg1.setCaption(FromUtf8(Utf8(kScanHint)));
}

void OpenDirForm::cmdFindWizComp_Click() {
    requireShown("cmdFindWizComp");
    Msg1.setCaption(FromUtf8(Utf8(kScanning)));
    // The repaint lets the scanning message show before the scan runs.
    repaint();
    if (!MainDir.Path().empty()) {
        // The list is disabled during the scan. A scan failure is caught inside FindWizPaths, so
        // the list is enabled again afterwards.
        cmbCompany.setEnabled(false);
        FindWizPaths(MainDir.Path());
        cmbCompany.setEnabled(true);
    }
    Msg1.setCaption(FromUtf8(Utf8(kScanDone)));
}

void OpenDirForm::FindWizPaths(const std::string& root) {
    // The old results are cleared first, so a failed scan leaves an empty list.
    companies_.clear();
    cmbCompany.Clear();
    listed_.clear();
    try {
        // Natively named, so a folder whose name the code page lacks is
        // listed too; its path comes back as the control's file URL.
        companies_ = FindCompanies(PathFromCp1255(root), host_->formFiles());
    } catch (const std::exception& e) {
        showFailure(e);
        return;
    }
    fillList();
}

// Lists the companies by name, as the control shows texts: converted, or in
// reading order. The entry chosen stays chosen.
void OpenDirForm::fillList() {
    int32_t index = cmbCompany.ListIndex();
    // The chosen company is found through the old listed_ before it is cleared. companies_.size()
    // matches no entry and so stands for no choice. Example: with listed_ {0,2,3} and list
    // position 1 chosen, company 2 is chosen again at its new position.
    size_t chosen = index >= 0 && static_cast<size_t>(index) < listed_.size()
                        ? listed_[static_cast<size_t>(index)]
                        : companies_.size();
    cmbCompany.Clear();
    listed_.clear();
    listedReading_ = host_->formReadingOrder();
    for (size_t i = 0; i < companies_.size(); ++i) {
        // Blank names are skipped, which is why list positions need listed_ to reach companies_.
        if (ListedName(companies_[i]).empty())
            continue;
        cmbCompany.AddItem(listedReading_ ? companies_[i].readingName : ListedName(companies_[i]));
        listed_.push_back(i);
        if (i == chosen)
            cmbCompany.setListIndex(static_cast<int32_t>(listed_.size()) - 1);
    }
}

void OpenDirForm::OKButton_Click() {
    requireShown("OKButton");
    int32_t index = cmbCompany.ListIndex();
    // A list with nothing chosen gives -1.
    if (index < 0 || static_cast<size_t>(index) >= listed_.size()) {
        showError("שגיאה", Utf8("לא בחרת חברה"));
        return;
    }
    compDir_ = companies_[listed_[static_cast<size_t>(index)]].path;
    // The drive and folder are remembered for Load's next start.
    lastDrive_ = PathDrive.Drive();
    lastMainDir_ = MainDir.Path();
    Hide();
}

void OpenDirForm::CancelButton_Click() {
    requireShown("CancelButton");
    Hide();
}

void OpenDirForm::showError(const char* titleUtf8, const Utf8& text) {
    // A hidden form has no window to show a message in, so the text is thrown as an Error.
    if (!Visible())
        throw Error(text.str());
    host_->formMessages().show(MsgIcon::Critical, MsgButtons::Ok, Utf8(titleUtf8), text);
}

void OpenDirForm::showFailure(const std::exception& failure) {
    // The failure's text is shown under a failure title.
    showError("תקלה", ErrorText(failure));
}

} // namespace dovrel
