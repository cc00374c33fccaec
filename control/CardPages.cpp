#include "control/Card.h"

#include "control/ItemPicsForm.h"
#include "fixfiles/CompanyFile.h"
#include "pages/DocumentPage.h"
#include "pages/Html.h"
#include "pages/PageFile.h"
#include "platform/Encoding.h"
#include "platform/Error.h"
#include "platform/SafeFile.h"

namespace dovrel {

namespace {

// The number under which WriteCell finds the page being built.
constexpr int16_t kPageFileNumber = 1;

} // namespace

// While a page is built, WriteCell writes to it under its file number.
class Card::OpenPage {
public:
    OpenPage(Card& card, PageFile& page) : card_(card) { card_.openPage_ = &page; }
    ~OpenPage() { card_.openPage_ = nullptr; }
    OpenPage(const OpenPage&) = delete;
    OpenPage& operator=(const OpenPage&) = delete;

private:
    Card& card_;
};

// The page takes the control's page settings, except that the picture
// database and picture folders are those the settings form's boxes show now
// (a folder given through the DBPath or PicPath property does not reach the
// page); the lines' pictures are looked up before the page is written.
PageSettings Card::preparePage() {
    PageSettings shown = dynamic_cast<ItemPicsForm&>(form("frmItemPics")).boxSettings();
    shared_.Page.dbPath = shown.dbPath;
    std::string database = JoinFolder(shared_.Page.dbPath, "Dovrel.def");
    FillPicPath(database);
    shared_.Page.picPath = shown.picPath;
    return shared_.Page;
}

// The pages print what the control shows, as it converts the texts: while
// the screen shows reading order, a box that still shows the document's text
// and the lines give the document's LogicalText instead. A box or cell a host
// or the user changed is printed as it is now.
ShownTexts Card::shownTexts() const {
    ShownTexts shown;
    shown.reference = pageText(&DocumentView::txtReference1);
    shown.date = txtDate.Text();
    shown.customer = pageText(&DocumentView::txtCustomerName);
    shown.address1 = pageText(&DocumentView::txtAddress1);
    shown.address2 = pageText(&DocumentView::txtAddress2);
    shown.totalVat = txtTotalVat.Text();
    shown.vatValue = txtVatValue.Text();
    shown.total1 = txtTotal1.Text();
    if (ReadingOrder() != 0 && document()) {
        for (const Document::Line& line : document()->lines)
            shown.lines.push_back(CellsOfLine(line, false));
        return shown;
    }
    for (int32_t row = 1; row <= DocLines.Rows() - 2; ++row) {
        LineCells& cells = shown.lines.emplace_back();
        for (size_t col = 0; col < cells.size(); ++col)
            cells[col] = DocLines.TextMatrix(row, static_cast<int32_t>(col));
    }
    return shown;
}

PageOptions Card::pageOptions(std::string title, PageSettings settings) {
    PageOptions options;
    options.title = std::move(title);
    options.rules = RulesValue();
    options.drawings = ChkWithDrawing.Value() == 1;
    options.lineDiscount = chkLineDisc.Value() == 1;
    options.details = ChkShowDetails.Value() == 1;
    options.showTotalFC = ChkShowTotalFC.Value() == 1;
    options.settings = std::move(settings);
    options.items = items_;
    options.company = shared_.Company;
    options.shown = shownTexts();
    options.langAndTitle = frontEnd();
    return options;
}

std::string Card::pageText(TextBox DocumentView::*box) const {
    const std::string& shown = (this->*box).Text();
    if (ReadingOrder() == 0 || !document())
        return shown;
    std::vector<BoxText> reading = HeaderTexts(&*document(), true);
    std::vector<BoxText> logical = HeaderTexts(&*document(), false);
    for (size_t i = 0; i < reading.size(); ++i)
        if (reading[i].first == box && reading[i].second == shown)
            return logical[i].second;
    return shown;
}

void Card::CreateHTML(const std::string& pFileName, int16_t pDocFormat) {
    PageFile page(PathFromCp1255(pFileName));
    writeHebrewPage(page, pDocFormat);
    page.commit();
}

void Card::CreateHTMLEng(const std::string& pFileName, bool pUseFName) {
    PageFile page(PathFromCp1255(pFileName));
    writeEnglishPage(page, pUseFName);
    page.commit();
}

namespace {

// With no document shown the pages have only the boxes to print.
const Document& DocumentOrNone(const std::optional<Document>& shown) {
    static const Document none;
    return shown ? *shown : none;
}

} // namespace

void Card::writeHebrewPage(PageFile& page, int16_t format) {
    PageSettings settings = preparePage();
    PageOptions options = pageOptions(txtTitle.Text().empty() ? cmbDocType.Text() : txtTitle.Text(),
                                      std::move(settings));
    options.mode = format;
    OpenPage open(*this, page);
    WriteHebrewPage(page, DocumentOrNone(document()), options, services_.clock.Today());
}

void Card::writeEnglishPage(PageFile& page, bool useForeignNames) {
    PageSettings settings = preparePage();
    std::string title = txtTitle.Text();
    if (title.empty()) {
        int32_t row = cmbDocType.ListIndex();
        if (row < 0 || row >= kDocTypeRows)
            throw Error("There is no document type chosen to take the English title from");
        title = shared_.DocTypes[static_cast<size_t>(row)].englishTitle;
    }
    PageOptions options = pageOptions(std::move(title), std::move(settings));
    options.useForeignNames = useForeignNames;
    WriteEnglishPage(page, DocumentOrNone(document()), options, services_.clock.Today());
}

std::string Card::CreateAsIs(const std::string& pText) {
    return AsIsTable(pText);
}

void Card::WriteCell(int16_t MyNum, std::string& CellValue) {
    if (MyNum != kPageFileNumber || openPage_ == nullptr)
        throw Error("Bad file name or number");
    if (CellValue.empty())
        CellValue = "&nbsp;";
    openPage_->line(RightCell(CellValue));
}

std::string Card::RulesValue() {
    return RulesFor(cmbRules.ListIndex());
}

bool Card::WritePage(const Path& path) {
    PageFile page(path);
    if (!WritePage(page))
        return false;
    page.commit();
    return true;
}

bool Card::WritePage(PageFile& page) {
    std::string compDir = shared_.CompDir;
    ReadAdf(PathFromCp1255(compDir), shared_.Company, services_.files);
    if (ChkWithDrawing.Value() == 1 || ChkUseFName.Value() == 1)
        ReadITM(compDir);
    switch (CmbDocLang.ListIndex()) {
    case 0:
        writeHebrewPage(page, kPricedPage);
        return true;
    case 1:
        writeEnglishPage(page, ChkUseFName.Value() == 1);
        return true;
    case 2:
        writeHebrewPage(page, kPageWithoutAmounts);
        return true;
    default:
        return false;
    }
}

// Writes the page into this user's print file and opens it in the browser.
// With no language chosen nothing is written and nothing opened. A failure
// is shown as a message and opens nothing.
// With no document shown (none read yet, or the last walk found nothing) the
// boxes hold only what an earlier document left; no page is made of that.
void Card::PrintButt_Click() {
    if (!document()) {
        services_.messages.show(MsgIcon::Information, MsgButtons::Ok, Utf8("הודעה"),
                                Utf8("אין מסמך להדפסה"));
        return;
    }
    try {
        // A browser that takes the page's text (the served page) gets it
        // from memory: nothing is written and read back.
        if (services_.browser.TakesText()) {
            PageFile page{Path()};
            if (WritePage(page))
                services_.browser.OpenText(page.text());
            return;
        }
        Path path = PrintFilePath();
        if (WritePage(path))
            services_.browser.Open(path);
    } catch (const std::exception& e) {
        ShowFailure(services_.messages, Utf8("תקלה"), e);
    }
}

} // namespace dovrel
