#pragma once

#include <string>

namespace dovrel {

class FileAccess;
class Messages;
class SettingsStore;
struct PageSettings;

// What the picture settings form needs from the control that attaches it.
class ItemPicsHost {
public:
    virtual Messages& formMessages() = 0;
    virtual SettingsStore& settingsStore() = 0;
    // The settings set's application name, AppName.
    virtual const std::string& settingsName() const = 0;
    // The page settings the control's pages use: the form sets them when it
    // loads or saves its boxes, and takes the picture database's folder from them.
    virtual PageSettings& pageSettings() = 0;
    // The title of the company now chosen, as the pages write it when no
    // company line is saved; empty when its adf.fix cannot be read.
    virtual std::string letterheadTitle() = 0;
    // How the picture database is reached.
    virtual const FileAccess& formFiles() const = 0;

protected:
    ~ItemPicsHost() = default;
};

} // namespace dovrel
