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

// In the order they are saved and loaded.
const Setting kSettings[] = {
    {"LogoFile", &PageSettings::logoFile, "c:\\logo.jpg"},
    {"CompTitle", &PageSettings::compTitle, "רחוב הגפן 9, חיפה. טלפון: 04-8123456"},
    {"DBPath", &PageSettings::dbPath, "c:\\"},
    {"PicPath", &PageSettings::picPath, "c:\\"},
    {"PicX", &PageSettings::picX, "50"},
    {"PicY", &PageSettings::picY, "50"},
};

constexpr const char* kSection = "Params";

} // namespace

PageSettings PageSettings::load(SettingsStore& store, const std::string& appName) {
    PageSettings loaded;
    for (const Setting& setting : kSettings)
        loaded.*setting.value =
            store.GetSetting(appName, kSection, setting.key, FromUtf8(Utf8(setting.defaultUtf8)));
    return loaded;
}

void PageSettings::save(SettingsStore& store, const std::string& appName) const {
    for (const Setting& setting : kSettings)
        store.SaveSetting(appName, kSection, setting.key, this->*setting.value);
}

} // namespace dovrel
