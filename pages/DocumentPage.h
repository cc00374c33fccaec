#pragma once

#include "fixfiles/CompanyFile.h"
#include "fixfiles/Document.h"
#include "fixfiles/DocumentItems.h"
#include "pages/PageFile.h"
#include "pages/PageSettings.h"
#include "platform/Clock.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dovrel {

// The two modes of the Hebrew page.
constexpr int16_t kPricedPage = 0;
constexpr int16_t kPageWithoutAmounts = 2;

// The texts a control shows of its document, when the page is to print what
// is shown: a host or the user may have changed a box or a cell. They stand
// in for the texts the page would otherwise make of the document. Code page
// 1255.
struct ShownTexts {
    std::string reference;
    std::string date; // read as a day/month/year date; any other text is kept
    std::string customer, address1, address2;
    std::string totalVat, vatValue, total1;
    std::vector<LineCells> lines; // the grid's rows, one a document line
};

// What a page needs besides the document and the day.
struct PageOptions {
    std::string title;
    std::string rules; // the rules attribute of the lines table
    bool drawings = false;
    bool lineDiscount = false;
    bool details = false;
    bool showTotalFC = false;
    // The Hebrew page's mode: 0 with amounts, 2 with a checkbox column
    // instead; any other mode has neither.
    int16_t mode = kPricedPage;
    // The English page's descriptions from the items' foreign names.
    bool useForeignNames = false;
    PageSettings settings;
    // The category codes, foreign names and pictures of the document's items.
    DocumentItems items;
    // The currency codes the English page prints come from its names.
    CompanyRecord company;
    // None: the page shows the document's texts as the control converts them.
    std::optional<ShownTexts> shown;
    // Off: the head's first lines are "<HTML>" and an empty title, as a host
    // and the commands expect them. On (pages printed from the viewer and
    // the served page): the first line names the page's language and the
    // title names the document, its reference and the company, for the
    // browser's tab and for screen readers.
    bool langAndTitle = false;
};

// The texts a control would show of the document, as it converts them.
ShownTexts ShownTextsOf(const Document& document);

// The Hebrew page of a document, right to left. A document the control
// cannot hold (more than 40 lines) is an error.
void WriteHebrewPage(PageFile& page, const Document& document, const PageOptions& options,
                     CivilDate today);
// The English page, left to right, its totals computed from the lines.
void WriteEnglishPage(PageFile& page, const Document& document, const PageOptions& options,
                      CivilDate today);

// Where the footer link of the Hebrew page leads.
extern const char* const kMakerWebAddress;

} // namespace dovrel
