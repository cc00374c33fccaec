#pragma once

#include <string>

namespace dovrel {

class SettingsStore;

// The printed page's settings and the picture folders, as the picture settings
// form keeps them: texts in code page 1255, exactly as typed there (nothing is
// checked). The two folders end in a separator; file names are appended to
// them directly.
struct PageSettings {
    std::string logoFile;
    std::string compTitle;
    std::string picPath;
    std::string picX;
    std::string picY;
    // The folder of the picture database, which the page does not print but
    // whose pictures it looks up. Last and with an initializer, so that a
    // value made from the five page texts alone stays complete.
    std::string dbPath = {};

    // The six settings under the application name, section "Params"; a
    // setting never saved gives its default.
    static PageSettings load(SettingsStore& store, const std::string& appName);
    void save(SettingsStore& store, const std::string& appName) const;

    bool operator==(const PageSettings&) const = default;
};

} // namespace dovrel
