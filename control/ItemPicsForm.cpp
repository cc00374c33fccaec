/*
 * The picture settings form edits two things. One is the page settings: logo file, company title,
 * settings folder, picture folder and picture size, which it loads from and saves to the host's
 * settings store. The other is a grid of item ranges, each mapped to a picture file, which it
 * reads from and writes to the picture database. Load resets the grid, loads the settings into the
 * boxes, copies them to the host, then fills the grid from the database in the host's folder.
 * rangeIds_ runs parallel to the grid rows and gives each row the RangeID it was loaded with, or 0
 * for the heading and unsaved rows. logoInstead_ and titleInstead_ remember a default shown in
 * place of an unsaved value, so an untouched default is saved as absent. Click routes button names
 * to the handlers.
 */
#include "control/ItemPicsForm.h"

#include "control/ItemPicsDesign.h"
#include "pictures/PictureDb.h"
#include "platform/Encoding.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Messages.h"
#include "platform/SafeFile.h"

#include <climits>
#include <map>
#include <utility>

namespace dovrel {

namespace {

// The grid's format: each column's heading followed by the spaces that widen it.
std::string RangesFormat() {
    // Heading and padding width for each of the five grid columns, in the order FillGridLines and
    // CmdUpdate_Click use: from item, to item, from sort code, to sort code, picture file.
    const std::pair<const char*, size_t> columns[] = {{"<ממפתח פריט", 10},
                                                      {"<עד מפתח פריט", 10},
                                                      {"<מקוד מיון", 1},
                                                      {"<עד קוד מיון", 1},
                                                      {"<קובץ תמונה", 40}};
    std::string format;
    for (const auto& [heading, spaces] : columns) {
        if (!format.empty())
            format += '|';
        format += FromUtf8(Utf8(heading)) + std::string(spaces, ' ');
    }
    return format;
}

// Used only for the two "from" columns. The "to" columns and the picture file are stored even when
// empty.
std::optional<std::string> NullWhenEmpty(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

} // namespace

ItemPicsForm::ItemPicsForm(ItemPicsHost& host) : Form("frmItemPics"), host_(&host) {
    buildControls();
}

// Every control of the design, in its order: the named members take their
// captions from it; labels and frames are made here.
void ItemPicsForm::buildControls() {
    std::map<std::string, Control*> members;
    for (Control* c : std::initializer_list<Control*>{
             &txtLogoFile, &txtCompTitle, &txtDBPath, &txtPicPath, &txtPicX, &txtPicY,
             &ItemPicLines, &CmdInitDB, &CmdDelete, &CmdNew, &CmdUpdate, &cmdSaveDef, &cmdClose})
        members[c->name()] = c;
    for (const ControlDesign& design : ItemPicsDesign()) {
        Control* control = nullptr;
        // Named members keep their own objects. Any other design entry becomes a Shape with the
        // design's geometry if it is a shape, and a Label otherwise. plain_ owns these, so they
        // live as long as the form.
        if (auto it = members.find(design.name); it != members.end()) {
            control = it->second;
        } else if (design.kind == ControlKind::Shape) {
            plain_.push_back(std::make_unique<Shape>(design.name, design.left, design.top,
                                                     design.width, design.height));
            control = plain_.back().get();
        } else {
            plain_.push_back(std::make_unique<Label>(design.name));
            control = plain_.back().get();
        }
        control->setCaption(design.caption);
        addControl(*control);
    }
}

ItemPicsHost& ItemPicsForm::host() const {
    // Every use of the host goes through this check.
    if (host_ == nullptr)
        throw Error("The picture settings form has no control to work with");
    return *host_;
}

Messages& ItemPicsForm::messages() const {
    return host().formMessages();
}

void ItemPicsForm::showFailure(const std::exception& failure) const {
    ShowFailure(messages(), Utf8("תקלה"), failure);
}

bool ItemPicsForm::confirm(const char* questionUtf8) const {
    return messages().show(MsgIcon::Question, MsgButtons::YesNo, Utf8("שימו לב"),
                           Utf8(questionUtf8)) == MsgAnswer::Yes;
}

std::string ItemPicsForm::settingDbName() const {
    return JoinFolder(host().pageSettings().dbPath, PictureDb::kFileName);
}

void ItemPicsForm::Load() {
    // Order matters here. The settings are loaded before keepSettings copies them to the host, and
    // settingDbName reads the host's dbPath, so the grid is filled from the folder just loaded. A
    // failure is shown, not thrown, and the loaded settings stay.
    InitItemPicLines();
    SetGetMoreParams(2);
    keepSettings();
    try {
        FillGridLines(settingDbName());
    } catch (const std::exception& e) {
        showFailure(e);
    }
}

void ItemPicsForm::keepSettings() {
    host().pageSettings() = boxSettings();
}

PageSettings ItemPicsForm::boxSettings() const {
    PageSettings settings;
    // Text that still equals the default shown in its place counts as not typed. For example, with
    // logoInstead_ "" and an empty box, logoFile is nullopt, while "logo.bmp" is kept. With no
    // default remembered, any text, even empty, is kept.
    auto typed = [](const TextBox& box, const std::optional<std::string>& instead) {
        return instead && box.Text() == *instead ? std::nullopt
                                                 : std::optional<std::string>(box.Text());
    };
    settings.logoFile = typed(txtLogoFile, logoInstead_);
    settings.compTitle = typed(txtCompTitle, titleInstead_);
    settings.dbPath = txtDBPath.Text();
    settings.picPath = txtPicPath.Text();
    settings.picX = txtPicX.Text();
    settings.picY = txtPicY.Text();
    return settings;
}

void ItemPicsForm::setBoxSettings(const PageSettings& settings) {
    // No saved logo means an empty box. No saved title means the company's letterhead title from
    // the host is shown.
    logoInstead_ = settings.logoFile ? std::nullopt : std::optional<std::string>("");
    titleInstead_ =
        settings.compTitle ? std::nullopt : std::optional<std::string>(host().letterheadTitle());
    txtLogoFile.setText(settings.logoFile.value_or(*logoInstead_));
    txtCompTitle.setText(settings.compTitle.value_or(*titleInstead_));
    txtDBPath.setText(settings.dbPath);
    txtPicPath.setText(settings.picPath);
    txtPicX.setText(settings.picX);
    txtPicY.setText(settings.picY);
}

void ItemPicsForm::showLetterhead() {
    // Only a title box still showing the unsaved default is refreshed, with the title of the
    // company chosen now. A typed or saved title stays.
    if (!titleInstead_ || txtCompTitle.Text() != *titleInstead_)
        return;
    titleInstead_ = host().letterheadTitle();
    txtCompTitle.setText(*titleInstead_);
}

void ItemPicsForm::InitItemPicLines() {
    // Heading row only. rangeIds_ gets its matching 0 for row 0.
    ItemPicLines.setRows(1);
    ItemPicLines.setFixedRows(1);
    ItemPicLines.setFormatString(RangesFormat());
    rangeIds_.assign(1, 0);
}

int16_t ItemPicsForm::FillGridLines(const std::string& pDbName) {
    // A missing database gives an empty list, not an error.
    if (!FileExists(PathFromCp1255(pDbName)))
        return 0;
    std::vector<PictureRange> ranges = PictureDb(pDbName, host().formFiles()).rangesById();
    // Rows are counted in int16_t, so a larger database throws before any row is added.
    if (ranges.size() > static_cast<size_t>(INT16_MAX))
        throw Error("The picture database " + ToUtf8(pDbName).str() + " holds " +
                    std::to_string(ranges.size()) + " ranges, more than the list can show");
    int16_t count = 0;
    for (const PictureRange& range : ranges) {
        ++count;
        // Rows are inserted at 1, 2, … and each one's cells are then set one by one. A missing
        // value shows as blank.
        ItemPicLines.AddItem("", count);
        const std::optional<std::string>* cells[] = {&range.FromItemKey, &range.ToItemKey,
                                                     &range.FromCatCode, &range.ToCatCode,
                                                     &range.PicFile};
        for (int32_t col = 0; col < 5; ++col)
            ItemPicLines.setTextMatrix(count, col, cells[col]->value_or(""));
        // After InitItemPicLines, rangeIds_ has one entry, so inserting at count appends and keeps
        // it index-aligned with the grid rows.
        rangeIds_.insert(rangeIds_.begin() + count, range.RangeID);
    }
    return count;
}

int32_t ItemPicsForm::RowRangeID(int32_t row) const {
    // The heading, rows out of either range, and rows added by CmdNew all give 0.
    if (row < 1 || static_cast<size_t>(row) >= rangeIds_.size() || row >= ItemPicLines.Rows())
        return 0;
    return rangeIds_[static_cast<size_t>(row)];
}

void ItemPicsForm::SetGetMoreParams(uint8_t Action) {
    if (Action == 1) {
        PageSettings typed = boxSettings();
        typed.save(host().settingsStore(), host().settingsName());
        // Once a value is saved, its default is forgotten, so later text equal to it still counts
        // as typed.
        if (typed.logoFile)
            logoInstead_.reset();
        if (typed.compTitle)
            titleInstead_.reset();
    } else if (Action == 2) {
        setBoxSettings(PageSettings::load(host().settingsStore(), host().settingsName()));
    }
}

bool ItemPicsForm::CheckDBFile() {
    // This checks the folder held by the host, not the text in txtDBPath.
    if (FileExists(PathFromCp1255(settingDbName())))
        return true;
    databaseMissing(settingDbName());
    messages().show(MsgIcon::Critical, MsgButtons::Ok, Utf8("שגיאה"),
                    Utf8("קובץ ההגדרות אינו נמצא"));
    return false;
}

void ItemPicsForm::Click(const std::string& name) {
    static const std::map<std::string, void (ItemPicsForm::*)()> handlers = {
        {"CmdDelete", &ItemPicsForm::CmdDelete_Click},
        {"CmdNew", &ItemPicsForm::CmdNew_Click},
        {"CmdUpdate", &ItemPicsForm::CmdUpdate_Click},
        {"cmdSaveDef", &ItemPicsForm::cmdSaveDef_Click},
        {"CmdInitDB", &ItemPicsForm::CmdInitDB_Click},
        {"cmdClose", &ItemPicsForm::cmdClose_Click}};
    // A control without a handler is ignored. A name that is no control of the form throws.
    if (auto it = handlers.find(name); it != handlers.end())
        (this->*it->second)();
    else if (findControl(name) == nullptr)
        throw Error("The form frmItemPics has no control " + ToUtf8(name).str());
}

void ItemPicsForm::cmdSaveDef_Click() {
    SetGetMoreParams(1);
    // Copies the saved boxes to the host, so the next database path comes from them.
    keepSettings();
}

void ItemPicsForm::CmdNew_Click() {
    if (!CheckDBFile())
        return;
    // Appended rather than added to a literal: g++ 12 warns wrongly on
    // "literal" + std::string at -O2.
    std::string row = "\t";
    // The new row's template: an empty first cell, this text in the "to item" column, an empty
    // "from" sort code, 999 and pic001.jpg.
    row += FromUtf8(Utf8("תתתתתתתתתתתת"));
    row += "\t\t999\tpic001.jpg";
    ItemPicLines.AddItem(std::move(row));
    // The new row gets RangeID 0, so deleting it before a save removes nothing from the database.
    rangeIds_.resize(static_cast<size_t>(ItemPicLines.Rows()), 0);
}

void ItemPicsForm::reloadGrid() {
    InitItemPicLines();
    try {
        FillGridLines(settingDbName());
    } catch (const std::exception& e) {
        showFailure(e);
    }
}

// Deletes the range the current row was loaded with, so the right range goes
// even when the stored numbers have gaps; a row not stored yet deletes nothing.
void ItemPicsForm::CmdDelete_Click() {
    if (!CheckDBFile())
        return;
    // This uses the typed folder, while CheckDBFile used the host's. Both must hold a database for
    // the delete to go on.
    std::string dbName = JoinFolder(txtDBPath.Text(), PictureDb::kFileName);
    int32_t row = ItemPicLines.Row();
    if (!FileExists(PathFromCp1255(dbName)) || row < ItemPicLines.FixedRows() || row < 1)
        return;
    if (!confirm("האם למחוק?"))
        return;
    try {
        // With RangeID 0, nothing is removed, but the grid is still reloaded below, which drops
        // every unsaved row.
        if (int32_t rangeId = RowRangeID(row); rangeId != 0)
            PictureDb(dbName, host().formFiles()).remove(rangeId);
    } catch (const std::exception& e) {
        showFailure(e);
        return;
    }
    reloadGrid();
}

// Writes the rows as ranges 1 to n and deletes every higher number, all in
// one transaction: a refused row leaves the database as it was.
void ItemPicsForm::CmdUpdate_Click() {
    if (!CheckDBFile())
        return;
    std::vector<PictureRange> ranges;
    // Row 0 is the heading. Every other row becomes one range, in grid order.
    for (int32_t row = 1; row < ItemPicLines.Rows(); ++row) {
        PictureRange range;
        range.FromItemKey = NullWhenEmpty(ItemPicLines.TextMatrix(row, 0));
        range.ToItemKey = ItemPicLines.TextMatrix(row, 1);
        range.FromCatCode = NullWhenEmpty(ItemPicLines.TextMatrix(row, 2));
        range.ToCatCode = ItemPicLines.TextMatrix(row, 3);
        range.PicFile = ItemPicLines.TextMatrix(row, 4);
        ranges.push_back(std::move(range));
    }
    try {
        PictureDb(JoinFolder(txtDBPath.Text(), PictureDb::kFileName), host().formFiles())
            .replaceAll(ranges);
    } catch (const std::exception& e) {
        showFailure(e);
        return;
    }
    // After the write, row r holds range r. Row 0 keeps 0 for the heading. For example, three rows
    // give Rows() 4 and ids {0,1,2,3}.
    rangeIds_.resize(static_cast<size_t>(ItemPicLines.Rows()));
    for (size_t row = 0; row < rangeIds_.size(); ++row)
        rangeIds_[row] = static_cast<int32_t>(row);
}

// Re-creates the database at the typed directory. The grid keeps its rows, so
// a save can write them into the new database. A file there that is not a
// picture database is replaced only after a second question.
void ItemPicsForm::CmdInitDB_Click() {
    if (!confirm("האם אתה בטוח?"))
        return;
    // The typed folder becomes the host's before settingDbName is read, so the database is made
    // where typed. The host keeps that folder even if a later question is answered no.
    host().pageSettings().dbPath = txtDBPath.Text();
    std::string dbName = settingDbName();
    bool replaceForeign = false;
    try {
        PictureDb::Inspection old = PictureDb(dbName, host().formFiles()).inspect();
        // Only a file judged foreign is asked about. Any other kind is re-created with
        // replaceForeign false.
        if (old.kind == PictureDb::FileKind::Foreign) {
            Utf8 question = Utf8("הקובץ ") + ToUtf8(dbName) +
                            Utf8(" אינו בסיס נתונים של תמונות (") + Utf8(old.reason) +
                            Utf8("). להחליף אותו בבסיס נתונים ריק?");
            if (messages().show(MsgIcon::Question, MsgButtons::YesNo, Utf8("שימו לב"), question) !=
                MsgAnswer::Yes)
                return;
            replaceForeign = true;
        }
    } catch (const std::exception& e) {
        showFailure(e);
        return;
    }
    // CreatePicDB returns an empty string after showing its failure, so the success message
    // appears only after a create that did not throw.
    if (!CreatePicDB(dbName, messages(), replaceForeign, host().formFiles()).empty())
        messages().show(MsgIcon::Information, MsgButtons::Ok, Utf8("הודעה"),
                        Utf8("בסיס הנתונים אותחל"));
}

void ItemPicsForm::cmdClose_Click() {
    // Only hides the form. CmdParams_Click then finds it not visible and loads it again, dropping
    // unsaved text.
    Hide();
}

std::string CreatePicDB(const std::string& path, Messages& messages, bool replaceForeign,
                        const FileAccess& files) {
    // Failures are shown through messages, not thrown. The returned path means success and an
    // empty string means failure.
    try {
        PictureDb(path, files).create(replaceForeign);
        return path;
    } catch (const std::exception& e) {
        ShowFailure(messages, Utf8("תקלה"), e);
        return "";
    }
}

} // namespace dovrel
