/*
 * Adjusts part of a page in two passes, condition keywords first and component lists second. Each
 * pass selects its elements, works out a yes or no and hands it to one shared routine that acts on
 * the element. The second pass selects afresh, so it works on what the first one left, and its
 * result is applied last on an element that carries both attributes.
 */
#include "app/base/conditions/UiAvailability.h"

#include <string_view>
#include <vector>

#include "htmlui/elements/BoundValues.h"

namespace {

using htmlayout::dom::element;

constexpr int kScopeAndDescendants = 1;

// An absent attribute reads as empty. The view does not own its text, so both callers copy it
// before they change the element.
std::u16string_view AttributeText(const element& from, const char* name) {
  const char16_t* value = from.get_attribute(name);
  return value != nullptr ? std::u16string_view(value) : std::u16string_view();
}

void ApplyAvailableFor(const element& scope, const UiConditionContext& context) {
  for (const element& conditional : htmlui::SelectInSubtree(scope, kScopeAndDescendants, u"*[available_for]")) {
    const std::u16string conditions(AttributeText(conditional, "available_for"));
    ApplyAvailabilityResult(conditional, EvaluateUiConditions(conditions.c_str(), context));
  }
}

void ApplyDependencies(const element& scope, const UiConditionContext& context) {
  for (element dependent : htmlui::SelectInSubtree(scope, kScopeAndDescendants, u"*[dependency]")) {
    const std::u16string components(AttributeText(dependent, "dependency"));
    int32_t extra = 0;
    const bool installed = IsAnyComponentInstalled(components.c_str(), &extra, context);
    // A component in an unusual state (its extra value) is there but cannot be used from the page.
    if (extra != 0) {
      // This goes ahead of "unavailable": the element is disabled even if it asks to be hidden or
      // would have been removed.
      dependent.set_state(STATE_DISABLED);
      continue;
    }
    ApplyAvailabilityResult(dependent, installed);
  }
}

}  // namespace

void ApplyAvailabilityResult(element target, bool available) {
  const char16_t* unavailable = target.get_attribute("unavailable");
  if (unavailable == nullptr) {
    if (!available) {
      // Removal is final: a later call with true can bring back only elements that were disabled
      // or hidden.
      target.destroy();
    }
    return;
  }
  const std::u16string_view how(unavailable);
  if (how == u"disabled") {
    if (available) {
      target.set_state(0, STATE_DISABLED);
    } else {
      target.set_state(STATE_DISABLED);
    }
  } else if (how == u"hide_only") {
    if (available) {
      target.remove_attribute("force_hidden");
    } else {
      target.set_attribute("force_hidden", u"");
    }
  }
}

void ApplyUiAvailability(const element& scope, const UiConditionContext& context) {
  if (!scope.is_valid()) {
    return;
  }
  element(scope).update(true);
  ApplyAvailableFor(scope, context);
  ApplyDependencies(scope, context);
}
