/*
 * Judges the texts a page sends before the program acts on them: commands, setting URLs, setting
 * values and event names. The checks keep no state and do not call one another, so an accepted URL
 * can still name a secret, and a caller that needs both answers must ask both. URLs and event
 * names are held to a list of allowed characters, while commands are compared with a list of
 * refused targets.
 */
#include "browser/bridge/PageRequestChecks.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "engine/interfaces/SettingNames.h"
#include "htmlui/commands/ZmHtm_Command.h"

namespace {

constexpr std::u16string_view kPropertyScheme = settings_keys::kScheme;
constexpr size_t kPropertyUrlNames = 3;
constexpr size_t kLongestEventName = 64;
constexpr std::array<std::u16string_view, 3> kRefusedTargets = {u"shell_exec", u"child_window", u"vps"};
constexpr std::array<std::u16string_view, 2> kSecretEndings = {u"password", u"pwd"};

bool IsAsciiLetterOrDigit(char16_t unit) {
  return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') || (unit >= u'0' && unit <= u'9');
}

bool IsSettingNameUnit(char16_t unit) {
  return IsAsciiLetterOrDigit(unit) || unit == u'_' || unit == u'.' || unit == u'-';
}

// Empty names are kept, so "a//b" gives "a", "" and "b", and the caller can refuse them. The views
// point into the given text and must not outlive it.
std::vector<std::u16string_view> SplitAtSlashes(std::u16string_view text) {
  std::vector<std::u16string_view> names;
  size_t start = 0;
  for (size_t slash = text.find(u'/'); slash != std::u16string_view::npos; slash = text.find(u'/', start)) {
    names.push_back(text.substr(start, slash - start));
    start = slash + 1;
  }
  names.push_back(text.substr(start));
  return names;
}

char16_t LowerAscii(char16_t unit) { return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit; }

bool EndsWithIgnoringCase(std::u16string_view text, std::u16string_view lowerEnding) {
  // Without this test the subtraction below would wrap for a short text and substr would throw.
  if (text.size() < lowerEnding.size()) {
    return false;
  }
  const std::u16string_view end = text.substr(text.size() - lowerEnding.size());
  return std::equal(end.begin(), end.end(), lowerEnding.begin(),
                    [](char16_t unit, char16_t lower) { return LowerAscii(unit) == lower; });
}

}  // namespace

bool IsRefusedPageCommand(const std::u16string& command) {
  // Looks at the raw text, so a brace at any position refuses the command before it is parsed.
  if (command.find_first_of(u"{}") != std::u16string::npos) {
    return true;
  }
  const ZmHtm_Command parsed(command);
  if (parsed.IsSequence()) {
    return true;
  }
  const std::vector<std::u16string>& tokens = parsed.Tokens();
  // A command without tokens has no target and is not refused here.
  return !tokens.empty() &&
         std::find(kRefusedTargets.begin(), kRefusedTargets.end(), tokens.front()) != kRefusedTargets.end();
}

bool IsAcceptedPropertyUrl(const std::u16string& url) {
  const std::u16string_view text(url);
  if (!text.starts_with(kPropertyScheme)) {
    return false;
  }
  const std::vector<std::u16string_view> names = SplitAtSlashes(text.substr(kPropertyScheme.size()));
  // After the scheme, "a/b/c" gives three names and passes, while "a/b/c/" gives a fourth, empty
  // one and fails.
  return names.size() == kPropertyUrlNames && std::all_of(names.begin(), names.end(), [](std::u16string_view name) {
           return !name.empty() && std::all_of(name.begin(), name.end(), &IsSettingNameUnit);
         });
}

bool IsSecretPropertyUrl(const std::u16string& url) {
  // Without a slash rfind gives npos, and adding 1 wraps it to 0, so the whole text counts as the
  // key.
  const std::u16string_view key = std::u16string_view(url).substr(url.rfind(u'/') + 1);
  return std::any_of(kSecretEndings.begin(), kSecretEndings.end(),
                     [key](std::u16string_view ending) { return EndsWithIgnoringCase(key, ending); });
}

bool IsAcceptedPropertyValue(const std::u16string& value) {
  return value.find_first_of(u"\r\n") == std::u16string::npos;
}

// A backslash is not allowed, so the name cannot carry a Windows namespace prefix such as
// "Global\".
bool IsAcceptedEventName(const std::u16string& name) {
  return !name.empty() && name.size() <= kLongestEventName && std::all_of(name.begin(), name.end(), [](char16_t unit) {
    return IsAsciiLetterOrDigit(unit) || unit == u'_';
  });
}
