/*
 * Builds the JSON snapshot of a control that every successful answer carries as "state": its Pub
 * members, the module's shared paths, controls, document grid, progress bar widths, document,
 * accounts and loaded side forms. Texts pass through Text(), which converts from the code page to
 * UTF-8; numbers through Number(), which turns NaN and infinities into null; Variants through
 * FromVariant(). BuildFromDocument() reuses Build() and then overwrites the parts that can be
 * worked out from the document itself.
 */
#include "app/session/StateJson.h"

#include "fixfiles/TextDecoding.h"
#include "platform/Encoding.h"
#include "platform/ListControls.h"

#include <algorithm>
#include <cmath>

namespace dovrel {

using nlohmann::json;

json StateJson::Build(const Card& card) {
    const ModuleState& shared = card.shared();
    json state;
    state["PubACTLocation"] = card.PubACTLocation;
    state["PubPrevLocation"] = card.PubPrevLocation;
    state["PubSearchBy"] = Text(card.PubSearchBy);
    state["PubSearchValue"] = FromVariant(card.PubSearchValue);
    state["CompDir"] = Text(shared.CompDir);
    state["AppName"] = Text(shared.AppName);
    state["DBPath"] = Text(shared.Page.dbPath);
    state["PicPath"] = Text(shared.Page.picPath);
    state["controls"] = Controls(card.controls());
    state["grid"] = GridCells(card.DocLines);
    state["progress"] = {{"frame", card.ProgressFrame.Width()},
                         {"fill", card.ProgressFill.Width()}};
    // With no document a null pointer is passed, and Document() then writes the same keys with
    // default values.
    const dovrel::Document* document = card.document() ? &*card.document() : nullptr;
    state["doc"] = Document(document, &card.items());
    state["accounts"] = {{"count", shared.Accounts.AccountCount},
                         {"loaded", shared.Accounts.AccountsLoaded},
                         {"current", Account(shared.Accounts.CurrentAccount)}};
    state["forms"] = Forms(shared);
    return state;
}

json StateJson::BuildFromDocument(const Card& card) {
    json state = Build(card);
    const dovrel::Document* document = card.document() ? &*card.document() : nullptr;
    // The header boxes and the grid are refilled from the document through DocumentView instead of
    // being read from the controls, and item details are left out by passing no items.
    for (const auto& [box, text] : DocumentView::HeaderTexts(document))
        state["controls"][(card.*box).name()] = Text(text);
    Grid lines(card.DocLines.name());
    DocumentView::FillLines(lines, document);
    state["grid"] = GridCells(lines);
    state["doc"] = Document(document, nullptr);
    return state;
}

// Every control but grids, whose cells are given on their own.
json StateJson::Controls(const std::vector<Control*>& list) {
    json controls = json::object();
    for (const Control* control : list)
        if (control->kind() != ControlKind::Grid)
            controls[control->name()] = ControlValue(*control);
    return controls;
}

// A form's grid is its only one, so its cells go with the other controls.
json StateJson::FormControls(const std::vector<Control*>& list) {
    json controls = json::object();
    for (const Control* control : list)
        controls[control->name()] = ControlValue(*control);
    return controls;
}

json StateJson::Forms(const ModuleState& shared) {
    json forms = json::object();
    for (const auto& [name, form] : shared.Forms)
        if (form)
            forms[name] = {{"visible", form->Visible()},
                           {"controls", FormControls(form->controls())},
                           {"selections", Selections(form->controls())}};
    return forms;
}

// Where the caret and the selection of each text box are.
json StateJson::Selections(const std::vector<Control*>& list) {
    json selections = json::object();
    for (const Control* control : list)
        if (control->kind() == ControlKind::TextBox) {
            const auto& box = static_cast<const TextBox&>(*control);
            selections[box.name()] = {{"start", box.SelStart()}, {"length", box.SelLength()}};
        }
    return selections;
}

json StateJson::Account(const AccountEntry& entry) {
    return {{"Key", Text(entry.Key)},
            {"Phone", Text(entry.Phone)},
            {"Details", Text(entry.Details)},
            {"District", Text(entry.District)}};
}

json StateJson::ControlValue(const Control& control) {
    switch (control.kind()) {
    case ControlKind::TextBox:
        return Text(static_cast<const TextBox&>(control).Text());
    case ControlKind::ComboBox:
        // A combo box gives only its index, while list boxes and drive lists also give their
        // entries.
        return static_cast<const ComboBox&>(control).ListIndex();
    case ControlKind::ListBox:
    case ControlKind::DriveList:
        return ListValue(static_cast<const ComboBox&>(control));
    case ControlKind::DirList:
        return Text(static_cast<const DirListBox&>(control).Path());
    case ControlKind::CheckBox:
        return static_cast<const CheckBox&>(control).Value();
    case ControlKind::Shape:
        return static_cast<const Shape&>(control).Width();
    case ControlKind::Grid:
        return GridCells(static_cast<const Grid&>(control));
    case ControlKind::Label:
    case ControlKind::Button:
        return Text(control.Caption());
    }
    // Reached only for a kind not handled above, which gives null.
    return nullptr;
}

// A list the user picks from on a side form: its entries too, since a
// script cannot know them beforehand.
json StateJson::ListValue(const ComboBox& list) {
    json entries = json::array();
    for (int32_t i = 0; i < list.ListCount(); ++i)
        entries.push_back(Text(list.List(i)));
    // Example: three entries with the second picked gives {"index": 1, "entries": [three texts]},
    // and list boxes add "enabled".
    json value = {{"index", list.ListIndex()}, {"entries", std::move(entries)}};
    if (list.kind() == ControlKind::ListBox)
        value["enabled"] = static_cast<const ListBox&>(list).Enabled();
    return value;
}

json StateJson::GridCells(const Grid& grid) {
    json rows = json::array();
    // Row by row: a grid of 2 rows and 3 columns gives [[r0c0, r0c1, r0c2], [r1c0, r1c1, r1c2]].
    for (int32_t row = 0; row < grid.Rows(); ++row) {
        json cells = json::array();
        for (int32_t col = 0; col < grid.Cols(); ++col)
            cells.push_back(Text(grid.TextMatrix(row, col)));
        rows.push_back(std::move(cells));
    }
    return rows;
}

json StateJson::Document(const dovrel::Document* doc, const DocumentItems* items) {
    // A static default document stands for a missing one, so the shape of "doc" never changes.
    static const dovrel::Document none;
    const dovrel::Document& d = doc != nullptr ? *doc : none;
    return {{"header", Header(d)},
            {"lineCount", static_cast<int16_t>(d.lines.size())},
            {"lines", Lines(d, items)},
            {"amounts", Amounts(d)}};
}

json StateJson::Header(const dovrel::Document& doc) {
    json logical = json::array();
    json visual = json::array();
    for (const DocumentText& remark : doc.remarks) {
        logical.push_back(Text(remark.logical));
        visual.push_back(Text(VisualText(remark.stored)));
    }
    return {{"type", doc.type},
            {"totalBeforeDiscount", Number(doc.totals.beforeDiscount)},
            {"foreignTotal", Number(doc.totals.foreign)},
            {"discountPercent", Number(doc.discountPercent)},
            {"warehouse", doc.warehouse},
            {"customerVisual", Text(VisualText(doc.customer.stored))},
            {"address1Visual", Text(VisualText(doc.address1.stored))},
            {"address2Visual", Text(VisualText(doc.address2.stored))},
            {"remarksLogical", std::move(logical)},
            {"remarksVisual", std::move(visual)}};
}

json StateJson::Lines(const dovrel::Document& doc, const DocumentItems* items) {
    json lines = json::array();
    // At most kMaxDocLines lines are written even if the document holds more.
    size_t count = std::min(doc.lines.size(), static_cast<size_t>(kMaxDocLines));
    for (size_t k = 0; k < count; ++k) {
        const dovrel::Document::Line& line = doc.lines[k];
        std::string key = ItemKeyField(line);
        ItemDetails none;
        const ItemDetails* item =
            items != nullptr && items->holdsDetails(doc, k) ? items->find(key) : nullptr;
        if (item == nullptr)
            item = &none;
        lines.push_back({{"itemKey", Text(key)},
                         {"catCode", Text(item->categoryCode)},
                         {"picFile", Text(item->pictureFile)},
                         {"foreignName", Text(item->foreignName)},
                         {"descriptionVisual", Text(VisualText(line.description.stored))}});
    }
    return lines;
}

json StateJson::Amounts(const dovrel::Document& doc) {
    json amounts = json::object();
    for (int n = 1; n <= kMaxDocLines; ++n) {
        const dovrel::Document::Line* line = AmountsOfNumber(doc, n);
        if (line == nullptr ||
            (line->price == 0 && line->currency == 0 && line->quantity == 0 && line->discount == 0))
            continue;
        amounts[std::to_string(n)] = {{"price", Number(line->price)},
                                      {"currency", line->currency},
                                      {"quantity", Number(line->quantity)},
                                      {"discount", Number(line->discount)}};
    }
    return amounts;
}

json StateJson::Messages(const std::vector<RecordedMessages::Shown>& shown) {
    json list = json::array();
    for (const auto& message : shown) {
        // Any icon other than critical or question is reported as "information".
        const char* icon = message.icon == MsgIcon::Critical   ? "critical"
                           : message.icon == MsgIcon::Question ? "question"
                                                               : "information";
        list.push_back({{"icon", icon},
                        {"title", message.title.str()},
                        {"text", message.text.str()},
                        {"buttons", message.buttons == MsgButtons::Ok ? "ok" : "yesno"}});
    }
    return list;
}

json StateJson::Text(std::string_view cp1255) {
    return ToUtf8(cp1255).str();
}

json StateJson::Number(double value) {
    // JSON has no NaN or infinity, so such values are written as null.
    if (!std::isfinite(value))
        return nullptr;
    return value;
}

json StateJson::FromVariant(const Variant& value) {
    switch (value.kind()) {
    case Variant::Kind::Text:
        return Text(value.toText());
    case Variant::Kind::Number:
        return Number(value.toNumber());
    case Variant::Kind::Boolean:
        // A Boolean is held as a number, so any nonzero value gives true.
        return value.toNumber() != 0;
    case Variant::Kind::Empty:
    case Variant::Kind::Null:
        break;
    }
    return nullptr;
}

std::string StateJson::Dump(const json& value, int indent) {
    // The replace handler writes invalid UTF-8 as replacement characters instead of throwing, so a
    // bad byte in a text cannot stop an answer from being written.
    return value.dump(indent, ' ', false, json::error_handler_t::replace);
}

} // namespace dovrel
