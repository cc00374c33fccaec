#include "pages/PageSettings.h"

#include "platform/Encoding.h"
#include "platform/SettingsStore.h"

namespace dovrel {

namespace {

struct Setting {
    const char* key;
    std::string PageSettings::*value;
    const char* defaultUtf8;
};

struct Letterhead {
    const char* key;
    std::optional<std::string> PageSettings::*value;
};

// In the order they are saved and loaded. The letterhead has no default text:
// a logo no machine has or another firm's address would be printed on every
// new installation's pages.
const Letterhead kLetterhead[] = {
    {"LogoFile", &PageSettings::logoFile},
    {"CompTitle", &PageSettings::compTitle},
};

const Setting kSettings[] = {
    {"DBPath", &PageSettings::dbPath, "c:\\"},
    {"PicPath", &PageSettings::picPath, "c:\\"},
    {"PicX", &PageSettings::picX, "50"},
    {"PicY", &PageSettings::picY, "50"},
};

constexpr const char* kSection = "Params";

} // namespace

PageSettings PageSettings::load(SettingsStore& store, const std::string& appName) {
    PageSettings loaded;
    for (const Letterhead& setting : kLetterhead)
        loaded.*setting.value = store.FindSetting(appName, kSection, setting.key);
    for (const Setting& setting : kSettings)
        loaded.*setting.value =
            store.GetSetting(appName, kSection, setting.key, FromUtf8(Utf8(setting.defaultUtf8)));
    return loaded;
}

void PageSettings::save(SettingsStore& store, const std::string& appName) const {
    for (const Letterhead& setting : kLetterhead)
        if (const std::optional<std::string>& value = this->*setting.value)
            store.SaveSetting(appName, kSection, setting.key, *value);
    for (const Setting& setting : kSettings)
        store.SaveSetting(appName, kSection, setting.key, this->*setting.value);
}

} // namespace dovrel
