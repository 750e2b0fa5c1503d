/*
 * Cuts a block out of markup, escapes a URL for a page and prepares a list buffer for its next
 * item. The functions are independent; the last two change the caller's text in place.
 */
#include "app/base/texts/MarkupTexts.h"

#include <array>
#include <utility>

#include "crt/Format.h"
#include "crt/Utf.h"

namespace {

// The longest list text that still takes a separator and its terminator.
constexpr size_t kLongestSeparableList = kListBufferSize - 2;

// The search resumes behind the inserted text, so the "%" in a new "%25" is not replaced again.
// `from` must not be empty, or the loop would not end.
void ReplaceAll(std::u16string& text, std::u16string_view from, std::u16string_view to) {
  for (size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

std::u16string ExtractDivById(const std::u16string& text, const std::u16string& id) {
  const std::u16string opening = crt::FormatW(u"<div #%s>", std::u16string_view(id));
  const size_t start = text.find(opening);
  if (start == std::u16string::npos) {
    return {};
  }
  const size_t contentStart = start + opening.size();
  const size_t end = text.find(u"</div>", contentStart);
  if (end == std::u16string::npos) {
    return {};
  }
  return text.substr(contentStart, end - contentStart);
}

void EscapeUrlForHtml(std::u16string& url) {
  // The order matters: escaping blanks before "%" would turn "%20" into "%2520", and "&" after "<"
  // would break "&lt;".
  static constexpr std::array<std::pair<std::u16string_view, std::u16string_view>, 6> kEscapes = {{
      {u"%", u"%25"},
      {u" ", u"%20"},
      {u"&", u"%26"},
      {u"<", u"&lt;"},
      {u">", u"&gt;"},
      {u"#", u"%23"},
  }};
  for (const auto& [from, to] : kEscapes) {
    ReplaceAll(url, from, to);
  }
}

bool AppendListSeparator(LPWSTR buffer, size_t& length) {
  length = crt::WideLength(buffer);
  if (length == 0 || buffer[length - 1] == u';') {
    return true;
  }
  // At 3998 units ";" takes index 3998 and the terminator 3999, the last one.
  if (length > kLongestSeparableList) {
    return false;
  }
  buffer[length++] = u';';
  buffer[length] = u'\0';
  return true;
}
