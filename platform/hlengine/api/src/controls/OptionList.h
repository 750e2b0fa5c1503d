#pragma once

#include <string_view>
#include <vector>

#include "hlengine/EventTypes.h"

namespace hlengine {
class Element;
}

// The options of a list (a select, a drop-down's popup): the current one carries the current and
// checked states.
namespace hlengine::controls {

std::vector<Element*> OptionsOf(Element& list);
Element* CurrentOption(Element& list);
void MakeCurrent(Element& list, Element* option);
Element* OptionWithValue(Element& list, std::u16string_view value);
// A selection change in its bubbling phase that the list raised about one of its options.
bool IsOwnSelectionChange(Element& list, const BEHAVIOR_EVENT_PARAMS& event);
// The option `step` places after (negative: before) the current one, within the list's bounds.
Element* OptionNextTo(Element& list, int step);

}  // namespace hlengine::controls
