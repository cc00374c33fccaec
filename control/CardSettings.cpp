// Saving the control's settings to the settings store and loading them back.
#include "control/Card.h"

#include "platform/SettingsBinding.h"
#include "platform/SettingsStore.h"

#include <string>

namespace dovrel {

namespace {

// The kind handed to BindSetting for each row. In the table below, text boxes use kText, combo
// boxes use kListIndex and check boxes use kValue.
enum PropertyKind : uint8_t { kText = 1, kListIndex = 2, kValue = 3 };

} // namespace

void Card::SetGetRegParam(uint8_t Action, const std::string& AppName, const std::string& Section,
                          const std::string& Key, Control& Ctl, uint8_t Kind,
                          const Variant& Default) {
    // Action is passed through unchanged with the control's settings store. In viewOptionSettings,
    // 1 saves and 2 loads.
    BindSetting(services_.settings, Action, AppName, Section, Key, Ctl, Kind, Default);
}

void Card::SetGetRegParams(uint8_t Action) {
    // The guard lives until the function returns, so it covers every row and the view options.
    OwnTypeChange own(*this);
    struct Row {
        const char* key;
        Control& control;
        uint8_t kind;
        Variant defaultValue;
    };
    // All eleven rows go under the section "Params" of shared_.AppName, with the row's key, in
    // table order. The default goes with each row to BindSetting.
    const Row rows[] = {
        {"CompPath", txtCompPath, kText, Variant("c:\\comp02")},
        {"DocType", cmbDocType, kListIndex, Variant(1)},
        {"Title", txtTitle, kText, Variant("")},
        {"WithDrawing", ChkWithDrawing, kValue, Variant(0)},
        {"DocLang", CmbDocLang, kListIndex, Variant(1)},
        {"UseFname", ChkUseFName, kValue, Variant(0)},
        {"LineDisc", chkLineDisc, kValue, Variant(0)},
        {"ShowDetails", ChkShowDetails, kValue, Variant(1)},
        {"ShowTotalFC", ChkShowTotalFC, kValue, Variant(0)},
        {"Rules", cmbRules, kListIndex, Variant(0)},
        {"FromDate", txtFromDate, kText, Variant("01/01/1980")},
    };
    for (const Row& row : rows)
        SetGetRegParam(Action, shared_.AppName, "Params", row.key, row.control, row.kind,
                       row.defaultValue);
    // Called with the same Action, so the two view options are saved or loaded together with the
    // eleven rows.
    viewOptionSettings(Action);
}

// The screen's reading order and whether a step that finds nothing keeps the
// document shown are kept after the eleven, each under its own name. Nothing
// stored leaves the value the host chose.
void Card::viewOptionSettings(uint8_t Action) {
    const struct {
        const char* key;
        // Getter and setter member pointers, so one loop serves both options.
        int16_t (DocumentView::*get)() const;
        void (DocumentView::*set)(int16_t);
    } options[] = {{"ReadingOrder", &DocumentView::ReadingOrder, &DocumentView::setReadingOrder},
                   {"KeepShown", &DocumentView::KeepShown, &DocumentView::setKeepShown}};
    for (const auto& option : options) {
        // The current value, as text, is both what Save writes and the default for GetSetting. A
        // missing key therefore sets the same value again: with ReadingOrder 1, "1" comes back,
        // and setReadingOrder returns early.
        std::string value = std::to_string((this->*option.get)());
        if (Action == 1) {
            services_.settings.SaveSetting(shared_.AppName, "Params", option.key, value);
        } else if (Action == 2) {
            // The stored text goes through Variant to int16_t. A stored value other than 0 or 1
            // makes the setter throw Error during the load.
            Variant stored(
                services_.settings.GetSetting(shared_.AppName, "Params", option.key, value));
            (this->*option.set)(stored.toInt16());
        }
    }
}

} // namespace dovrel
