/*
 * Marks a form's fields as valid or not and passes the joint result to a button container. The
 * check runs when the behavior is attached and again on value changes, starting from id lists in
 * the form's own attributes. Fields under "validate_edit" must each pass; of those under
 * "validate_disj_edit" one is enough. The outcome is written to attributes on the page.
 */
#include "settings/behaviors/validation/ZmBehav_Validation.h"

#include <string>
#include <vector>

#include "hlengine/DomElement.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/elements/StringSplitting.h"
#include "htmlui/elements/ValueText.h"
#include "settings/behaviors/validation/ValueChecks.h"

using htmlayout::dom::element;

namespace {

constexpr UINT kValidationEvents = HANDLE_KEY | HANDLE_BEHAVIOR_EVENT | HANDLE_METHOD_CALL;

constexpr const char16_t* kValidBorder = u"2px solid transparent";
constexpr const char16_t* kValidGroupBorder = u"transparent 2px solid";
constexpr const char16_t* kInvalidBorder = u"Red 2px dotted";

std::vector<std::u16string> Ids(const element& form, const char* attribute) {
  std::vector<std::u16string> ids;
  if (const char16_t* list = form.get_attribute(attribute); list != nullptr) {
    SplitStringQuoted(0, true, u";", list, ids);
  }
  return ids;
}

void MarkField(element& field, bool valid, const char16_t* validBorder) {
  field.set_style_attribute("border", valid ? validBorder : kInvalidBorder);
  field.set_attribute("myvalidate", valid ? u"ok" : u"no");
  if (valid) {
    field.remove_attribute("invalid_value");
  } else {
    field.set_attribute("invalid_value", u"");
  }
  field.update();
}

element BodyAbove(const element& form) {
  for (element up = form.parent(); up.is_valid(); up = up.parent()) {
    if (const char16_t* id = up.get_attribute("id"); id != nullptr && std::u16string_view(id) == u"body") {
      return up;
    }
  }
  return {};
}

}  // namespace

ZmBehav_Validation::ZmBehav_Validation() : ZmBehav("ZmBehav_Validation", kValidationEvents) {}

BOOL ZmBehav_Validation::OnRefresh(HELEMENT) { return TRUE; }

bool ZmBehav_Validation::CheckValue(std::u16string_view text, const char16_t* checkName, HELEMENT form) {
  // Empty text fails before the form is looked at, so even a suppressed check still needs some
  // text.
  if (text.empty() || checkName == nullptr || *checkName == u'\0') {
    return false;
  }
  if (form == nullptr) {
    return true;
  }
  const std::u16string_view name(checkName);
  // The check's name doubles as an element id: with the check "email", an element of id "email"
  // that has "suppress_validation" lets non-empty text pass.
  if (const element switched = FindDescendantById(form, name);
      switched.is_valid() && switched.get_attribute("suppress_validation") != nullptr) {
    return true;
  }
  if (name == u"name") {
    return true;
  }
  if (name == u"email") {
    return IsEmailAddress(text);
  }
  if (name == u"email_ascii") {
    return IsEmailAddress(text) && IsEmailAscii(text);
  }
  // An unknown name fails here, whereas CheckFieldValue lets one pass.
  return false;
}

void ZmBehav_Validation::Validate(HELEMENT formHandle, HELEMENT) {
  element form(formHandle);
  const auto checkField = [&](const element& field) {
    return CheckValue(htmlui::ValueText(field.get_value().raw()), field.get_attribute("validation_type"), form);
  };
  bool allValid = true;
  for (const std::u16string& id : Ids(form, "validate_edit")) {
    element field = FindDescendantById(form, id);
    if (!field.is_valid()) {
      // A listed id with no element ends the pass: fields before it keep their new marks, but the
      // button container is left as it was.
      return;
    }
    const bool valid = checkField(field);
    MarkField(field, valid, kValidBorder);
    allValid = allValid && valid;
  }
  if (const std::vector<std::u16string> group = Ids(form, "validate_disj_edit"); !group.empty()) {
    bool anyValid = false;
    for (const std::u16string& id : group) {
      if (element field = FindDescendantById(form, id); field.is_valid()) {
        anyValid = checkField(field) || anyValid;
        // Members are first marked valid; the group's result is then shown on the first one alone,
        // so one valid field clears the border for the whole group.
        MarkField(field, true, kValidGroupBorder);
      }
    }
    if (element first = FindDescendantById(form, group.front()); first.is_valid()) {
      MarkField(first, anyValid, kValidGroupBorder);
    }
    allValid = allValid && anyValid;
  }
  if (const char16_t* poolId = form.get_attribute("validate_button_pool"); poolId != nullptr) {
    // The container is searched from the ancestor with id "body", so it may lie outside the form.
    const element body = BodyAbove(form);
    if (element pool = body.is_valid() ? FindDescendantById(body, poolId) : element(); pool.is_valid()) {
      pool.set_attribute("validate", allValid ? u"ok" : u"no");
    }
  }
  form.update();
}

void ZmBehav_Validation::attached(HELEMENT he) { Validate(he, he); }

BOOL ZmBehav_Validation::handle_event(HELEMENT he, BEHAVIOR_EVENT_PARAMS& event) {
  if (event.cmd == kRefreshEvent) {
    return OnRefresh(he);
  }
  // HANDLED is masked out so the check also runs for a change already marked as handled. SINKING
  // picks the phase in which the event travels down toward its target.
  if ((event.cmd & ~HANDLED) == (EDIT_VALUE_CHANGED | SINKING)) {
    Validate(he, event.heTarget);
  }
  return ZmBehav::handle_event(he, event);
}
