#pragma once

#include "control/DocumentView.h"
#include "control/ItemPicsHost.h"
#include "control/ModuleState.h"
#include "fixfiles/DocumentItems.h"
#include "forms/FormHost.h"
#include "platform/Browser.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/Container.h"
#include "platform/FileAccess.h"
#include "platform/Form.h"
#include "platform/Messages.h"
#include "platform/Variant.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dovrel {

class PageFile;
class SettingsStore;
struct PageOptions;
struct PageSettings;
struct ShownTexts;

// The outside services a control uses; all must outlive it.
struct CardServices {
    Messages& messages;
    SettingsStore& settings;
    FormPresenter& forms;
    Clipboard& clipboard;
    Browser& browser;
    const Clock& clock;
    // How files are opened: every file, or only those beneath a served
    // page's folders.
    const FileAccess& files;
};

// The viewer control. It shows one document of the accounting system at a
// time; the members keep the names of the control's interface. A host makes
// it, runs its start-up (UserControl_InitProperties), sets its properties and
// calls ShowDoc or SetParams; the user's clicks arrive through Click,
// DblClick and LostFocus.
class Card : public DocumentView, public FormHost, public ItemPicsHost {
public:
    // A control with its own headless services: settings kept in memory,
    // forms closed at once, a private clipboard, pages kept unopened, the
    // system's date; messages and the shared state must outlive it.
    Card(Messages& messages, ModuleState& shared);
    Card(const CardServices& services, ModuleState& shared);
    ~Card() override;

    ModuleState& shared() { return shared_; }
    const ModuleState& shared() const { return shared_; }
    const CardServices& services() const { return services_; }
    // The items of the document shown, as the items file and the picture
    // lookup last completed them.
    const DocumentItems& items() const { return items_; }

    // What the side forms use of the control and of the shared state.
    Messages& formMessages() override { return services_.messages; }
    Clipboard& formClipboard() override { return services_.clipboard; }
    const FileAccess& formFiles() const override { return services_.files; }
    bool formReadingOrder() const override { return ReadingOrder() != 0; }
    std::string& companyDirectory() override { return shared_.CompDir; }
    const AccountEntry& currentAccount() const override { return shared_.Accounts.CurrentAccount; }
    SettingsStore& settingsStore() override { return services_.settings; }
    const std::string& settingsName() const override { return shared_.AppName; }
    PageSettings& pageSettings() override { return shared_.Page; }
    std::string letterheadTitle() override;

    // The company of the last read, as a window or tab title names it: the
    // title in its adf.fix in reading order, or, when that file gives none,
    // the last name of its folder; "" before the first read. No control
    // characters.
    const std::string& companyName() const { return companyName_; }

    // Every child control, in the order of the surface table; nullptr for an
    // unknown name.
    Control* findControl(const std::string& name) const;
    const std::vector<Control*>& controls() const { return controls_; }

    // Start-up, run when the container initialises a new control. Every
    // failing step is skipped. The container may be null (not a web page).
    void UserControl_InitProperties(Container* container);

    // The members of the control's interface, in their order. The first four
    // are the data members PubACTLocation, PubPrevLocation, PubSearchBy and
    // PubSearchValue; InitDocLines comes from DocumentView. CardMemberList.h
    // lists them for the hosts, and CardInterface does not compile when a
    // declaration here differs from that list.
    Variant SetAccountKey() const;
    void SetAccountKey(const Variant& value);
    Variant SetCompDir() const;
    void SetCompDir(const Variant& value);
    Variant ACTLocation() const;
    void ACTLocation(const Variant& value);
    void InitCmbDocType();
    int32_t ReadStock(std::string pCompPath, int16_t pWizFile, const std::string& pSearchBy,
                      const Variant& pSearchValue, const std::string& pStartFrom,
                      const std::string& pFromDate);
    void CreateHTML(const std::string& pFileName, int16_t pDocFormat);
    Variant CompanyTitle() const;
    void CompanyTitle(const Variant& value);
    int32_t ShowDoc(std::string pCompPath, int16_t pWizFile, int32_t pStartPosition);
    Variant DBPath() const;
    void DBPath(const Variant& value);
    int32_t SetParams(std::string pCompPath, int16_t pWizFile, int32_t pStartPosition,
                      const std::string& pDBPath, const std::string& pPicPath);
    Variant PicPath() const;
    void PicPath(const Variant& value);
    Variant ReadITM(const std::string& CompPath);
    void FillPicPath(const std::string& pDbName);
    void CreateHTMLEng(const std::string& pFileName, bool pUseFName);
    void SetGetRegParams(uint8_t Action);
    std::string CreateAsIs(const std::string& pText);
    Variant ReadACT(const std::string& CompPath);
    // Writes one right-aligned cell into the page being built; an empty
    // CellValue is written, and given back, as "&nbsp;".
    void WriteCell(int16_t MyNum, std::string& CellValue);
    std::string RulesValue();

