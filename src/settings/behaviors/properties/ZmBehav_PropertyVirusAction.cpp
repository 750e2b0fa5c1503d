/*
 * Edits a chain of fallback actions through up to three drop-downs. Attaching prunes the page for
 * the kind of window and writes the "RW" attribute that names the setting. After that setValue
 * spreads a stored text over the steps, FollowChosenStep keeps groups and hints in line with the
 * user's choices, and getValue joins the steps back into a text. The web shield's window is a
 * special case throughout: one step, whose text is stored and loaded whole.
 */
#include "settings/behaviors/properties/ZmBehav_PropertyVirusAction.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/interfaces/SettingNames.h"
#include "hlengine/DomElement.h"
#include "hlengine/Selector.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/windows/ProviderSettingsWindow.h"
#include "settings/behaviors/properties/PropertyElements.h"

namespace {

using htmlayout::dom::element;
using settings::ControlText;
using settings::SetControlText;

// The HANDLED bit is part of the comparison, so only a selection change that another handler has
// already marked as handled matches; the bare event does not.
constexpr UINT kStepChosen = SELECT_SELECTION_CHANGED | HANDLED;
constexpr std::u16string_view kJoiner = u" iffailed ";
constexpr std::u16string_view kNothing = u"nothing";
constexpr std::u16string_view kWebShield = u"WebShield";
constexpr std::u16string_view kEmailShield = u"EmailShield";
// The adapter's definition carries the key without it.
constexpr size_t kSchemeLength = std::u16string_view(settings_keys::kScheme).size();

// An empty text and "nothing" both end the chain, which is why later steps depend on this test.
bool IsAction(std::u16string_view word) { return !word.empty() && word != kNothing; }

std::u16string KeyFor(bool providerWindow, std::u16string_view type) {
  const std::u16string prefix = providerWindow ? settings_keys::kProviderSection : settings_keys::kTaskSection;
  if (type == u"virus") {
    return prefix + u"VirusAction";
  }
  if (type == u"pup") {
    return prefix + u"PUPAction";
  }
  if (type == u"suspicious") {
    return prefix + u"SuspiciousAction";
  }
  // An unknown type yields an empty key, which attached has to cope with.
  return {};
}

void DeleteById(HELEMENT control, std::initializer_list<std::u16string_view> ids) {
  for (std::u16string_view id : ids) {
    // The lookup covers the window and not just the control, unlike DeleteOptions below. An id
    // that is not found is skipped.
    element found = GetElementByIdInSameWindowOf(control, id);
    if (found.is_valid()) {
      found.destroy();
    }
  }
}

void DeleteOptions(const element& control, std::initializer_list<std::u16string_view> values) {
  for (std::u16string_view value : values) {
    const std::u16string selector = u"option[value=" + hlengine::QuoteSelectorValue(value) + u"]";
    for (element option : control.find_all(selector.c_str())) {
      option.destroy();
    }
  }
}

// Only what the window can do stays on the page: the web shield takes a single action of its own words,
// no shield can abort, and a scan neither aborts nor asks.
void PruneForWindow(const element& control) {
  if (!IsProviderSettingsWindow(control)) {
    DeleteOptions(control, {u"abort", u"interactive"});
    DeleteById(control, {u"notif"});
    return;
  }
  if (IsProviderWindowFor(control, kWebShield)) {
    DeleteById(control, {u"nextstart", u"property_action"});
    DeleteOptions(control, {u"repair", u"trezor", u"delete", u"nothing", u"fix"});
    return;
  }
  // There is no return here: the e-mail shield loses these two elements and then "abort" as well,
  // like the shields without a case of their own.
  if (IsProviderWindowFor(control, kEmailShield)) {
    DeleteById(control, {u"nextstart", u"action_packer_wholearchive"});
  }
  DeleteOptions(control, {u"abort"});
}

element Part(const element& control, const char16_t* selector) { return control.find_first(selector); }

// Missing parts are accepted, so callers can pass on the result of a lookup without checking it.
void Hide(const element& part) {
  if (part.is_valid()) {
    HideElement(part);
  }
}

void Show(const element& part) {
  if (part.is_valid()) {
    ShowElement(part);
  }
}

// This only reveals the matching hint and leaves the others as they are; ShowNotesOf also hides
// the ones that do not match.
void ShowNote(const element& group, std::u16string_view action) {
  if (!group.is_valid()) {
    return;
  }
  const std::u16string selector = u".note[hintid=" + hlengine::QuoteSelectorValue(action) + u"]";
  Show(group.find_first(selector.c_str()));
}

std::vector<std::u16string> Words(std::u16string_view text) {
  std::vector<std::u16string> words;
  size_t start = 0;
  while (start <= text.size()) {
    // At the last word the search finds no space, and the end is capped at the text's length;
    // start then moves past it and the loop stops. Runs of spaces give no empty words, and an
    // empty text gives no words at all.
    const size_t end = std::min(text.find(u' ', start), text.size());
    if (end > start) {
      words.emplace_back(text.substr(start, end - start));
    }
    start = end + 1;
  }
  return words;
}

// The step's group shows the hint of the chosen action only.
void ShowNotesOf(const element& group, std::u16string_view action) {
  for (const element& note : group.find_all(u".note[hintid]")) {
    if (settings::AttributeOr(note, "hintid", u"") == action) {
      ShowElement(note);
    } else {
      HideElement(note);
    }
  }
}

void FollowChosenStep(const element& control, const element& select) {
  const bool webShield = IsProviderWindowFor(control, kWebShield);
  const std::u16string chosen = ControlText(select);
  const element group = select.find_nearest_parent(u"div");
  const element second = Part(control, u".group2");
  const element third = Part(control, u".group3");
  if (webShield) {
    Hide(second);
    Hide(third);
  }
  // A choice in the last group has no later step to show or hide, so only its hints are updated.
  if (group.is_valid() && group.get_attribute("last_group") == nullptr) {
    if (group.get_attribute("first_group") != nullptr) {
      if (chosen == kNothing) {
        Hide(second);
        Hide(third);
      } else if (!webShield) {
        Show(second);
      }
    }
    // The third step needs a real action in the second and a visible second group. Hidden
    // drop-downs keep their values: with "delete" in step two, setting step one to "nothing" hides
    // both later groups, and setting it back to "repair" brings both back.
    if (!IsAction(ControlText(Part(control, u".combo2"))) ||
        (second.is_valid() && second.get_attribute("hidden") != nullptr)) {
      Hide(third);
    } else if (!webShield && third.is_valid() && third.get_attribute("hidden") != nullptr) {
      Show(third);
    }
  }
  if (group.is_valid()) {
    ShowNotesOf(group, chosen);
  }
}

}  // namespace

