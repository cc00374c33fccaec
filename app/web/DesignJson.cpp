/*
 * Builds one JSON object that describes the designed layouts of the card surface and of three
 * forms. Control turns one control design into an object, Layout groups a form's controls with its
 * caption and size, and Build gathers the card under "card" and the forms under "forms", keyed by
 * form name. The designs' captions, tooltips, texts and entries go through ToUtf8, while names,
 * positions and flags are copied as they are.
 */
#include "app/web/DesignJson.h"

#include "control/ItemPicsDesign.h"
#include "control/Surface.h"
#include "forms/FormDesigns.h"
#include "platform/ControlDesign.h"
#include "platform/Encoding.h"

#include <cstdio>
#include <string>
#include <vector>

namespace dovrel {
namespace {

using nlohmann::json;

// Maps each control kind to the short name written in the JSON; a value outside the listed kinds
// falls back to "label".
const char* KindName(ControlKind kind) {
    switch (kind) {
    case ControlKind::TextBox:
        return "text";
    case ControlKind::ComboBox:
        return "combo";
    case ControlKind::CheckBox:
        return "check";
    case ControlKind::Label:
        return "label";
    case ControlKind::Shape:
        return "shape";
    case ControlKind::Button:
        return "button";
    case ControlKind::Grid:
        return "grid";
    case ControlKind::ListBox:
        return "list";
    case ControlKind::DriveList:
        return "drives";
    case ControlKind::DirList:
        return "dirs";
    }
    return "label";
}

json Control(const ControlDesign& d) {
    json entries = json::array();
    for (const std::string& entry : d.entries)
        entries.push_back(ToUtf8(entry).str());
    // "#" plus six hex digits plus the terminator fills the 8 chars, and the mask keeps only the
    // low 24 bits, so a foreColor of 0x1ff8000 is written "#ff8000".
    char color[8];
    std::snprintf(color, sizeof color, "#%06x", d.foreColor & 0xffffffu);
    return {{"name", d.name},
            {"kind", KindName(d.kind)},
            {"caption", ToUtf8(d.caption).str()},
            {"toolTip", ToUtf8(d.toolTip).str()},
            {"left", d.left},
            {"top", d.top},
            {"width", d.width},
            {"height", d.height},
            {"entries", std::move(entries)},
            {"text", ToUtf8(d.text).str()},
            {"labelFor", d.labelFor},
            {"picture", d.picture},
            {"grey", d.grey},
            {"bold", d.bold},
            {"isDefault", d.isDefault},
            {"enterButton", d.enterButton},
            {"color", color}};
}

// The caption arrives already in UTF-8, unlike the controls' texts, so it is written without
// conversion.
json Layout(const std::string& captionUtf8, int32_t width, int32_t height,
            const std::vector<ControlDesign>& controls) {
    json list = json::array();
    for (const ControlDesign& design : controls)
        list.push_back(Control(design));
    return {{"caption", captionUtf8}, {"width", width}, {"height", height}, {"controls", list}};
}

} // namespace

json DesignJson::Build() {
    json forms = {
        {"frmItemPics", Layout(kItemPicsCaptionUtf8, kItemPicsDesignWidth, kItemPicsDesignHeight,
                               ItemPicsDesign())},
        {"frmOpenDir", Layout(kOpenDirCaptionUtf8, kOpenDirWidth, kOpenDirHeight, OpenDirDesign())},
        {"frmAccDetails",
         Layout(kAccDetailsCaptionUtf8, kAccDetailsWidth, kAccDetailsHeight, AccDetailsDesign())}};
    // The card has no caption of its own, so it gets an empty one.
    return {{"card", Layout("", kCardDesignWidth, kCardDesignHeight, CardSurface())},
            {"forms", std::move(forms)}};
}

} // namespace dovrel