    // What the print button writes: the company record and, when the page
    // needs them, the items are read, then the page the language list asks
    // for is written at path. False, and nothing written, when no language
    // is chosen.
    bool WritePage(const Path& path);
    // The same page, into a page kept in memory.
    bool WritePage(PageFile& page);

    // Moves one property of a control (kind 1 Text, 2 ListIndex, 3 Value) to
    // the settings store (Action 1) or from it (Action 2).
    void SetGetRegParam(uint8_t Action, const std::string& AppName, const std::string& Section,
                        const std::string& Key, Control& Ctl, uint8_t Kind, const Variant& Default);

    // The user's events on child controls. A control without a handler for
    // the event ignores it; an unknown name is an error.
    void Click(const std::string& name);
    void DblClick(const std::string& name);
    void LostFocus(const std::string& name);

    // The event handlers.
    void FirstButt_Click();
    void PrevButt_Click();
    void NextButt_Click();
    void LastButt_Click();
    void Label1_DblClick();
    void LblReference1_DblClick();
    void Label2_DblClick();
    void lblDetails_Click();
    void lblItemKey_DblClick();
    void cmbDocType_LostFocus();
    void CmbDocLang_LostFocus();
    void txtCompPath_Change();
    void txtCompPath_LostFocus();
    void CmdDir_Click();
    void CmdParams_Click();
    void cmdAccount_Click();
    void cmdSaveDef_Click();
    void PrintButt_Click();

    // The controls with state beyond those the document reader fills.
    ComboBox cmbDocType{"cmbDocType"};
    TextBox txtCompPath{"txtCompPath", "e:\\cong98"};
    TextBox txtTitle{"txtTitle"};
    ComboBox CmbDocLang{"CmbDocLang"};
    ComboBox cmbRules{"cmbRules"};
    CheckBox ChkWithDrawing{"ChkWithDrawing"};
    CheckBox ChkShowTotalFC{"ChkShowTotalFC"};
    CheckBox chkLineDisc{"chkLineDisc"};
    CheckBox ChkUseFName{"ChkUseFName"};
    CheckBox ChkShowDetails{"ChkShowDetails"};

private:
    struct OwnServices;
    class OpenPage;

    void buildControls();
    Control* ownControl(const std::string& name);
    // Reads with the direction word under the current search.
    void readWith(const char* direction);
    void search(const char* by, const std::string& value);
    void clearSearch();
    void resetPosition();
    // With frontEnd on: the first document of the type in the company, or
    // an empty form, never the document shown before.
    void showFirst();
    void viewOptionSettings(uint8_t Action);
    void prepareShow(const std::string& pCompPath, int16_t pWizFile, int32_t pStartPosition);
    Form& form(const std::string& name);
    PageSettings preparePage();
    PageOptions pageOptions(std::string title, PageSettings settings);
    ShownTexts shownTexts() const;
    void writeHebrewPage(PageFile& page, int16_t format);
    void writeEnglishPage(PageFile& page, bool useForeignNames);
    // What a header box gives the pages (see shownTexts).
    std::string pageText(TextBox DocumentView::*box) const;

    std::unique_ptr<OwnServices> own_;
    CardServices services_;
    ModuleState& shared_;
    std::vector<std::unique_ptr<Control>> plain_; // labels, buttons, frames
    std::vector<Control*> controls_;
    PageFile* openPage_ = nullptr; // the page being built, for WriteCell
    DocumentItems items_;
    Connection compPathChanged_;
    Connection docTypeChosen_;
    Connection documentShown_;
    // Above 0 while the control itself sets the type list (start-up, the
    // settings, ShowDoc): that is not the user's choice.
    int ownTypeChange_ = 0;
    struct OwnTypeChange {
        explicit OwnTypeChange(Card& card) : owner(card) { ++owner.ownTypeChange_; }
        ~OwnTypeChange() { --owner.ownTypeChange_; }
        OwnTypeChange(const OwnTypeChange&) = delete;
        OwnTypeChange& operator=(const OwnTypeChange&) = delete;
        Card& owner;
    };
    // The company path changed since the last read.
    bool companyPending_ = false;
    std::string companyName_;
};

} // namespace dovrel
