/*
 * Finds the options under a list element and reads or moves the current one. The elements' own
 * state bits are the only record of the choice, and each call walks the tree afresh, so options
 * added or removed between calls are taken into account. The other lookups all build on OptionsOf
 * and its order.
 */
#include "OptionList.h"

#include "ControlSupport.h"
#include "Handles.h"
#include "hlengine/Element.h"
#include "hlengine/ElementState.h"

namespace hlengine::controls {
namespace {

// Walks depth first, so options inside grouping elements come out in document order; an option's
// own children are not searched.
void Collect(Element& scope, std::vector<Element*>& options) {
  static const Name kOption = Name::Intern("option");
  for (Element* child : scope.Children()) {
    if (child->Tag() == kOption) {
      options.push_back(child);
    } else {
      Collect(*child, options);
    }
  }
}

}  // namespace

std::vector<Element*> OptionsOf(Element& list) {
  std::vector<Element*> options;
  Collect(list, options);
  return options;
}

Element* CurrentOption(Element& list) {
  for (Element* option : OptionsOf(list)) {
    if (option->State() & kStateCurrent) {
      return option;
    }
  }
  return nullptr;
}

void MakeCurrent(Element& list, Element* option) {
  for (Element* other : OptionsOf(list)) {
    // The others are cleared before the new one is set, so two options are not current at once. A
    // null option just clears the list.
    if (other != option) {
      other->ChangeState(0, kStateCurrent | kStateChecked, true);
    }
  }
  if (option) {
    option->ChangeState(kStateCurrent | kStateChecked, 0, true);
  }
}

Element* OptionWithValue(Element& list, std::u16string_view value) {
  for (Element* option : OptionsOf(list)) {
    if (OptionValue(*option) == value) {
      return option;
    }
  }
  return nullptr;
}

bool IsOwnSelectionChange(Element& list, const BEHAVIOR_EVENT_PARAMS& event) {
  static const Name kOption = Name::Intern("option");
  if (!Bubbling(event.cmd) || Plain(event.cmd) != SELECT_SELECTION_CHANGED || ToElement(event.heTarget) != &list) {
    return false;
  }
  Element* source = ToElement(event.he);
  return source && source->Tag() == kOption && list.Contains(*source);
}

Element* OptionNextTo(Element& list, int step) {
  const std::vector<Element*> options = OptionsOf(list);
  if (options.empty()) {
    return nullptr;
  }
  Element* current = CurrentOption(list);
  // Without a current option the index starts just outside the list: of three options, a step of 1
  // gives the first (0) and a step of -1 the last (2).
  long index = step > 0 ? -1 : static_cast<long>(options.size());
  for (size_t i = 0; i < options.size(); ++i) {
    if (options[i] == current) {
      index = static_cast<long>(i);
    }
  }
  index += step;
  if (index < 0) {
    index = 0;
  }
  if (index >= static_cast<long>(options.size())) {
    index = static_cast<long>(options.size()) - 1;
  }
  return options[static_cast<size_t>(index)];
}

}  // namespace hlengine::controls
