#pragma once

#include <optional>
#include <string>

namespace dovrel {

class SettingsStore;

// The printed page's settings and the picture folders, as the picture settings
// form keeps them: texts in code page 1255, exactly as typed there (nothing is
// checked). The two folders end in a separator; file names are appended to
// them directly.
//
// The letterhead (logo and company line) is nothing when it was never saved:
// the page then prints the company's own title from its adf.fix and no logo.
// A saved text, empty included, is printed as it is.
struct PageSettings {
    std::optional<std::string> logoFile;
    std::optional<std::string> compTitle;
    std::string picPath;
    std::string picX;
    std::string picY;
    // The folder of the picture database, which the page does not print but
    // whose pictures it looks up. Last and with an initializer, so that a
    // value made from the five page texts alone stays complete.
    std::string dbPath = {};

    // The six settings under the application name, section "Params"; a
    // setting never saved gives its default, the letterhead's two nothing.
    static PageSettings load(SettingsStore& store, const std::string& appName);
    // A letterhead setting that is nothing is not written: it keeps
    // following the company, and a value saved meanwhile elsewhere stays.
    void save(SettingsStore& store, const std::string& appName) const;

    // The logo file and the company line the page prints for a company whose
    // own title (as the page writes its texts) is the one given.
    std::string logoOrNone() const { return logoFile.value_or(std::string()); }
    std::string titleOr(const std::string& companyTitle) const {
        return compTitle.value_or(companyTitle);
    }

    bool operator==(const PageSettings&) const = default;
};

} // namespace dovrel
