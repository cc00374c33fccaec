/*
 * Turns a Form into a right-to-left QDialog whose widgets are placed from a FormLayout, either the
 * fixed design of a known form or its controls stacked. The constructor binds each designed
 * control through a ControlBinder and routes clicks and double clicks back to the form. Every user
 * action goes through run, which shows failures through Messages, refreshes the bound widgets and
 * closes the dialog once the form is hidden. Escape and the window's close button ask QueryClose
 * first, and the dialog closes only if the form has hidden itself. A plain Enter is turned into a
 * button click by enterButton.
 */
#include "app/qt/FormDialog.h"

#include "app/qt/CardWidget.h"
#include "app/qt/QtText.h"
#include "control/ItemPicsDesign.h"
#include "forms/FormDesigns.h"
#include "platform/Encoding.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

namespace dovrel {

namespace {

// A control that has no design gets a place of its own under the others.
FormLayout StackedLayout(const Form& form) {
    FormLayout layout;
    layout.caption = form.name();
    // Sizes are in twips; each control keeps 120 from either side, so its width is 6000 - 240 =
    // 5760.
    layout.width = 6000;
    int32_t top = 120;
    for (const Control* control : form.controls()) {
        ControlDesign design;
        design.name = control->name();
        design.kind = control->kind();
        design.caption = control->Caption();
        design.left = 120;
        design.top = top;
        design.width = layout.width - 240;
        bool tall = control->kind() == ControlKind::Grid ||
                    control->kind() == ControlKind::ListBox ||
                    control->kind() == ControlKind::DirList;
        // A text box then a grid: the box sits at 120 with height 315, the grid at 495 with height
        // 1800, top ends at 2355, and the form's height is 2415.
        design.height = tall ? 1800 : 315;
        top += design.height + 60;
        layout.controls.push_back(design);
    }
    layout.height = top + 60;
    return layout;
}

} // namespace

FormLayout FormDialog::LayoutOf(const Form& form) {
    // Names match exactly; the braces fill caption, width, height and controls in that order, and
    // the caption constant is converted from UTF-8 to the layout's code page 1255.
    if (form.name() == "frmItemPics")
        return {FromUtf8(Utf8(kItemPicsCaptionUtf8)), kItemPicsDesignWidth, kItemPicsDesignHeight,
                ItemPicsDesign()};
    if (form.name() == "frmOpenDir")
        return {FromUtf8(Utf8(kOpenDirCaptionUtf8)), kOpenDirWidth, kOpenDirHeight,
                OpenDirDesign()};
    if (form.name() == "frmAccDetails")
        return {FromUtf8(Utf8(kAccDetailsCaptionUtf8)), kAccDetailsWidth, kAccDetailsHeight,
                AccDetailsDesign()};
    return StackedLayout(form);
}

FormDialog::FormDialog(Form& form, const FormLayout& layout, Messages& messages, QWidget* parent)
    : QDialog(parent), form_(form), messages_(messages), designs_(layout.controls) {
    setObjectName(QString::fromStdString(form.name()));
    setLayoutDirection(Qt::RightToLeft);
    setFont(CardWidget::SurfaceFont());
    setWindowTitle(ToQString(layout.caption));
    SurfaceEvents events;
    events.click = [this](const std::string& name) { form_.Click(name); };
    events.dblClick = [this](const std::string& name) { form_.DblClick(name); };
    // Steps the binder raises go through run, so they get the same failure report, refresh and
    // close as clicks do.
    events.run = [this](const std::function<void()>& step) { run(step); };
    binder_ = new ControlBinder(this, std::move(events), this);
    for (const ControlDesign& design : layout.controls) {
        if (Control* control = form.findControl(design.name)) {
            binder_->bind(*control, design, true);
        } else if (design.kind == ControlKind::Label || design.kind == ControlKind::Shape) {
            binder_->draw(design);
        }
    }
    // The design size in twips becomes pixels at the dialog's scale, and the size is fixed so the
    // placed widgets keep their positions.
    double scale = ControlBinder::Scale(this);
    setFixedSize(ControlBinder::ToPixels(layout.width, scale),
                 ControlBinder::ToPixels(layout.height, scale));
}

// A failure the form's handlers do not report themselves is shown, and the
// dialog stays.
void FormDialog::run(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& failure) {
        ShowFailure(messages_, Utf8("תקלה"), failure);
    }
    // Refreshing even after a failure shows whatever the step changed before it threw.
    binder_->refresh();
    closeIfHidden();
}

void FormDialog::closeIfHidden() {
    if (!form_.Visible() && isVisible())
        done(QDialog::Accepted);
}

void FormDialog::reject() {
    // QueryClose may keep the form visible, in which case Escape leaves the dialog open.
    run([this] { form_.QueryClose(); });
    if (!form_.Visible())
        QDialog::reject();
}

void FormDialog::closeEvent(QCloseEvent* event) {
    run([this] { form_.QueryClose(); });
    if (form_.Visible())
        event->ignore();
    else
        event->accept();
}

// The button Enter presses: a focused button itself, the button the focused
// control names, or the form's default one. In a grid Enter stays the
// grid's, and a button the form does not have is not pressed.
std::string FormDialog::enterButton() const {
    // Walks from the focused widget up to the dialog, so a child inside a composite control finds
    // its design; the null check keeps the match nearest the focus.
    const ControlDesign* focused = nullptr;
    for (QWidget* widget = QApplication::focusWidget(); widget != nullptr && widget != this;
         widget = widget->parentWidget())
        for (const ControlDesign& design : designs_)
            if (focused == nullptr && binder_->widgetFor(design.name) == widget)
                focused = &design;
    if (focused != nullptr && focused->kind == ControlKind::Grid)
        return {};
    std::string name;
    if (focused != nullptr && focused->kind == ControlKind::Button)
        name = focused->name;
    else if (focused != nullptr && !focused->enterButton.empty())
        name = focused->enterButton;
    else
        for (const ControlDesign& design : designs_)
            if (design.isDefault)
                name = design.name;
    QWidget* button = name.empty() ? nullptr : binder_->widgetFor(name);
    // An unbound or disabled button yields an empty name, so nothing is pressed.
    return button != nullptr && button->isEnabled() ? name : std::string();
}

void FormDialog::keyPressEvent(QKeyEvent* event) {
    bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier; removing it lets that key count as a plain Enter,
    // while Shift or Ctrl with Enter do not.
    Qt::KeyboardModifiers others = event->modifiers() & ~Qt::KeypadModifier;
    std::string button = enter && others == Qt::NoModifier ? enterButton() : std::string();
    if (button.empty())
        return QDialog::keyPressEvent(event);
    event->accept();
    run([this, button] { form_.Click(button); });
}

} // namespace dovrel
