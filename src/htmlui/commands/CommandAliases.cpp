#include "htmlui/commands/CommandAliases.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace htmlui {
namespace {

// The rows are whole-text patterns of the form "prefix? literal suffix?" and ".*literal.*"; they are
// matched by hand because a backtracking regular expression overflows the stack on long texts, and command
// texts come from remote content too. As in the patterns, "." matches anything but a line terminator.
bool HasLineTerminator(std::u16string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char16_t unit) { return unit == u'\n' || unit == u'\r' || unit == 0x2028 || unit == 0x2029; });
}

// [\{]?load_page\:page_home[\}]?
bool IsHomePage(std::u16string_view text) {
  if (!text.empty() && text.front() == u'{') {
    text.remove_prefix(1);
  }
  if (!text.empty() && text.back() == u'}') {
    text.remove_suffix(1);
  }
  return text == u"load_page:page_home";
}

// .*\{load_page\:page_update\}\{click_button\:\#update_program\}
bool EndsWithUpdateSequence(std::u16string_view text) {
  return text.ends_with(u"{load_page:page_update}{click_button:#update_program}") && !HasLineTerminator(text);
}

// .*shell_exec\:open\:https\://<store address>.*
bool OpensMobileSecurityStorePage(std::u16string_view text) {
  const std::u16string link = u"shell_exec:open:https://" + std::u16string(kMobileSecurityStoreAddress);
  return text.find(link) != std::u16string_view::npos && !HasLineTerminator(text);
}

// .*shred_start\:.+
bool StartsShredding(std::u16string_view text) {
  constexpr std::u16string_view kWord = u"shred_start:";
  const size_t found = text.find(kWord);
  return found != std::u16string_view::npos && found + kWord.size() < text.size() && !HasLineTerminator(text);
}

struct AliasRow {
  bool (*matches)(std::u16string_view text);
  std::u16string_view replacement;
};

constexpr std::array<AliasRow, 4> kAliasRows{{
    {&IsHomePage, u"load_page:page_status"},
    {&EndsWithUpdateSequence, u"update_program"},
    {&OpensMobileSecurityStorePage, u"install_mobile_security"},
    {&StartsShredding, u"load_page:page_shredder"},
}};

}  // namespace

bool ApplyCommandAliases(std::u16string& text) {
  for (const AliasRow& row : kAliasRows) {
    if (row.matches(text)) {
      text = row.replacement;
      return true;
    }
  }
  return false;
}

}  // namespace htmlui
