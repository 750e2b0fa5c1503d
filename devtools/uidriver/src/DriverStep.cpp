/*
 * Recognises and parses script lines that start with "driver:", plus the "child_window:" commands.
 * The Is... functions look at the start of a line alone, while the Parse... functions repeat that
 * test, so they can be called first, and then check the rest. On success a parser returns a value
 * that owns its data and leaves `error` alone; on failure it returns nothing and sets `error`.
 * Element ids and free texts go through two shared helpers, ParseElementStep and ParseTextStep;
 * the keys, tray and toaster steps have grammars of their own. No state is kept between calls
 * except constant lookup tables.
 */
#include "DriverStep.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "crt/Utf.h"
#include "notify/toasters/PopupWithChildFrameFactory.h"
#include "shell/NotificationArea.h"
#include "win32/Messages.h"
#include "win32/VirtualKeys.h"

namespace uidriver {
namespace {

constexpr std::u16string_view kPrefix = u"driver:";
constexpr std::u16string_view kToaster = u"toaster";
constexpr std::u16string_view kDialog = u"dialog:";
// The limit is also spelled out in ParseDialogStep's error text, so change both together.
constexpr size_t kLongestDialogWord = 32;
constexpr std::u16string_view kClick = u"click:";
constexpr std::u16string_view kLocate = u"locate:";
constexpr std::u16string_view kPress = u"press:";
constexpr std::u16string_view kSelectAll = u"selectall:";
constexpr std::u16string_view kFile = u"file:";
constexpr std::u16string_view kAwait = u"await:";
constexpr std::u16string_view kKeys = u"keys:";
constexpr std::u16string_view kChildWindow = u"child_window:";
constexpr std::u16string_view kTray = u"tray:";
// An alternative to kTray rather than a part of it: "@" in place of ":" says that an icon id comes
// first.
constexpr std::u16string_view kTrayOfIcon = u"tray@";
constexpr std::u16string_view kRemoteTemplate = u"IDR_HTM_TASKBAR_POPUP_REMOTE";
constexpr int32_t kDefaultLifeSeconds = 5;

// Takes the whole text or nothing: "-1" gives -1, while "", "+5", " 5", "5s" and a value beyond 32
// bits give nothing.
std::optional<int32_t> Number(std::u16string_view text) {
  const std::string narrow = crt::Utf16ToUtf8(text);
  int32_t value = 0;
  const auto [end, failure] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
  // from_chars stops at the first character it can't use and still reports success, so "5s" is
  // caught only by comparing `end` with the end of the text.
  if (failure != std::errc() || end != narrow.data() + narrow.size()) {
    return std::nullopt;
  }
  return value;
}

// "name=value" pairs separated by commas; false on a pair without "=", an empty or repeated name.
bool SplitArguments(std::u16string_view text, std::map<std::u16string, std::u16string>& arguments) {
  // For "type=3,life=5" the first pass stores type=3 and leaves "life=5", the second leaves
  // nothing. A trailing comma is therefore accepted, but a leading or doubled one makes an empty
  // pair and fails. On failure the pairs stored so far stay in `arguments`.
  while (!text.empty()) {
    const size_t comma = text.find(u',');
    const std::u16string_view pair = text.substr(0, comma);
    // The first "=" splits the pair, so "text=a=b" has the name "text" and the value "a=b". The
    // value may be empty.
    const size_t equals = pair.find(u'=');
    if (equals == std::u16string_view::npos || equals == 0 ||
        !arguments.emplace(pair.substr(0, equals), pair.substr(equals + 1)).second) {
      return false;
    }
    text = comma == std::u16string_view::npos ? std::u16string_view() : text.substr(comma + 1);
  }
  return true;
}

// Leaves out ":" and all characters special to selectors, such as quotes, dots and spaces, so an
// id needs no escaping there.
bool IsIdCharacter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-';
}

// "driver:<verb>:<element id>"; the id can name the element in a selector.
std::optional<std::u16string> ParseElementStep(std::u16string_view line, std::u16string_view verb,
                                               const std::string& name, std::string& error) {
  // The prefix test must come first: it proves the line is long enough for substr, which throws
  // when the start lies past the end.
  if (!line.starts_with(kPrefix) || !line.substr(kPrefix.size()).starts_with(verb)) {
    error = "unknown driver step";
    return std::nullopt;
  }
  const std::u16string_view id = line.substr(kPrefix.size() + verb.size());
  // all_of is true for an empty range, so emptiness needs its own test.
  if (id.empty() || !std::all_of(id.begin(), id.end(), IsIdCharacter)) {
    error = "the " + name + " step names an element by an id of letters, digits, \"_\" and \"-\"";
    return std::nullopt;
  }
  return std::u16string(id);
}

// "driver:<verb>:<text>", the text running to the end of the line.
std::optional<std::u16string> ParseTextStep(std::u16string_view line, std::u16string_view verb, const std::string& what,
                                            std::string& error) {
  if (!line.starts_with(kPrefix) || !line.substr(kPrefix.size()).starts_with(verb)) {
    error = "unknown driver step";
    return std::nullopt;
  }
  // Nothing after the verb is split, so further colons belong to the text: "driver:file:C:\a.txt"
  // gives "C:\a.txt".
  const std::u16string_view text = line.substr(kPrefix.size() + verb.size());
  // Refuses codes below 0x20, tabs included. `what` is the first half of the message, so callers
  // pass a phrase such as "file step names a path".
  if (text.empty() || std::any_of(text.begin(), text.end(), [](char16_t c) { return c < u' '; })) {
    error = "the " + what + " without control characters";
    return std::nullopt;
  }
  return std::u16string(text);
}

// A key of the keys step by its name; a letter or a digit is its own virtual key.
std::optional<BYTE> VirtualKeyNamed(std::u16string_view name) {
  // The names are case-sensitive. The views used as keys point at string literals, which outlive
  // the static map.
  static const std::map<std::u16string_view, BYTE> kNamed = {
      {u"Alt", VK_MENU}, {u"Shift", VK_SHIFT}, {u"Ctrl", VK_CONTROL}, {u"End", VK_END}};
  if (const auto named = kNamed.find(name); named != kNamed.end()) {
    return named->second;
  }
  // Upper case only: the codes of "A" to "Z" and "0" to "9" equal their virtual keys, but "a" is
  // 0x61, which is VK_NUMPAD1.
  if (name.size() == 1 && ((name[0] >= u'A' && name[0] <= u'Z') || (name[0] >= u'0' && name[0] <= u'9'))) {
    return static_cast<BYTE>(name[0]);
  }
  return std::nullopt;
}

}  // namespace

