// The control's picture work: the lookup that gives each item of the document
// shown its picture, and the picture settings form.
#include "control/Card.h"

#include "control/ItemPicsForm.h"
#include "fixfiles/CompanyFile.h"
#include "pictures/PictureLookup.h"
#include "platform/Path.h"

namespace dovrel {

void Card::FillPicPath(const std::string& pDbName) {
    FillPictures(pDbName, items_, shared_.Pictures, services_.files);
}

// Read afresh, into a record of its own: the shared company record may hold
// a title a host set through the CompanyTitle property.
std::string Card::letterheadTitle() {
    CompanyRecord company;
    if (!ReadAdf(PathFromCp1255(shared_.CompDir), company, services_.files))
        return "";
    return CompanyTitleText(company);
}

// The form shows the title of the company chosen now where no company line
// is saved. Closing the form drops what was typed but not saved: it is loaded again
// from the settings store and the picture database, as on its next use.
void Card::CmdParams_Click() {
    auto& settings = dynamic_cast<ItemPicsForm&>(form("frmItemPics"));
    settings.attach(*this);
    settings.showLetterhead();
    services_.forms.ShowModal(settings);
    if (!settings.Visible())
        settings.Load();
}

} // namespace dovrel
