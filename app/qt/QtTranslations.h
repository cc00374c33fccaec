#pragma once

#include <QString>

class QCoreApplication;

namespace dovrel {

// Qt's own texts (the buttons of message boxes and dialogs) in Hebrew, from
// the translations the system installs beside Qt; and the failures of the
// lower layers, which speak English for the command line and the automation
// host, in Hebrew where the viewer shows them to a person.
class QtTranslations {
public:
    // True when the Hebrew translation was found and installed; without it
    // Qt keeps its English texts.
    static bool LoadHebrew(QCoreApplication& application);
    // The text with every known English failure in it put in Hebrew; the
    // names, paths and reasons in it are kept as they are, and a text not
    // known comes back unchanged.
    static QString Hebrew(const QString& text);
};

} // namespace dovrel
