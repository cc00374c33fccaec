#include "app/qt/ViewerApplication.h"

#include "platform/Error.h"
#include "platform/TerminalText.h"

#include <iostream>

namespace dovrel {

ViewerApplication::ViewerApplication(int& argc, char** argv) : QApplication(argc, argv) {}

ViewerApplication* ViewerApplication::Instance() {
    return dynamic_cast<ViewerApplication*>(QCoreApplication::instance());
}

bool ViewerApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& failure) {
        report(failure);
    } catch (...) {
        report(Error("Unknown failure"));
    }
    return true;
}

// A failure met while the box of another one is open goes to standard error,
// so that boxes never pile up over each other.
void ViewerApplication::report(const std::exception& failure) {
    if (messages_ == nullptr || reporting_) {
        std::cerr << "dovrel-viewer: " << TerminalText(ErrorText(failure)) << '\n';
        return;
    }
    reporting_ = true;
    try {
        messages_->show(MsgIcon::Critical, MsgButtons::Ok, Utf8("תקלה"),
                        Utf8("הפעולה לא הושלמה: " + ErrorText(failure).str()));
    } catch (const std::exception& again) {
        std::cerr << "dovrel-viewer: " << TerminalText(ErrorText(again)) << '\n';
    }
    reporting_ = false;
}

} // namespace dovrel