bool IsDriverStep(std::u16string_view line) { return line.starts_with(kPrefix); }

// The && matters: substr runs only once the line is known to hold the prefix. The other Is...
// functions below rely on the same order.
bool IsDialogStep(std::u16string_view line) {
  return IsDriverStep(line) && line.substr(kPrefix.size()).starts_with(kDialog);
}

std::optional<std::u16string> ParseDialogStep(std::u16string_view line, std::string& error) {
  if (!IsDialogStep(line)) {
    error = "unknown driver step";
    return std::nullopt;
  }
  const std::u16string_view verb = line.substr(kPrefix.size() + kDialog.size());
  const bool wordCharacters = std::all_of(verb.begin(), verb.end(), [](char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
  });
  // The length counts UTF-16 units, which equals the number of characters here because anything
  // but ASCII is refused.
  if (verb.empty() || verb.size() > kLongestDialogWord || !wordCharacters) {
    error = "the dialog step takes a command word of 1 to 32 ASCII letters, digits or \"_\"";
    return std::nullopt;
  }
  return std::u16string(verb);
}

// True even for "driver:click:" without an id, so that a malformed step is still taken as a click
// step and ParseClickStep can say what is wrong with it. The same goes for the similar tests
// below.
bool IsClickStep(std::u16string_view line) {
  return IsDriverStep(line) && line.substr(kPrefix.size()).starts_with(kClick);
}

std::optional<std::u16string> ParseClickStep(std::u16string_view line, std::string& error) {
  return ParseElementStep(line, kClick, "click", error);
}

bool IsPressStep(std::u16string_view line) {
  return IsDriverStep(line) && line.substr(kPrefix.size()).starts_with(kPress);
}

std::optional<std::u16string> ParsePressStep(std::u16string_view line, std::string& error) {
  return ParseElementStep(line, kPress, "press", error);
}

bool IsLocateStep(std::u16string_view line) {
  return IsDriverStep(line) && line.substr(kPrefix.size()).starts_with(kLocate);
}

std::optional<std::u16string> ParseLocateStep(std::u16string_view line, std::string& error) {
  return ParseElementStep(line, kLocate, "locate", error);
}

bool IsSelectAllStep(std::u16string_view line) {
  return IsDriverStep(line) && line.substr(kPrefix.size()).starts_with(kSelectAll);
}

