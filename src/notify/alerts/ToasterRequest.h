#pragma once

// The toaster request every notification handler builds the same way: a body from a page-pool element used
// as a format, a title, the message type and button flags, handed to the tray window, which queues a copy
// when it cannot show it at once. The life time is left to the tray (-1: the message type's).

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "crt/Format.h"
#include "crt/WinTypes.h"

class AlertTray;
class ZmPopupMessageParams;
class ZmToasterFactory;

inline constexpr int32_t kToasterLifeOfType = -1;
// The message types whose display times the tray keeps.
inline constexpr int32_t kThreatToasterType = 3;
inline constexpr int32_t kQuestionToasterType = 5;
// The toaster's buttons, and what runs after it closed.
inline constexpr int32_t kShowPopupButton = 0x1;
inline constexpr int32_t kSubmitButton = 0x2;
inline constexpr int32_t kExcludeButton = 0x4;
inline constexpr int32_t kMoreInfoButton = 0x10;
inline constexpr int32_t kOfferBootScan = 0x8;
inline constexpr int32_t kOfferRescueDisc = 0x400;
inline constexpr char16_t kPlainToasterTemplate[] = u"IDR_HTM_TASKBAR_POPUP";

struct ToasterRecipe {
  std::u16string body{};
  std::u16string title{};
  // With the language's own capitals, not only ASCII letters.
  bool upperCaseTitle = false;
  int32_t messageType = 0;
  int32_t buttonFlags = 0;
  std::u16string initParam{};
  std::u16string templateName = kPlainToasterTemplate;
  // Null: a plain toaster.
  std::shared_ptr<ZmToasterFactory> factory{};
  // Empty: nothing is tracked.
  std::u16string trackingLabel{};
  // Shown in silent mode too.
  bool showInSilentMode = false;
};

// The pool element's text filled with the values by the checked formatter; outside texts among the values
// must come escaped (EscapedForMarkup). Empty when the pool has no such element.
std::u16string PoolToasterBody(AlertTray& tray, const char16_t* elementId, std::span<const crt::FormatArg> values);

// An outside text (file, detection, path) as it may go into a toaster's markup; null counts as empty.
std::u16string EscapedForMarkup(LPCWSTR text);

// The request the recipe gives, as the tray window receives it.
ZmPopupMessageParams MakeToasterRequest(const ToasterRecipe& recipe);

// Hands the request to the tray window and answers its result; while the tray window is not up nothing is
// sent or tracked and 0 answered.
LRESULT SendToasterRequest(AlertTray& tray, const ToasterRecipe& recipe);
