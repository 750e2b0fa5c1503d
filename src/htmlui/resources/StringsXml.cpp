/*
 * Scans the decoded text from head to head and copies each well-formed entry into the caller's
 * table. ParseStringsXml looks for the next head, MatchEntryAt checks the rest of the entry there,
 * and the scan goes on behind the entry's end. Malformed entries are passed over without stopping
 * the parse.
 */
#include "htmlui/resources/StringsXml.h"

#include <algorithm>

#include "crt/Utf.h"

namespace htmlui {
namespace {

constexpr std::u16string_view kEntryHead = u"<str idsx=\"";
constexpr std::u16string_view kIdEnd = u"\">";
constexpr std::u16string_view kEntryEnd = u"</str>";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsLineTerminator(char16_t unit) {
  return unit == u'\n' || unit == u'\r' || unit == u'\u2028' || unit == u'\u2029';
}

bool IsDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

// Views into the text being parsed, valid only while that text lives. After a failed match the
// fields may be half set and must not be used.
struct Entry {
  std::u16string_view id;
  std::u16string_view text;
  size_t end = 0;
};

// The entry whose head begins at `head`, as the expression (<str idsx=")([0-9]+)(">)(.*)(</str>) matches
// there: "." stops at a line terminator and the greedy text reaches the line's last "</str>".
bool MatchEntryAt(std::u16string_view text, size_t head, Entry& entry) {
  size_t position = head + kEntryHead.size();
  const size_t idStart = position;
  while (position < text.size() && IsDigit(text[position])) {
    ++position;
  }
  if (position == idStart || text.substr(position, kIdEnd.size()) != kIdEnd) {
    return false;
  }
  entry.id = text.substr(idStart, position - idStart);
  const size_t textStart = position + kIdEnd.size();
  const auto lineEnd =
      std::find_if(text.begin() + static_cast<std::ptrdiff_t>(textStart), text.end(), IsLineTerminator);
  const std::u16string_view line = text.substr(textStart, static_cast<size_t>(lineEnd - text.begin()) - textStart);
  // Two entries on one line become one: after the first head, a</str><str idsx="2">b</str> gives
  // the text a</str><str idsx="2">b, and id 2 is never added.
  const size_t last = line.rfind(kEntryEnd);
  if (last == std::u16string_view::npos) {
    return false;
  }
  entry.text = line.substr(0, last);
  entry.end = textStart + last + kEntryEnd.size();
  return true;
}

// An empty id would count as zero too, but MatchEntryAt demands at least one digit. Ids stay text,
// so "7" and "007" are different keys.
bool IsZeroId(std::u16string_view id) {
  return std::all_of(id.begin(), id.end(), [](char16_t unit) { return unit == u'0'; });
}

}  // namespace

void ParseStringsXml(std::string_view utf8, StringTable& table) {
  if (utf8.starts_with(kByteOrderMark)) {
    utf8.remove_prefix(kByteOrderMark.size());
  }
  const std::u16string text = crt::Utf8ToUtf16(utf8);
  size_t from = 0;
  while (true) {
    size_t head = text.find(kEntryHead, from);
    Entry entry;
    while (head != std::u16string::npos && !MatchEntryAt(text, head, entry)) {
      // Moving on by one character instead of a whole line gives a later head on the same line its
      // own try.
      head = text.find(kEntryHead, head + 1);
    }
    if (head == std::u16string::npos) {
      return;
    }
    if (!IsZeroId(entry.id) && !entry.text.empty()) {
      table[std::u16string(entry.id)] = std::u16string(entry.text);
    }
    from = entry.end;
  }
}

}  // namespace htmlui
