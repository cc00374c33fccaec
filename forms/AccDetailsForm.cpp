/*
 * Builds and runs the account details window, which shows an account's phone, details and district
 * in three boxes. Each box has its own copy button. The constructor adds the controls and takes
 * their captions from the shared design, and prepare binds the host and fills the boxes. A click
 * on a copy button puts that box's selected or whole text on the clipboard and hides the window.
 */
#include "forms/AccDetailsForm.h"

#include "fixfiles/AccountsFile.h"
#include "forms/FormDesigns.h"
#include "forms/FormHost.h"
#include "platform/Clipboard.h"
#include "platform/Encoding.h"
#include "platform/Error.h"
#include "platform/Messages.h"

namespace dovrel {

// The three copy buttons are named "cmdCopyText(0)" to "cmdCopyText(2)", the names the design
// entries and Click look them up by.
AccDetailsForm::AccDetailsForm(FormHost& host)
    : Form("frmAccDetails"), cmdCopyText{Button(ArrayElementName("cmdCopyText", 0)),
                                         Button(ArrayElementName("cmdCopyText", 1)),
                                         Button(ArrayElementName("cmdCopyText", 2))},
      account_(host.currentAccount()), host_(&host) {
    // Each control's caption comes from the design entry with the same name; a control with no
    // such entry keeps its own caption.
    for (Control* control :
         std::initializer_list<Control*>{&Label1, &txtPhone, &cmdCopyText[0], &Label2, &txtDetails,
                                         &cmdCopyText[1], &Label3, &txtDistrict, &cmdCopyText[2]}) {
        addControl(*control);
        for (const ControlDesign& design : AccDetailsDesign())
            if (design.name == control->name())
                control->setCaption(design.caption);
    }
}

void AccDetailsForm::prepare(FormHost& host) {
    // The host is replaced before Load, which reads the reading-order setting from it.
    host_ = &host;
    Load();
}

// A window loaded afresh: the account's texts as the control shows texts
// (converted, or in reading order), nothing selected.
void AccDetailsForm::Load() {
    const AccountEntry& account = account_;
    bool reading = host_->formReadingOrder();
    txtPhone.setText(reading ? account.readingPhone : account.Phone);
    txtDetails.setText(reading ? account.readingDetails : account.Details);
    txtDistrict.setText(reading ? account.readingDistrict : account.District);
    for (TextBox* box : {&txtPhone, &txtDetails, &txtDistrict}) {
        // Nothing is left selected, so a copy with no new selection takes the whole box.
        box->setSelLength(0);
        box->setSelStart(0);
    }
}

void AccDetailsForm::Click(const std::string& name) {
    // The button's position in cmdCopyText becomes Index; a name matching no button is ignored.
    for (size_t i = 0; i < cmdCopyText.size(); ++i)
        if (name == cmdCopyText[i].name()) {
            if (!Visible())
                throw Error("The account details window is not shown; " + name + " cannot be used");
            return cmdCopyText_Click(static_cast<int16_t>(i));
        }
}

void AccDetailsForm::cmdCopyText_Click(int16_t Index) {
    if (!Visible())
        throw Error("The account details window is not shown; cmdCopyText cannot be used");
    TextBox* boxes[] = {&txtPhone, &txtDetails, &txtDistrict};
    if (Index < 0 || Index > 2)
        throw Error("cmdCopyText has no element " + std::to_string(Index));
    const TextBox& box = *boxes[Index];
    // The selection wins. With none, the whole text is copied, and with both empty a message is
    // shown and the window stays open.
    std::string text = box.SelText();
    if (text.empty())
        text = box.Text();
    if (text.empty()) {
        host_->formMessages().show(MsgIcon::Critical, MsgButtons::Ok, Utf8("שגיאה"),
                                   Utf8("לא נמצא טקסט להעתקה"));
        return;
    }
    // A clipboard that another program holds must not keep the window open.
    IgnoringErrors([&] { host_->formClipboard().SetText(text); });
    // The window is hidden even when the clipboard call failed.
    Hide();
}

} // namespace dovrel
