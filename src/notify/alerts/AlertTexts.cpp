/*
 * Turns a detection event from the engine into the strings an alert displays. FillAlertTexts
 * drives the work: it copies the object and path, gets the name from GetRootkitDetectionName, and
 * maps the kind, action and outcome to string ids that the tray resolves. StripAngleBrackets and
 * ReportTextOf work on a record that is already filled, and FillAlertTexts does not call them, so
 * they are separate steps for the caller.
 */
#include "notify/alerts/AlertTexts.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>

#include "app/base/runtime/CheckedFormat.h"
#include "crt/Utf.h"
#include "notify/alerts/AlertTray.h"
#include "notify/alerts/ThreatAlertHost.h"

namespace {

constexpr size_t kLongestDetectionName = 4000;

// The order is the priority, since KindTextId takes the first entry whose bit is set. Flags 0x14
// hold both 0x10 and 0x4; 0x10 stands earlier, so the result is 347 and not 333.
constexpr std::array<std::pair<uint32_t, UINT>, 13> kKindTexts = {{{0x1, 331},
                                                                   {0x2, 332},
                                                                   {0x8, 334},
                                                                   {0x200, 346},
                                                                   {0x400, 345},
                                                                   {0x800, 350},
                                                                   {0x10, 347},
                                                                   {0x20, 480},
                                                                   {0x100, 482},
                                                                   {0x4, 333},
                                                                   {0x40, 481},
                                                                   {0x20000, 335},
                                                                   {0x10000, 336}}};
constexpr UINT kOtherKindText = 337;

// Indexed by the rootkit number taken from the type word. Entry 0 is null because number 0 means
// no rootkit and must not reach this table.
constexpr std::array<const char*, 8> kRootkitNames = {nullptr,
                                                      "Rootkit: hidden file",
                                                      "Rootkit: hidden process",
                                                      "Rootkit: hidden registry",
                                                      "Rootkit: hidden service",
                                                      "Rootkit: hidden boot-sector",
                                                      "Rootkit: system modification",
                                                      "Rootkit"};

UINT KindTextId(uint32_t kindFlags) {
  for (const auto& [bit, id] : kKindTexts) {
    if ((kindFlags & bit) != 0) {
      return id;
    }
  }
  return kOtherKindText;
}

UINT ActionTextId(int32_t action) {
  switch (action) {
    case 1:
      return 323;
    case 2:
      return 324;
    case 3:
      return 325;
    case 4:
      return 326;
    case 5:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
      return 327;
    case 6:
      return 328;
    case 7:
      return 329;
    case 8:
      return 330;
    default:
      // Zero stands for "no text"; FillAlertTexts then leaves the action empty without asking the
      // tray for a string.
      return 0;
  }
}

// The outcome in the upper bits of the type word decides first. Only an outcome not listed here
// falls through to the event's flags, where 0x8 wins over 0x800: flags 0x808 give 343, 0x800 gives
// 342 and 0 gives 419.
UINT ResultTextId(const ZmDetectionEvent& event) {
  switch (event.item->typeWord >> kFoundItemOutcomeShift) {
    case 0x02:
      return 340;
    case 0x03:
    case 0x09:
      return 341;
    case kFoundItemMovedToChest:
      return 339;
    default:
      break;
  }
  if ((event.flags & 0x8) != 0) {
    return 343;
  }
  return (event.flags & 0x800) != 0 ? 342 : 419;
}

std::u16string Text(LPCWSTR text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

void EraseAll(std::u16string& text, std::u16string_view characters) {
  std::erase_if(text, [characters](char16_t c) { return characters.find(c) != std::u16string_view::npos; });
}

}  // namespace

std::u16string ThreatTitle(AlertTray& tray, const std::u16string& kindText) {
  return FormatCheckedW(tray.String(152), kindText.c_str());
}

void FillShieldLine(AlertTray& tray, AlertTexts& texts) {
  texts.shieldLine = FormatCheckedW(tray.String(4053), texts.shieldName.c_str());
  texts.shieldNote = tray.String(6169);
}

void FillAlertTexts(AlertTray& tray, ThreatAlertHost& host, const ZmDetectionEvent* event, AlertTexts& texts) {
  if (event == nullptr || event->item == nullptr) {
    return;
  }
  const ZmFoundItem& item = *event->item;
  texts.object = Text(item.object);
  texts.path = Text(event->path);
  char name[kDetectionNameBytes];
  GetRootkitDetectionName(item, name);
  // The limit is applied after the conversion, so it counts UTF-16 units and not bytes.
  texts.detectionName = crt::Utf8ToUtf16(name).substr(0, kLongestDetectionName);
  texts.kindText = tray.String(KindTextId(item.kindFlags));
  texts.shieldName = event->shield != nullptr ? host.ShieldDisplayName(event->shield) : std::u16string();
  const UINT action = ActionTextId(event->action);
  texts.actionText = action != 0 ? tray.String(action) : std::u16string();
  // An item marked done gets an empty result, and its outcome is not looked at.
  texts.result = item.done != 0 ? std::u16string() : tray.String(ResultTextId(*event));
  const std::u16string_view shield = event->shield != nullptr ? event->shield : u"";
  // These two shields have complete lines of their own and show no action, so the action text set
  // above is cleared again. The shield note is not written on this path and keeps what the record
  // held. An event without a shield takes the other path with an empty shield name.
  if (shield == u"WebShield" || shield == u"NetworkShield") {
    texts.shieldLine = tray.String(shield == u"WebShield" ? 580 : 581);
    texts.actionText.clear();
  } else {
    FillShieldLine(tray, texts);
  }
}

void GetRootkitDetectionName(const ZmFoundItem& item, char (&name)[kDetectionNameBytes]) {
  const uint32_t rootkit = (item.typeWord & kFoundItemRootkitMask) >> 4;
  // The length is bounded, so a name that fills its whole field without a terminator is not read
  // past the end.
  const std::string_view own(item.detectionName, strnlen(item.detectionName, kDetectionNameBytes));
  // The item's own name wins even for a rootkit. With an empty name, a masked value of 0x20 gives
  // number 2, "Rootkit: hidden process"; number 0 leaves the name empty.
  const std::string_view chosen = rootkit == 0 || !own.empty() ? own : std::string_view(kRootkitNames[rootkit]);
  const size_t length = std::min(chosen.size(), kDetectionNameBytes - 1);
  std::copy_n(chosen.data(), length, name);
  name[length] = '\0';
}

// Edits the texts in place; the shield line, the shield note and the report text stay as they are.
void StripAngleBrackets(AlertTexts& texts) {
  for (std::u16string* text : {&texts.result, &texts.detectionName, &texts.object, &texts.path, &texts.kindText,
                               &texts.shieldName, &texts.actionText}) {
    EraseAll(*text, u"<>");
  }
  EraseAll(texts.detail, u"<");
}

std::u16string ReportTextOf(const AlertTexts& texts, LPCWSTR callerText) {
  // A null caller text adds nothing, so object "x" and name "y" give "URL:x y Props " with the
  // trailing space.
  return u"URL:" + texts.object + u" " + texts.detectionName + u" Props " + Text(callerText);
}
