/*
 * Builds the viewer control, answers its interface members and starts its reads. The constructors
 * fill the child controls from the surface table, using the member controls where the names match,
 * then connect the type list, the company path box and the shown-document signal.
 * UserControl_InitProperties then runs the start-up steps one by one, each failure skipped. Most
 * properties read and write the shared ModuleState, so every control on that state sees the same
 * company folder, page paths, document types and side forms. ShowDoc and SetParams set the type,
 * path and position before reading forward, and ReadStock loads the company record before each
 * read.
 */
#include "control/Card.h"

#include "control/CardForms.h"
#include "control/ItemPicsForm.h"
#include "control/ProgressBar.h"
#include "control/StockPresenter.h"
#include "control/Surface.h"
#include "fixfiles/AccountsFile.h"
#include "fixfiles/CompanyFile.h"
#include "fixfiles/ItemsFile.h"
#include "fixfiles/ReadingOrder.h"
#include "fixfiles/TextDecoding.h"
#include "platform/Error.h"
#include "platform/SettingsStore.h"

#include <limits>

namespace dovrel {

namespace {

// What a title calls a company: its adf.fix title in reading order, or the
// last name of its folder when there is no such title.
std::string CompanyName(const CompanyRecord* company, const std::string& compPath) {
    // Control characters become spaces, so a title or folder name cannot carry line breaks or
    // other control bytes into a window or tab title.
    auto plain = [](std::string text) {
        for (char& c : text)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                c = ' ';
        return text;
    };
    // A null company means LoadCompany found no usable adf.fix, and an empty title also falls back
    // to the folder name.
    if (company != nullptr) {
        std::string title = ReadingOrderText(plain(company->title()));
        if (!title.empty())
            return title;
    }
    std::string folder = compPath;
    // Trailing separators are dropped first, so "/home/x/acme/" becomes "/home/x/acme",
    // find_last_of gives 7, and substr(8) is "acme"; with no separator npos+1 wraps to 0 and the
    // whole path is kept.
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return std::string(Trim(plain(folder.substr(folder.find_last_of("/\\") + 1))));
}

} // namespace

// Owned only by the headless constructor; services_ holds references into it, which stay valid
// because own_ is declared, and so built, before services_.
struct Card::OwnServices {
    MemorySettingsStore settings;
    ClosingFormPresenter forms;
    MemoryClipboard clipboard;
    RecordingBrowser browser;
    SystemClock clock;
    FileAccess files;
};

Card::Card(Messages& messages, ModuleState& shared)
    : own_(std::make_unique<OwnServices>()), services_{messages,        own_->settings, own_->forms,
                                                       own_->clipboard, own_->browser,  own_->clock,
                                                       own_->files},
      shared_(shared) {
    buildControls();
}

// With outside services own_ stays null and every service comes from the caller.
Card::Card(const CardServices& services, ModuleState& shared)
    : services_(services), shared_(shared) {
    buildControls();
}

Card::~Card() {
    // The picture form lives in the shared Forms map and outlives this control, so it is detached
    // here rather than left holding a reference to a destroyed card.
    auto pictures = shared_.Forms.find("frmItemPics");
    if (pictures != shared_.Forms.end())
        if (auto* form = dynamic_cast<ItemPicsForm*>(pictures->second.get()))
            form->detach(*this);
}

void Card::buildControls() {
    // A zero code in the first row marks a table not yet filled, so the shared types are filled
    // once however many cards share the state.
    if (shared_.DocTypes[0].code == 0)
        InitDocTypes(shared_.DocTypes, shared_.DocFiles);
    for (const ControlDesign& design : CardSurface()) {
        // Surface names that match a member use that member; the rest get a plain label, button or
        // shape owned by plain_.
        Control* control = ownControl(design.name);
        if (control == nullptr) {
            if (design.kind == ControlKind::Button)
                plain_.push_back(std::make_unique<Button>(design.name));
            else if (design.kind == ControlKind::Shape)
                plain_.push_back(std::make_unique<Shape>(design.name, design.left, design.top,
                                                         design.width, design.height));
            else
                plain_.push_back(std::make_unique<Label>(design.name));
            control = plain_.back().get();
        }
        control->setCaption(design.caption);
        if (auto* list = dynamic_cast<ComboBox*>(control))
            for (const std::string& entry : design.entries)
                list->AddItem(entry);
        // controls_ keeps the order of the surface table, which findControl searches in turn.
        controls_.push_back(control);
    }
    compPathChanged_ = txtCompPath.changed.connect([this] { txtCompPath_Change(); });
    // At the desk a type the user picks is shown at once.
    docTypeChosen_ = cmbDocType.changed.connect([this] {
        // Changes made by the control itself hold ownTypeChange_ above zero and so never trigger
        // showFirst.
        if (ownTypeChange_ == 0 && frontEnd())
            showFirst();
    });
    // The items of a document are looked up afresh for each document shown.
    documentShown_ = documentShown.connect(
        [this] { items_ = document() ? DocumentItems(*document()) : DocumentItems(); });
    InitDocLines();
}

// The controls that are members of the class, by name.
Control* Card::ownControl(const std::string& name) {
    Control* own[] = {
        &cmbDocType,      &txtCompPath, &txtReference1,  &txtDate,    &txtAccountKey,
        &txtCustomerName, &txtAddress1, &txtAddress2,    &txtDetails, &txtItemKey,
        &DocLines,        &txtTotalVat, &txtVatValue,    &txtTotal1,  &ProgressFrame,
        &ProgressFill,    &txtTitle,    &ChkWithDrawing, &CmbDocLang, &ChkShowTotalFC,
        &chkLineDisc,     &ChkUseFName, &txtFromDate,    &cmbRules,   &ChkShowDetails};
    for (Control* control : own)
        if (control->name() == name)
            return control;
    return nullptr;
}

Control* Card::findControl(const std::string& name) const {
    for (Control* control : controls_)
        if (control->name() == name)
            return control;
    return nullptr;
}

void Card::UserControl_InitProperties(Container* container) {
    // The guard lasts through the whole start-up, so filling and selecting the type list here is
    // not taken as the user's choice.
    OwnTypeChange own(*this);
    // Each step is wrapped on its own, so one failing step does not stop the steps after it.
    IgnoringErrors([&] { shared_.AppName = "Dovrel"; });
    IgnoringErrors([&] {
        std::optional<std::string> id =
            container ? container->ElementValue("SettingID") : std::nullopt;
        std::string value = id ? std::string(Trim(*id)) : std::string();
        // Only a numeric setting id is appended, so "3" gives "Dovrel3" and anything else leaves
        // "Dovrel".
        if (!value.empty() && Variant(value).isNumeric())
            shared_.AppName += value;
    });
    IgnoringErrors([&] {
        std::optional<std::string> key =
            container ? container->ElementValue("AccountKey") : std::nullopt;
        std::string value = key ? std::string(Trim(*key)) : std::string();
        if (!value.empty())
            txtAccountKey.setText(value);
    });
    IgnoringErrors([&] {
        shared_.CompDir = txtCompPath.Text();
        clearSearch();
        PubACTLocation = 2;
    });
    IgnoringErrors([&] { InitDocTypes(shared_.DocTypes, shared_.DocFiles); });
    IgnoringErrors([&] {
        InitCmbDocType();
        InitDocLines();
    });
    IgnoringErrors([&] {
        CmbDocLang.setListIndex(0);
        txtTitle.setText(cmbDocType.Text());
    });
    IgnoringErrors([&] { SetGetRegParams(2); });
    IgnoringErrors([&] { dynamic_cast<ItemPicsForm&>(form("frmItemPics")).attach(*this); });
    // The company path the settings gave is where the control starts, not a
    // change the user made.
    companyPending_ = false;
}

Variant Card::SetAccountKey() const {
    return Variant(txtAccountKey.Text());
}

void Card::SetAccountKey(const Variant& value) {
    txtAccountKey.setText(value.toText());
}

Variant Card::SetCompDir() const {
    return Variant(shared_.CompDir);
}

void Card::SetCompDir(const Variant& value) {
    // A null value becomes an empty path rather than an error.
    std::string path = value.isNull() ? std::string() : value.toText();
    shared_.CompDir = path;
    txtCompPath.setText(path);
    // A path that changed since the last read shows the first document at once; an unchanged path
    // leaves the shown document in place.
    if (frontEnd() && companyPending_)
        showFirst();
}

Variant Card::ACTLocation() const {
    return Variant(static_cast<double>(PubACTLocation));
}

void Card::ACTLocation(const Variant& value) {
    PubACTLocation = value.toInt32();
}

void Card::InitCmbDocType() {
    OwnTypeChange own(*this);
    // Only the first kFilledDocTypes rows are listed, then the first entry is selected under the
    // guard.
    for (int row = 0; row < kFilledDocTypes; ++row)
        cmbDocType.AddItem(shared_.DocTypes[static_cast<size_t>(row)].hebrewTitle);
    cmbDocType.setListIndex(0);
}

int32_t Card::ReadStock(std::string pCompPath, int16_t pWizFile, const std::string& pSearchBy,
                        const Variant& pSearchValue, const std::string& pStartFrom,
                        const std::string& pFromDate) {
    // The company's own currency names are shown from the first document on,
    // not only after a print; a missing or short adf.fix leaves them as they were.
    Path compPath = PathFromCp1255(pCompPath);
    // When LoadCompany fails the previous company record stays, and the name falls back to the
    // folder.
    bool titled = LoadCompany(compPath, shared_.Company, services_.files);
    companyPending_ = false;
    companyName_ = CompanyName(titled ? &shared_.Company : nullptr, pCompPath);
    return ReadIntoView(*this, services_.messages, shared_.Company, compPath, pWizFile, pSearchBy,
                        pSearchValue, pStartFrom, pFromDate, services_.files);
}

Variant Card::CompanyTitle() const {
    return Variant(shared_.Company.title());
}

void Card::CompanyTitle(const Variant& value) {
    shared_.Company.setTitle(value.toText());
}

// The first steps of ShowDoc and SetParams: the document type, the company
// path (its change handling runs when it differs), no search, and the
// position just before the record to start at.
void Card::prepareShow(const std::string& pCompPath, int16_t pWizFile, int32_t pStartPosition) {
    OwnTypeChange own(*this);
    cmbDocType.setListIndex(DocTypeIndex(shared_.DocTypes, pWizFile));
    shared_.CompDir = pCompPath;
    txtCompPath.setText(pCompPath);
    clearSearch();
    // The position is decremented below, and int32 minimum minus one would overflow; any other
    // start, say 5, leaves position 4 so that the "Next" read goes on from there.
    if (pStartPosition == std::numeric_limits<int32_t>::min())
        throw Error("Overflow");
    PubACTLocation = pStartPosition - 1;
}

int32_t Card::ShowDoc(std::string pCompPath, int16_t pWizFile, int32_t pStartPosition) {
    prepareShow(pCompPath, pWizFile, pStartPosition);
    // The result is always 0; what was found shows in the controls.
    readWith("Next");
    return 0;
}

int32_t Card::SetParams(std::string pCompPath, int16_t pWizFile, int32_t pStartPosition,
                        const std::string& pDBPath, const std::string& pPicPath) {
    prepareShow(pCompPath, pWizFile, pStartPosition);
    shared_.Page.dbPath = pDBPath;
    shared_.Page.picPath = pPicPath;
    readWith("Next");
    return 0;
}

Variant Card::DBPath() const {
    return Variant(shared_.Page.dbPath);
}

void Card::DBPath(const Variant& value) {
    shared_.Page.dbPath = value.toText();
}

Variant Card::PicPath() const {
    return Variant(shared_.Page.picPath);
}

void Card::PicPath(const Variant& value) {
    shared_.Page.picPath = value.toText();
}

Variant Card::ReadITM(const std::string& CompPath) {
    // The progress bar is made from this card's frame and fill, so the items read advances this
    // card's bar.
    return dovrel::ReadITM(PathFromCp1255(CompPath), items_,
                           ProgressBar{ProgressFrame, ProgressFill}.steps(), services_.files);
}

Variant Card::ReadACT(const std::string& CompPath) {
    return dovrel::ReadACT(PathFromCp1255(CompPath), shared_.Accounts,
                           ProgressBar{ProgressFrame, ProgressFill}.steps(), services_.files);
}

Form& Card::form(const std::string& name) {
    // operator[] makes an empty slot on first use; the form is loaded before it is stored, so a
    // Load that throws leaves the slot empty and the next call tries again.
    std::unique_ptr<Form>& slot = shared_.Forms[name];
    if (!slot) {
        std::unique_ptr<Form> made = MakeCardForm(name, *this);
        made->Load();
        slot = std::move(made);
    }
    return *slot;
}

} // namespace dovrel
