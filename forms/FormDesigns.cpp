/*
 * Builds, once each, the control layouts of the company chooser and the account details window.
 * Each layout is a list of ControlDesign entries with position and size. Each caption label is
 * placed by CaptionFor to the right of the field it names and stretches to the form's right
 * margin. The forms look up captions in these lists by control name.
 */
#include "forms/FormDesigns.h"

#include "platform/Encoding.h"

namespace dovrel {

namespace {

using Kind = ControlKind;

constexpr int32_t kMargin = 120;
constexpr int32_t kButtonHeight = 375;

// Example: a 4200-wide box at left 120 gets a label at left 4380, 30 below the box's top, with
// width formWidth - 120 - 4380. The label is linked to its field through labelFor.
ControlDesign CaptionFor(const std::string& name, const char* captionUtf8,
                         const ControlDesign& field, int32_t formWidth) {
    int32_t left = field.left + field.width + 60;
    ControlDesign d = Design(name, Kind::Label, captionUtf8, left, field.top + 30,
                             formWidth - kMargin - left, 255);
    d.labelFor = field.name;
    return d;
}

std::vector<ControlDesign> MakeOpenDir() {
    constexpr int32_t inner = kOpenDirWidth - 2 * kMargin;
    // The drive list sits top left, and its caption goes to the right of it.
    ControlDesign drive = Design("PathDrive", Kind::DriveList, "", kMargin, 120, 2400, 315);
    std::vector<ControlDesign> d;
    d.push_back(CaptionFor("Label1", "בחירת מחיצה/כונן ראשי:", drive, kOpenDirWidth));
    d.push_back(drive);
    // The rows from the top are drive 120, folder tree 540, scan button 3000, company list 3480
    // and status 5520. Both buttons sit at 5880.
    d.push_back(Design("MainDir", Kind::DirList, "", kMargin, 540, inner, 2340));
    d.back().enterButton = "cmdFindWizComp"; // Enter on a folder scans it
    d.push_back(Design("cmdFindWizComp", Kind::Button, "לחץ כאן לחיפוש חברות חשבשבת...", kMargin,
                       3000, inner, kButtonHeight));
    d.push_back(Design("cmbCompany", Kind::ListBox, "", kMargin, 3480, inner, 1980));
    d.push_back(Design("Msg1", Kind::Label, "", kMargin, 5520, inner, 255));
    d.push_back(Design("CancelButton", Kind::Button, "ביטול", kMargin, 5880, 1215, kButtonHeight));
    // OK is aligned to the right margin: its left is the form width less the margin and its own
    // 1215 width.
    d.push_back(Design("OKButton", Kind::Button, "אישור", kOpenDirWidth - kMargin - 1215, 5880,
                       1215, kButtonHeight));
    // OK is the default button.
    d.back().isDefault = true;
    return d;
}

std::vector<ControlDesign> MakeAccDetails() {
    struct Row {
        const char* box;
        const char* label;
        const char* captionUtf8;
    };
    // Each row gives its text box, its caption label and the caption text.
    const Row rows[] = {{"txtPhone", "Label1", "טלפונים:"},
                        {"txtDetails", "Label2", "פרטים:"},
                        {"txtDistrict", "Label3", "שכונה:"}};
    std::vector<ControlDesign> d;
    int32_t top = 150;
    int32_t index = 0;
    for (const Row& row : rows) {
        // The boxes are placed 1080 apart, at tops 150, 1230 and 2310.
        ControlDesign box = Design(row.box, Kind::TextBox, "", kMargin, top, 4200, 285);
        box.enterButton = ArrayElementName("cmdCopyText", index); // the box's own copy button
        d.push_back(CaptionFor(row.label, row.captionUtf8, box, kAccDetailsWidth));
        d.push_back(box);
        // The index is raised only after this use, so a box, its caption and its copy button share
        // one index. The button sits 345 below its box.
        d.push_back(Design(ArrayElementName("cmdCopyText", index++), Kind::Button, "העתק וסגור",
                           kMargin, top + 345, 1335, 330));
        top += 1080;
    }
    return d;
}

} // namespace

const std::vector<ControlDesign>& OpenDirDesign() {
    // The layout is built on the first call and the same list is returned after that.
    static const std::vector<ControlDesign> design = MakeOpenDir();
    return design;
}

const std::vector<ControlDesign>& AccDetailsDesign() {
    static const std::vector<ControlDesign> design = MakeAccDetails();
    return design;
}

std::string ArrayElementName(const std::string& name, int32_t index) {
    // Example: ("cmdCopyText", 1) gives "cmdCopyText(1)".
    return name + "(" + std::to_string(index) + ")";
}

} // namespace dovrel
