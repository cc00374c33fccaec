#pragma once

#include "platform/Messages.h"

#include <QApplication>

namespace dovrel {

// The viewer's application object. An error that a handler lets go (a
// setting that cannot be written, a file that cannot be read) never reaches
// Qt's event loop, which would end the program: it is shown in a message box
// in Hebrew, and the event counts as handled.
class ViewerApplication : public QApplication {
public:
    ViewerApplication(int& argc, char** argv);

    // Where failures are shown; without one they go to standard error.
    void setMessages(Messages* messages) { messages_ = messages; }
    // The application of this process, when it is a ViewerApplication.
    static ViewerApplication* Instance();

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void report(const std::exception& failure);

    Messages* messages_ = nullptr;
    bool reporting_ = false; // a box is open for an earlier failure
};

} // namespace dovrel
