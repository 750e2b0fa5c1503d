/*
 * Hands out letters and digits to the controls of a page and its frames when Alt goes down, and
 * clicks a control when its character comes in. on_key writes the keys through AssignAccessKeys
 * and starts a timer; on_timer raises visible_, and on_draw then paints the marks.
 * ActivateAccessKey looks a key up in the attributes, so assignment has to come first. active_
 * gates the character handling, pendingHide_ carries an Alt press over to its release, and
 * HideAndRepaint clears all three flags once a key was used or dismissed.
 */
#include "htmlui/accessibility/accesskeys.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "hlengine/ElementApi.h"
#include "hlengine/EventApi.h"
#include "hlengine/Selector.h"
#include "htmlui/ZmApp.h"
#include "htmlui/accessibility/AccessKeyMarks.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/resources/UiResourceModules.h"
#include "utilities/LinguisticCase.h"
#include "win32/MessageQueue.h"

using htmlayout::dom::element;

namespace {

constexpr UINT kAltKey = 18;
constexpr UINT kEscapeKey = 27;
constexpr UINT kMarksDelayMs = 500;
// The [accesskey] part brings back elements that carry a key from an earlier run, so
// AssignAccessKeys can clear it.
constexpr std::u16string_view kCandidates =
    u"[accesskey], widget[type=\"select-dropdown\"], widget[type=\"radio\"], widget[type=\"button\"],button, input, "
    u".flat_btn, widget[type=\"checkbox\"]";

bool IsRoot(const element& candidate) { return !candidate.parent().is_valid(); }

void Repaint(const element& root) {
  if (HWND window = root.get_element_hwnd(true); window != nullptr) {
    InvalidateRect(window, nullptr, TRUE);
  }
}

bool HasAttribute(const element& candidate, const char* name) { return candidate.get_attribute(name) != nullptr; }

// A hidden ancestor hides the element, so the walk goes up to the root. A missing style counts as
// shown, and an inherited visibility leaves the decision to the ancestors.
bool IsShown(const element& candidate) {
  for (element at = candidate; at.is_valid(); at = at.parent()) {
    const char16_t* display = at.get_style_attribute("display");
    const char16_t* visibility = at.get_style_attribute("visibility");
    if ((display != nullptr && std::u16string_view(display) == u"none") ||
        (visibility != nullptr && std::u16string_view(visibility) != u"visible" &&
         std::u16string_view(visibility) != u"inherit")) {
      return false;
    }
  }
  return true;
}

std::vector<element> CollectAccessKeyCandidates(const element& root) {
  std::vector<element> candidates = root.find_all(kCandidates.data());
  for (const element& frame : root.find_all(u"frame")) {
    for (element& inside : frame.find_all(kCandidates.data())) {
      // A control found both ways must stay single: a second visit would clear its key and take
      // another, leaving the first one used up.
      if (std::find(candidates.begin(), candidates.end(), inside) == candidates.end()) {
        candidates.push_back(std::move(inside));
      }
    }
  }
  return candidates;
}

// One picker serves the root and its frames in a run, so no two controls get the same key. With
// "SCAN" and then "SCAN SETTINGS", the first takes S; the second finds no free word initial and
// takes C, its first free character.
class KeyPicker {
 public:
  // The key for the upper-cased text, marked used; 0 when every letter and digit is taken.
  char16_t Pick(std::u16string_view text) {
    char16_t key = PickWordInitialKey(text);
    if (key == 0) {
      key = PickAnyKey(text);
    }
    if (key == 0) {
      key = FirstFree();
    }
    if (key != 0) {
      Use(key);
    }
    return key;
  }

 private:
  static bool IsLetter(char16_t c) { return c >= u'A' && c <= u'Z'; }
  static bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
  bool IsFree(char16_t c) const { return (IsLetter(c) && !letters_[c - u'A']) || (IsDigit(c) && !digits_[c - u'0']); }
  // Needs a character that IsFree accepted; anything else would index outside digits_.
  void Use(char16_t c) { (IsLetter(c) ? letters_[c - u'A'] : digits_[c - u'0']) = true; }

