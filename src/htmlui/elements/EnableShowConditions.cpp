/*
 * Evaluates the conditions written on page elements and turns the results into visibility and the
 * disabled state. Each element found is handled alone: "show_when" first, then "enable_when", with
 * one running result passed from the first to the second. A leading "!" is stripped, the rest is
 * sent to the function, setting or element test by its form, and the result is then inverted if
 * needed. Conditions read the page and settings as they are at the call, so they must be applied
 * again after a change.
 */
#include "htmlui/elements/EnableShowConditions.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hlengine/DomElement.h"
#include "htmlui/ZmAppServices.h"
#include "htmlui/elements/BoundValues.h"
#include "htmlui/elements/ValueText.h"
#include "settings/interfaces/ZmConfigFactory.h"

namespace htmlui {
namespace {

using htmlayout::dom::element;

constexpr std::u16string_view kSettingsPrefix = u"config:";
constexpr std::u16string_view kSettingsSeparator = u"==";
constexpr std::u16string_view kValueMarker = u":value";
constexpr std::u16string_view kEqualsOperator = u"==";
constexpr size_t kOperatorLength = 2;

struct ConditionContext {
  element scope;
  ZmConfigFactory* factory;
  ZmAppServices* application;
};

// The first element for the selector under the scope, else inside each frame's document in turn.
element FindInScopeOrFrames(const element& scope, const std::u16string& selector) {
  element found = scope.find_first(selector.c_str());
  if (found.is_valid()) {
    return found;
  }
  for (const element& frame : scope.find_all(u"frame")) {
    // A frame's first child is the root of the document it shows; a frame without one is passed
    // over.
    const element document = frame.child(0);
    found = document.is_valid() ? document.find_first(selector.c_str()) : element();
    if (found.is_valid()) {
      return found;
    }
  }
  return {};
}

// Without ":value" the part holds if the selector finds an element. "#level:value==3" splits into
// the selector "#level", the operator "==" and the expected text "3", which is compared as text
// and not as a number.
bool ElementPartHolds(const element& scope, std::u16string_view part) {
  const size_t marker = part.find(kValueMarker);
  if (marker == std::u16string_view::npos) {
    return FindInScopeOrFrames(scope, std::u16string(part)).is_valid();
  }
  const std::u16string_view rest = part.substr(marker + kValueMarker.size());
  if (rest.size() < kOperatorLength) {
    return false;
  }
  const element found = FindInScopeOrFrames(scope, std::u16string(part.substr(0, marker)));
  // A missing element fails the part whichever operator is used, so an inequality does not hold
  // for it either.
  if (!found.is_valid()) {
    return false;
  }
  const bool equal = ValueText(found.get_value().raw()) == rest.substr(kOperatorLength);
  // Any two characters other than "==" act as "not equal".
  return rest.substr(0, kOperatorLength) == kEqualsOperator ? equal : !equal;
}

// All parts must hold. "#a,#b" is cut at index 2 into "#a" and "#b"; for the last part the count
// is huge and substr limits it to the end. A comma inside an expected value would split it as
// well.
bool ElementConditionHolds(const element& scope, std::u16string_view condition) {
  size_t start = 0;
  while (true) {
    const size_t comma = condition.find(u',', start);
    if (!ElementPartHolds(scope, condition.substr(start, comma - start))) {
      return false;
    }
    if (comma == std::u16string_view::npos) {
      return true;
    }
    start = comma + 1;
  }
}

// A setting's text compared exactly; a text that is not "<definition>==<expected>" decides nothing.
bool SettingsConditionHolds(const ConditionContext& context, const element& owner, std::u16string_view condition,
                            bool running) {
  // Exactly one separator is accepted: "a==b" is compared, while "a" and "a==b==c" leave the
  // running result as it was.
  const size_t split = condition.find(kSettingsSeparator);
  if (context.factory == nullptr || split == std::u16string_view::npos ||
      condition.find(kSettingsSeparator, split + kSettingsSeparator.size()) != std::u16string_view::npos) {
    return running;
  }
  const std::u16string key(condition.substr(0, split));
  const std::u16string_view expected = condition.substr(split + kSettingsSeparator.size());
  const std::unique_ptr<ZmCfg_Item> adapter =
      context.factory->Create(owner, nullptr, owner.get_attribute("rw_context"), key.c_str());
  // A setting that cannot be loaded also leaves the running result unchanged.
  if (!adapter || adapter->Load() != 0) {
    return running;
  }
  return running && ValueText(adapter->Value().raw()) == expected;
}

// Three characters is the least that leaves a name before the parentheses.
bool IsFunctionCondition(std::u16string_view condition) { return condition.size() >= 3 && condition.ends_with(u"()"); }

bool EvaluateCondition(const ConditionContext& context, const element& owner, std::u16string_view condition,
                       bool running) {
  const bool negated = condition.starts_with(u'!');
  if (negated) {
    condition.remove_prefix(1);
  }
  if (IsFunctionCondition(condition)) {
    const std::u16string text(condition);
    // This replaces the running result, whereas the other two kinds can only keep it or lower it
    // to false before negation.
    running = context.application == nullptr || context.application->EvaluateUiFunction(text.c_str(), owner);
  } else if (condition.starts_with(kSettingsPrefix)) {
    running = SettingsConditionHolds(context, owner, condition.substr(kSettingsPrefix.size()), running);
  } else if (!ElementConditionHolds(context.scope, condition)) {
    running = false;
  }
  return negated ? !running : running;
}

// A false "show_when" carries over: a plain element or setting condition in "enable_when" then
// leaves the element disabled even if it holds by itself. An empty attribute is treated as missing
// and leaves its style or state untouched.
void ApplyConditionsOf(const ConditionContext& context, element& owner) {
  bool running = true;
  if (const char16_t* show = owner.get_attribute("show_when"); show != nullptr && *show != u'\0') {
    running = EvaluateCondition(context, owner, show, running);
    owner.set_style_attribute("visibility", running ? u"visible" : u"collapse");
  }
  if (const char16_t* enable = owner.get_attribute("enable_when"); enable != nullptr && *enable != u'\0') {
    running = EvaluateCondition(context, owner, enable, running);
    const UINT disabled = STATE_DISABLED;
    // The first argument sets bits and the second clears them, so a true result sets none and
    // clears the disabled bit.
    owner.set_state(running ? 0 : disabled, running ? disabled : 0, true);
  }
}

}  // namespace

void ApplyEnableShowWhen(HELEMENT scope, int flag, ZmConfigFactory* factory, ZmAppServices* application) {
  const ConditionContext context{element(scope), factory, application};
  for (element owner : SelectInSubtree(scope, flag, u"*[enable_when],*[show_when]")) {
    ApplyConditionsOf(context, owner);
  }
}

}  // namespace htmlui
