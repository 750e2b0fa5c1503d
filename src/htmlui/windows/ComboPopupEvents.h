#pragma once

// What an HTML window does for the popup lists of its combo boxes (".zm_combobox_popup", whose "p" names
// the combo box by its handle): a choice in the list becomes the combo's value, and a closed list frees its
// combo box again.

#include "hlengine/DomElement.h"
#include "hlengine/EngineTypes.h"

namespace htmlui {

// The combo box the popup belongs to, looked up among the combo boxes of the popup's document, so that
// a combo box that has left it is never touched; none then.
htmlayout::dom::element FindComboOfPopup(const htmlayout::dom::element& popup);
// True when the target was a combo popup whose combo box is still there.
bool ReleaseComboPopup(HELEMENT target);
// A chosen entry of a combo popup sets the combo's value; true when it did.
bool ChooseComboEntry(HELEMENT entry);

}  // namespace htmlui