void ZmBehav_PropertyVirusAction::attached(HELEMENT element) {
  htmlayout::dom::element control(element);
  const char16_t* type = control.get_attribute("type");
  if (type == nullptr) {
    return;
  }
  const bool providerWindow = IsProviderSettingsWindow(element);
  const std::u16string key = KeyFor(providerWindow, type);
  PruneForWindow(control);
  // The cut is limited to the key's length because substr throws when the start lies beyond the
  // end; an empty key leaves just the prefix.
  const std::u16string definition =
      (providerWindow ? u"provider_property:" : u"task_property:") + key.substr(std::min(kSchemeLength, key.size()));
  control.set_attribute("RW", definition.c_str());
}

BOOL ZmBehav_PropertyVirusAction::handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) {
  if (event.cmd == kStepChosen) {
    // The event comes from inside the drop-down, so the widget around the target is the step that
    // changed.
    const htmlayout::dom::element select = htmlayout::dom::element(event.heTarget).find_nearest_parent(u"widget");
    if (select.is_valid()) {
      FollowChosenStep(htmlayout::dom::element(element), select);
    }
  }
  return ZmBehav::handle_event(element, event);
}

uint32_t ZmBehav_PropertyVirusAction::getValue(HELEMENT element, std::u16string& text) {
  const htmlayout::dom::element control(element);
  const int steps = IsProviderWindowFor(element, kWebShield) ? 1 : 3;
  text.clear();
  for (int step = 1; step <= steps; ++step) {
    const std::u16string selector = u".combo" + std::u16string(1, static_cast<char16_t>(u'0' + step));
    const htmlayout::dom::element combo = control.find_first(selector.c_str());
    if (!combo.is_valid()) {
      continue;
    }
    const std::u16string action = ControlText(combo);
    // The first step without a real action ends the text, so values left in later, hidden
    // drop-downs are not stored. "repair", "trezor", "nothing" gives "repair iffailed trezor", and
    // "nothing" in step one gives an empty text.
    if (!IsAction(action)) {
      break;
    }
    if (step > 1) {
      text += kJoiner;
    }
    text += action;
  }
  return kOk;
}

uint32_t ZmBehav_PropertyVirusAction::setValue(HELEMENT element, const std::u16string& text) {
  htmlayout::dom::element control(element);
  const htmlayout::dom::element first = Part(control, u".group1");
  const htmlayout::dom::element second = Part(control, u".group2");
  const htmlayout::dom::element third = Part(control, u".group3");
  // Both later groups start hidden and are shown again only as far as the new text calls for them.
  Hide(second);
  Hide(third);
  if (IsProviderWindowFor(element, kWebShield)) {
    control.set_attribute("dialog", u"WebShield");
    SetControlText(Part(control, u".combo1"), text);
    return kOk;
  }
  control.set_attribute("dialog", IsProviderSettingsWindow(element) ? u"settings_provider" : u"settings_scan");
  // Every other word joins two actions and is not looked at.
  const std::vector<std::u16string> words = Words(text);
  // Holds the action that decides whether the next group is shown.
  std::u16string last;
  if (!words.empty()) {
    SetControlText(Part(control, u".combo1"), words[0]);
    ShowNote(first, words[0]);
    last = words[0];
  }
  if (IsAction(last)) {
    Show(second);
    // Resetting this keeps the third group hidden when the text ends here: "repair" shows the
    // second group only, while "repair iffailed delete" puts "delete" in words[2] and shows the
    // third as well.
    last = kNothing;
  }
  if (words.size() > 2) {
    SetControlText(Part(control, u".combo2"), words[2]);
    ShowNote(second, words[2]);
    last = words[2];
  }
  if (IsAction(last)) {
    Show(third);
  }
  if (words.size() > 4) {
    SetControlText(Part(control, u".combo3"), words[4]);
    ShowNote(third, words[4]);
  }
  control.update(true);
  return kOk;
}
