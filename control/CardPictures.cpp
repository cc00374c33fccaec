// The control's picture work: the lookup that gives each item of the document
// shown its picture, and the picture settings form.
#include "control/Card.h"

#include "control/ItemPicsForm.h"
#include "pictures/PictureLookup.h"

namespace dovrel {

void Card::FillPicPath(const std::string& pDbName) {
    FillPictures(pDbName, items_, shared_.Pictures, services_.files);
}

// Closing the form drops what was typed but not saved: it is loaded again
// from the settings store and the picture database, as on its next use.
void Card::CmdParams_Click() {
    auto& settings = dynamic_cast<ItemPicsForm&>(form("frmItemPics"));
    settings.attach(*this);
    services_.forms.ShowModal(settings);
    if (!settings.Visible())
        settings.Load();
}

} // namespace dovrel