// "select-all" is only the wording of the error message; the script's verb is kSelectAll.
std::optional<std::u16string> ParseSelectAllStep(std::u16string_view line, std::string& error) {
  return ParseElementStep(line, kSelectAll, "select-all", error);
}

bool IsFileStep(std::u16string_view line) {
  return IsDriverStep(line) && line.substr(kPrefix.size()).starts_with(kFile);
}

std::optional<std::u16string> ParseFileStep(std::u16string_view line, std::string& error) {
  return ParseTextStep(line, kFile, "file step names a path", error);
}

bool IsAwaitStep(std::u16string_view line) {
  return IsDriverStep(line) && line.substr(kPrefix.size()).starts_with(kAwait);
}

// The selector's syntax is not checked here, only that it is not empty and has no control
// characters.
std::optional<std::u16string> ParseAwaitStep(std::u16string_view line, std::string& error) {
  return ParseTextStep(line, kAwait, "await step names a selector", error);
}

bool IsKeysStep(std::u16string_view line) {
  return IsDriverStep(line) && line.substr(kPrefix.size()).starts_with(kKeys);
}

// Cuts the text at each "+" and looks every piece up: "Alt+Shift+End" gives VK_MENU, VK_SHIFT,
// VK_END in that order. A returned list holds at least one key, and a repeated key is kept twice.
std::optional<std::vector<BYTE>> ParseKeysStep(std::u16string_view line, std::string& error) {
  if (!IsKeysStep(line)) {
    error = "unknown driver step";
    return std::nullopt;
  }
  std::vector<BYTE> keys;
  std::u16string_view rest = line.substr(kPrefix.size() + kKeys.size());
  for (;;) {
    const size_t plus = rest.find(u'+');
    // Without a further "+", `plus` is npos and substr takes all that is left. An empty piece, as
    // in "Alt+" or "Alt++End", names no key and ends in the error.
    const std::optional<BYTE> key = VirtualKeyNamed(rest.substr(0, plus));
    if (!key) {
      error = "the keys step joins with \"+\" the keys \"Alt\", \"Shift\", \"Ctrl\", \"End\", letters and digits";
      return std::nullopt;
    }
    keys.push_back(*key);
    if (plus == std::u16string_view::npos) {
      return keys;
    }
    rest = rest.substr(plus + 1);
  }
}

// "child_window:list:refresh" gives "list". A line with no second colon or with an empty type
// gives nothing, and there is no error text to tell this from a line of another kind.
std::optional<std::u16string> ChildWindowTypeOf(std::u16string_view line) {
  if (!line.starts_with(kChildWindow)) {
    return std::nullopt;
  }
  const std::u16string_view rest = line.substr(kChildWindow.size());
  const size_t colon = rest.find(u':');
  if (colon == 0 || colon == std::u16string_view::npos) {
    return std::nullopt;
  }
  return std::u16string(rest.substr(0, colon));
}

bool IsTrayStep(std::u16string_view line) {
  // Computed before the prefix is tested, so the start is clamped to the line's length; otherwise
  // a line shorter than the prefix would make substr throw.
  const std::u16string_view step = line.substr(std::min(line.size(), kPrefix.size()));
  return IsDriverStep(line) && (step.starts_with(kTray) || step.starts_with(kTrayOfIcon));
}