  char16_t PickWordInitialKey(std::u16string_view text) const {
    bool wordStart = true;
    for (const char16_t c : text) {
      if (c == u' ' || c == u'\n') {
        wordStart = true;
        continue;
      }
      // Only the first character after a break counts as an initial: in "(SCAN" the bracket uses
      // up the word start and S is left to PickAnyKey.
      if (wordStart && IsFree(c)) {
        return c;
      }
      wordStart = false;
    }
    return 0;
  }
  char16_t PickAnyKey(std::u16string_view text) const {
    for (const char16_t c : text) {
      if (IsFree(c)) {
        return c;
      }
    }
    return 0;
  }
  char16_t FirstFree() const {
    for (const std::u16string_view range :
         {std::u16string_view(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::u16string_view(u"0123456789")}) {
      for (const char16_t c : range) {
        if (IsFree(c)) {
          return c;
        }
      }
    }
    return 0;
  }

  std::array<bool, 26> letters_{};
  std::array<bool, 10> digits_{};
};

}  // namespace

namespace accesskeys_detail {

element FindAccessKeyLabel(const element& candidate, std::u16string& text) {
  if (const char16_t* number = candidate.get_attribute("accesskey_str"); number != nullptr) {
    text = htmlui::LanguageStringNumbered(number);
    return candidate;
  }
  element label = HasAttribute(candidate, "IDS") ? candidate : candidate.find_first(u"[IDS]");
  if (!label.is_valid()) {
    label = FindNeighbourLabel(candidate);
    // A neighbour that is a control itself has words of its own, so the candidate's are used
    // instead.
    if (label.is_valid() && label.get_ctl_type() != CTL_NO) {
      label = candidate;
    }
  }
  if (!label.is_valid()) {
    return {};
  }
  // A label without a string number gives its own words rather than whatever text came before.
  const char16_t* number = label.get_attribute("IDS");
  text = number != nullptr ? htmlui::LanguageStringNumbered(number) : label.text();
  return label;
}

bool IsAccessKeyExcluded(const element& candidate) {
  const UINT type = candidate.get_ctl_type();
  if (type == CTL_PROGRESS || type == CTL_SLIDER) {
    return true;
  }
  if (type == CTL_BUTTON) {
    const char16_t* role = candidate.get_attribute("role");
    if (role != nullptr && std::u16string_view(role) == u"dropdown") {
      return true;
    }
  }
  element ancestor = candidate;
  // Level 1 is the parent; only the fourth and fifth ancestors are tested, so a .list any closer
  // does not exclude the element.
  for (int level = 1; level <= 5 && ancestor.is_valid(); ++level) {
    ancestor = ancestor.parent();
    if (level >= 4 && ancestor.is_valid() && ancestor.test(u".list")) {
      return true;
    }
  }
  return HasAttribute(candidate, "no_access_key");
}

// The code is a character from KEY_CHAR or a virtual-key code from KEY_DOWN; for letters and
// digits the latter equals the upper-case character, so both fit the stored key. The first match
// decides: if it is disabled or hidden, nothing is clicked.
bool ActivateAccessKey(const element& scope, UINT code) {
  std::u16string key(1, static_cast<char16_t>(code));
  MakeUpperLinguistic(key);
  // The typed character may be a quote or other selector syntax, hence the quoting.
  const element target = scope.find_first((u"[accesskey=" + hlengine::QuoteSelectorValue(key) + u"]").c_str());
  if (!target.is_valid() || !IsElementEnabled(target) || !IsShown(target)) {
    return false;
  }
  if (target.get_ctl_type() == CTL_DD_SELECT) {
    element(target).set_state(STATE_TABFOCUS);
  }
  METHOD_PARAMS click;
  click.methodID = DO_CLICK;
  target.call_behavior_method(&click);
  return true;
}

}  // namespace accesskeys_detail

accesskeys::accesskeys()
    : behavior(HANDLE_KEY | HANDLE_TIMER | HANDLE_DRAW, "accesskeys"), htmlui::GlobalBehavior("accesskeys") {}

void accesskeys::attached(HELEMENT handle) {
  if (IsRoot(element(handle))) {
    active_ = false;
    pendingHide_ = false;
    visible_ = false;
  }
}

void accesskeys::Show() {
  active_ = true;
  visible_ = true;
}

void accesskeys::AssignAccessKeys(const element& root) {
  active_ = true;
  KeyPicker picker;
  std::u16string text;
  for (element& candidate : CollectAccessKeyCandidates(root)) {
    // Clearing comes before the checks, so a control that is now excluded or has lost its label
    // keeps no stale key.
    candidate.set_attribute("accesskey", u"");
    if (accesskeys_detail::IsAccessKeyExcluded(candidate) ||
        !accesskeys_detail::FindAccessKeyLabel(candidate, text).is_valid()) {
      continue;
    }
    MakeUpperLinguistic(text);
    if (const char16_t key = picker.Pick(text); key != 0) {
      candidate.set_attribute("accesskey", std::u16string(1, key).c_str());
    }
  }
}

BOOL accesskeys::HideAndRepaint(HELEMENT root) {
  active_ = false;
  visible_ = false;
  pendingHide_ = false;
  Repaint(element(root));
  return TRUE;
}

bool accesskeys::ActivateInWindow(const element& root, UINT code) {
  if (accesskeys_detail::ActivateAccessKey(root, code)) {
    return true;
  }
  for (const element& frame : root.find_all(u"frame")) {
    if (accesskeys_detail::ActivateAccessKey(frame, code)) {
      return true;
    }
  }
  return false;
}

BOOL accesskeys::on_key(HELEMENT handle, HELEMENT, UINT event, UINT code, UINT keyboardStates) {
  element root(handle);
  if (!IsRoot(root)) {
    return FALSE;
  }
  const bool sinking = (event & SINKING) != 0;
  const UINT command = event & ~SINKING;
  if (sinking && code == kAltKey && command == KEY_DOWN) {
    // The first press assigns keys and leaves pendingHide_ off, so a short tap keeps them after
    // the release. A second press, or the repeats of a held Alt, sets it, and the release then
    // hides the marks.
    if (active_) {
      pendingHide_ = true;
    } else {
      AssignAccessKeys(root);
      root.set_timer(kMarksDelayMs);
      pendingHide_ = false;
    }
    return FALSE;
  }
  if (sinking && code == kAltKey && command == KEY_UP && pendingHide_) {
    HideAndRepaint(handle);
    return FALSE;
  }
  if (sinking && code == kEscapeKey && command == KEY_DOWN && active_) {
    return HideAndRepaint(handle);
  }
  // After a tap of Alt the character comes as KEY_CHAR; with Alt still held it is taken from the
  // key press.
  const bool typed = !sinking && command == KEY_CHAR;
  const bool altChord = !sinking && command == KEY_DOWN && code != kAltKey && (keyboardStates & ALT_KEY_PRESSED) != 0;
  if (active_ && (typed || altChord) && ActivateInWindow(root, code)) {
    return HideAndRepaint(handle);
  }
  return FALSE;
}

// HTMLayout ends a timer when FALSE comes back, so the marks are raised once per start.
BOOL accesskeys::on_timer(HELEMENT handle) {
  visible_ = true;
  Repaint(element(handle));
  return FALSE;
}

BOOL accesskeys::on_draw(HELEMENT handle, UINT layer, HDC hdc, const RECT& area) {
  // Both flags are needed: a quick chord clears active_ before the timer runs, and the timer then
  // still sets visible_.
  if (layer == DRAW_FOREGROUND && visible_ && active_ && IsRoot(element(handle))) {
    DrawAccessKeyMarks(element(handle), hdc, area);
  }
  return FALSE;
}

void accesskeys::HideMarks(HWND window) {
  if (auto* keys = dynamic_cast<accesskeys*>(GetWindowBehavior("accesskeys", window)); keys != nullptr) {
    keys->active_ = false;
    keys->visible_ = false;
  }
  // InvalidateRect with a null window would redraw every window on the desktop.
  if (window != nullptr) {
    InvalidateRect(window, nullptr, TRUE);
  }
}

std::unique_ptr<htmlui::GlobalBehavior> MakeAccessKeysBehavior() { return std::make_unique<accesskeys>(); }

htmlui::GlobalBehavior* GetWindowBehavior(const char* name, HWND window) {
  ZmApp* application = GetZmApp();
  const element root = element::root_element(window);
  if (application == nullptr || !root.is_valid()) {
    return nullptr;
  }
  return application->FindBehavior(name, root);
}

void EnableAccessKeys(HWND window, bool show) {
  auto* keys = dynamic_cast<accesskeys*>(GetWindowBehavior("accesskeys", window));
  if (keys == nullptr) {
    return;
  }
  if (show) {
    keys->Show();
  }
  // Show has already raised active_, so with `show` this holds; without it, keys are refreshed
  // only if they were in use.
  if (keys->IsActive()) {
    keys->AssignAccessKeys(element::root_element(window));
  }
}
