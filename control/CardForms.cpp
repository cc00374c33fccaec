/*
 * Makes the control's forms by name, each built around the card it serves; any name other than
 * frmOpenDir, frmItemPics or frmAccDetails throws an Error.
 */
#include "control/CardForms.h"

#include "control/Card.h"
#include "control/ItemPicsForm.h"
#include "forms/AccDetailsForm.h"
#include "forms/OpenDirForm.h"
#include "platform/Error.h"

namespace dovrel {

std::unique_ptr<Form> MakeCardForm(const std::string& name, Card& card) {
    // Names are compared exactly, letter case included.
    if (name == "frmOpenDir")
        return std::make_unique<OpenDirForm>(card);
    if (name == "frmItemPics")
        return std::make_unique<ItemPicsForm>(card);
    if (name == "frmAccDetails")
        return std::make_unique<AccDetailsForm>(card);
    throw Error("Unknown form: " + name);
}

} // namespace dovrel