// Reads from left to right: optional icon id, event, optional menu id.
// "driver:tray@1214:rclick:0x1F" gives icon 1214, the single event WM_RBUTTONUP and menu id 31;
// "driver:tray:click" gives two events and leaves both ids 0.
std::optional<TrayStep> ParseTrayStep(std::u16string_view line, std::string& error) {
  if (!IsTrayStep(line)) {
    error = "unknown driver step";
    return std::nullopt;
  }
  // Right for the "tray:" form; the "tray@" form replaces it below with what follows the icon id.
  std::u16string_view rest = line.substr(kPrefix.size() + kTray.size());
  UINT iconId = 0;
  if (line.substr(kPrefix.size()).starts_with(kTrayOfIcon)) {
    const std::u16string_view afterAt = line.substr(kPrefix.size() + kTrayOfIcon.size());
    const size_t end = afterAt.find(u':');
    const std::string digits = crt::Utf16ToUtf8(afterAt.substr(0, end));
    const auto [last, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), iconId);
    // Icon 0 is refused because TrayStep uses 0 for the program's own icon, which a script
    // addresses by leaving the id out. The colon is required since an event must follow.
    if (digits.empty() || failure != std::errc() || last != digits.data() + digits.size() || iconId == 0 ||
        end == std::u16string_view::npos) {
      error = "the tray step's icon id is not a number";
      return std::nullopt;
    }
    rest = afterAt.substr(end + 1);
  }
  const size_t colon = rest.find(u':');
  const std::u16string_view event = rest.substr(0, colon);
  // The order within a list is the order in which the events are delivered, so the button goes
  // down before it comes up.
  static const std::map<std::u16string_view, std::vector<UINT>> kEvents = {{u"click", {WM_LBUTTONDOWN, WM_LBUTTONUP}},
                                                                           {u"dblclick", {WM_LBUTTONDBLCLK}},
                                                                           {u"rclick", {WM_RBUTTONUP}},
                                                                           {u"popupopen", {NIN_POPUPOPEN}},
                                                                           {u"popupclose", {NIN_POPUPCLOSE}}};
  const auto known = kEvents.find(event);
  if (known == kEvents.end()) {
    error = "the tray step's event is one of click, dblclick, rclick, popupopen and popupclose";
    return std::nullopt;
  }
  TrayStep step{known->second, 0, iconId};
  if (colon == std::u16string_view::npos) {
    return step;
  }
  std::u16string_view id = rest.substr(colon + 1);
  // from_chars with base 16 does not accept a "0x" in front, so it is cut off by hand. Only the
  // lower-case form counts: "0X1F" is read as decimal, stops at "X" and is refused.
  const bool hexadecimal = id.starts_with(u"0x");
  const std::string narrow = crt::Utf16ToUtf8(hexadecimal ? id.substr(2) : id);
  const auto [end, failure] =
      std::from_chars(narrow.data(), narrow.data() + narrow.size(), step.menuId, hexadecimal ? 16 : 10);
  // A colon with nothing after it, or a bare "0x", is an error rather than menu id 0.
  if (narrow.empty() || failure != std::errc() || end != narrow.data() + narrow.size()) {
    error = "the tray step's menu id is not a number";
    return std::nullopt;
  }
  return step;
}

std::optional<ZmPopupMessageParams> ParseToasterStep(std::u16string_view line, std::string& error) {
  const std::u16string_view step = line.substr(std::min(line.size(), kPrefix.size()));
  if (!IsDriverStep(line) || !step.starts_with(kToaster)) {
    error = "unknown driver step";
    return std::nullopt;
  }
  std::u16string_view rest = step.substr(kToaster.size());
  // Two different characters are required at the ends, so a lone "(" fails and `rest` has at least
  // two characters when 2 is subtracted from its size below.
  if (!rest.empty() && (rest.front() != u'(' || rest.back() != u')')) {
    error = "the toaster step's arguments are not in parentheses";
    return std::nullopt;
  }
  std::map<std::u16string, std::u16string> arguments;
  // "()" leaves an empty text, which counts as no arguments, just like a step without parentheses.
  if (!rest.empty() && !SplitArguments(rest.substr(1, rest.size() - 2), arguments)) {
    error = "the toaster step's arguments are not name=value pairs";
    return std::nullopt;
  }
  ZmPopupMessageParams request;
  // Defaults are set first so that a given argument overwrites them. The message type keeps the
  // value the request is constructed with.
  request.templateId = u"IDR_HTM_TASKBAR_POPUP";
  request.lifeTimeSeconds = kDefaultLifeSeconds;
  // The map is sorted by name, so with several bad arguments the error names the first in
  // alphabetical order: "type=x,life=y" complains about life.
  for (const auto& [name, value] : arguments) {
    if (name == u"type" || name == u"life") {
      const std::optional<int32_t> number = Number(value);
      if (!number) {
        error = "the toaster step's " + crt::Utf16ToUtf8(name) + " is not a number";
        return std::nullopt;
      }
      (name == u"type" ? request.messageType : request.lifeTimeSeconds) = *number;
    } else if (name == u"template") {
      request.templateId = CString(value.c_str());
    } else if (name == u"title") {
      request.secondText = CString(value.c_str());
    } else if (name == u"text") {
      request.text = CString(value.c_str());
    } else {
      error = "the toaster step has no argument " + crt::Utf16ToUtf8(name);
      return std::nullopt;
    }
  }
  // Checked after the loop, when the template is final. Only this exact name gets the child frame
  // factory.
  if (request.templateId.Str() == kRemoteTemplate) {
    request.SetFactory(GetPopupWithChildFrameFactory());
  }
  return request;
}

}  // namespace uidriver
