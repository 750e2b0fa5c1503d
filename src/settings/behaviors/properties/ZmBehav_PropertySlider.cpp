/*
 * Turns clicks and drags on a row of LEDs into a level and draws that level back onto the row. The
 * mouse path and setValue both write the row's "level" attribute first and then call refreshLeds,
 * which reads the level from that attribute and passes the lit position on to showLevelText.
 * Picking with the mouse also posts a value-changed event; setValue posts none.
 */
#include "settings/behaviors/properties/ZmBehav_PropertySlider.h"

#include <string>

#include "crt/CaseFold.h"
#include "crt/Format.h"
#include "crt/LeadingNumber.h"
#include "hlengine/DomElement.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/resources/UiResourceModules.h"

namespace {

using htmlayout::dom::element;

constexpr char16_t kNoneLevel[] = u"none";
bool IsLed(const element& target) {
  return target.is_valid() && (target.test(u".leds > div") || target.test(u".leds_small > div"));
}

bool IsNoneLevel(std::u16string_view level) { return crt::EqualsIgnoreAsciiCase(level, kNoneLevel); }

// A LED's "val", or its 1-based position in the row.
std::u16string LevelOfLed(const element& led) {
  if (const char16_t* value = led.get_attribute("val")) {
    return value;
  }
  return crt::FormatW(u"%u", led.index() + 1);
}

// The index among its siblings of the row's first descendant LED whose "val" is the level; else the level's
// number less one.
int LitIndex(const element& row, const std::u16string& level) {
  // An exact match on "val" wins over the number, so levels need not be numeric. Without a match,
  // level "3" gives index 2 and level "0" gives -1, which lights no LED. The subtraction is done
  // in 64 bits so that the smallest 32-bit number does not overflow.
  for (const element& candidate : row.find_all(u"div[val]")) {
    const char16_t* value = candidate.get_attribute("val");
    if (value != nullptr && level == value) {
      return static_cast<int>(candidate.index());
    }
  }
  return static_cast<int>(int64_t{crt::LeadingInt32(level)} - 1);
}

void SetHidden(element target, bool hidden) {
  if (!target.is_valid()) {
    return;
  }
  if (hidden) {
    target.set_attribute("hidden", u"");
  } else {
    target.remove_attribute("hidden");
  }
}

void PickLevel(ZmBehav_PropertySlider& slider, element row, const element& led) {
  // The attribute has to be written before the refresh, because refreshLeds takes the level from
  // it and not from an argument.
  row.set_attribute("level", LevelOfLed(led).c_str());
  slider.refreshLeds(row);
}

}  // namespace

BOOL ZmBehav_PropertySlider::on_mouse(HELEMENT he, HELEMENT target, UINT event, POINT, UINT buttons, UINT) {
  element row(he);
  const element led(target);
  if (row.get_attribute("read_only") != nullptr || !IsLed(led)) {
    return FALSE;
  }
  // The release picks the LED under the pointer and posts the change, but returns FALSE so that
  // the event is not consumed.
  if (event == MOUSE_UP) {
    PickLevel(*this, row, led);
    row.post_event(kValueChangedEvent, 0, he);
    return FALSE;
  }
  if (event == MOUSE_MOVE && buttons == MAIN_MOUSE_BUTTON) {
    const char16_t* level = row.get_attribute("level");
    // LED positions start at 1, so -1 for a missing level never equals one, and the first drag
    // over a row without a level always picks.
    const long current = level != nullptr ? crt::LeadingInt32(level) : -1;
    if (static_cast<long>(led.index()) + 1 != current) {
      PickLevel(*this, row, led);
    }
    row.post_event(kValueChangedEvent, 0, he);
    return TRUE;
  }
  return FALSE;
}

uint32_t ZmBehav_PropertySlider::getValue(HELEMENT element, std::u16string& text) {
  const char16_t* level = htmlayout::dom::element(element).get_attribute("level");
  if (level == nullptr) {
    return kPartMissing;
  }
  text = level;
  return kOk;
}

uint32_t ZmBehav_PropertySlider::setValue(HELEMENT element, const std::u16string& text) {
  htmlayout::dom::element(element).set_attribute("level", text.c_str());
  refreshLeds(element);
  return kOk;
}

void ZmBehav_PropertySlider::refreshLeds(HELEMENT he) {
  const element row(he);
  const char16_t* attribute = row.get_attribute("level");
  if (attribute == nullptr) {
    return;
  }
  const std::u16string level = attribute;
  element parent = row.parent();
  const element custom = parent.is_valid() ? parent.find_first(u".custom") : element();
  const bool none = IsNoneLevel(level);
  // The row and its description are hidden only when the parent has a ".custom" panel to show in
  // their place.
  if (custom.is_valid()) {
    SetHidden(custom, !none);
    SetHidden(row.next_sibling(), none);
    SetHidden(row, none);
    parent.update(true);
  }
  // The LEDs keep their former states while the level is "none".
  if (none) {
    return;
  }
  const int lit = LitIndex(row, level);
  // Each child is set or cleared, so lowering the level also puts out the LEDs above it: lit index
  // 2 checks children 0 to 2 and unchecks the rest.
  for (UINT k = 0; k < row.children_count(); ++k) {
    element led = row.child(k);
    if (static_cast<int>(k) <= lit) {
      led.set_state(STATE_CHECKED);
    } else {
      led.set_state(0, STATE_CHECKED);
    }
  }
  showLevelText(he, lit);
}

void ZmBehav_PropertySlider::showLevelText(HELEMENT he, int index) {
  const element row(he);
  element description = row.next_sibling();
  if (!description.is_valid()) {
    return;
  }
  const char16_t* ledSet = row.get_attribute("ledsetname");
  // Ids count levels from 1: index 2 with the LED set "x" looks up "volume_level_3_x_desc".
  const std::u16string id = crt::FormatW(u"volume_level_%d_%s_desc", index + 1, ledSet != nullptr ? ledSet : u"");
  const element named = GetElementByIdInWindow(GetElementRootHwnd(row), id);
  const char16_t* ids = named.is_valid() ? named.get_attribute("IDS") : nullptr;
  const long stringId = _wtoi(ids);
  // A string number of 0 means no text to load, and the plain level number is shown instead.
  const std::u16string text =
      stringId != 0 ? htmlui::LanguageString(static_cast<UINT>(stringId)) : crt::FormatW(u"%d", index + 1);
  description.set_text(text.c_str(), text.size());
}
