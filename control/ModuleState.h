#pragma once

#include "fixfiles/AccountsFile.h"
#include "fixfiles/CompanyFile.h"
#include "fixfiles/DocTypes.h"
#include "pages/PageSettings.h"
#include "pictures/PictureCache.h"
#include "platform/Form.h"

#include <map>
#include <memory>
#include <string>

namespace dovrel {

// The state every control of a thread shares: the company directory, the
// settings name, the picture paths, the document-type tables, the accounts,
// the company record, the side forms and the picture ranges last read. Each Card keeps only its own
// position and search. A front end makes one per thread or session and passes it to every control
// it makes; the controls sharing one must run on one thread.
struct ModuleState {
    std::string CompDir;
    std::string AppName = "Dovrel";
    DocTypeTable DocTypes;
    DocFileTable DocFiles;
    AccountsTable Accounts;
    CompanyRecord Company;
    // The printed page's logo file, company title and picture size, and the
    // folders of the picture database and of the pictures, as the picture
    // settings form last loaded or saved them (the control's DBPath and
    // PicPath properties read and write the two folders).
    PageSettings Page;
    // The side forms by name, each made on first use and kept.
    std::map<std::string, std::unique_ptr<Form>> Forms;
    // The picture ranges of the last picture database read.
    PictureCache Pictures;
};

} // namespace dovrel
