/*
 * Fills a format text only after proving that it fits the values. FormatChecked has Matches list
 * the placeholders and compare their number and kinds with the values, one by one; only then does
 * the text reach crt::FormatV. On a mismatch the text is returned with its placeholders visible
 * and its doubled percent signs reduced, as formatting would have done.
 */
#include "app/base/runtime/CheckedFormat.h"

#include <optional>
#include <string_view>
#include <vector>

namespace {

enum class Placeholder { kText, kInteger };

bool IsFlag(char16_t c) { return c == u'-' || c == u'+' || c == u' ' || c == u'#' || c == u'0'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

size_t SkipWhile(std::u16string_view text, size_t at, bool (*accept)(char16_t)) {
  while (at < text.size() && accept(text[at])) {
    ++at;
  }
  return at;
}

// The longer prefixes must come first: if "l" were tried before "ll", the second "l" would be
// taken for the conversion and "%lld" refused.
size_t SkipSizePrefix(std::u16string_view text, size_t at) {
  for (const std::u16string_view prefix : {u"I64", u"I32", u"ll", u"h", u"l", u"w", u"I"}) {
    if (text.substr(at, prefix.size()) == prefix) {
      return at + prefix.size();
    }
  }
  return at;
}

// Character conversions count as integers, so "%c" needs a number and not a text.
std::optional<Placeholder> KindOf(char16_t conversion) {
  switch (conversion) {
    case u's':
    case u'S':
      return Placeholder::kText;
    case u'd':
    case u'i':
    case u'u':
    case u'x':
    case u'X':
    case u'o':
    case u'c':
    case u'C':
      return Placeholder::kInteger;
    default:
      return std::nullopt;
  }
}

// The format's placeholders in order; nothing when one of them is not a plain text or integer conversion
// (a "*" width, a floating or pointer conversion, a "%n", an unfinished one at the end).
std::optional<std::vector<Placeholder>> Placeholders(std::u16string_view format) {
  std::vector<Placeholder> found;
  for (size_t at = format.find(u'%'); at != std::u16string_view::npos; at = format.find(u'%', at)) {
    // For "%-5.2I64d" the steps below pass "-", "5", ".2" and "I64", and "d" makes it an integer
    // placeholder. "%%" takes no value and is skipped whole.
    ++at;
    if (at < format.size() && format[at] == u'%') {
      ++at;
      continue;
    }
    at = SkipWhile(format, at, IsFlag);
    at = SkipWhile(format, at, IsDigit);
    if (at < format.size() && format[at] == u'.') {
      at = SkipWhile(format, at + 1, IsDigit);
    }
    at = SkipSizePrefix(format, at);
    const std::optional<Placeholder> kind = at < format.size() ? KindOf(format[at]) : std::nullopt;
    if (!kind) {
      return std::nullopt;
    }
    found.push_back(*kind);
    ++at;
  }
  return found;
}

// Signedness is not compared: "%d" accepts an unsigned value and "%u" a signed one.
bool Fits(Placeholder placeholder, const crt::FormatArg& value) {
  const bool isText =
      value.kind() == crt::FormatArg::Kind::kNarrowText || value.kind() == crt::FormatArg::Kind::kWideText;
  const bool isInteger =
      value.kind() == crt::FormatArg::Kind::kSigned || value.kind() == crt::FormatArg::Kind::kUnsigned;
  return placeholder == Placeholder::kText ? isText : isInteger;
}

bool Matches(std::u16string_view format, std::span<const crt::FormatArg> values) {
  const std::optional<std::vector<Placeholder>> placeholders = Placeholders(format);
  // Surplus values are refused as well as missing ones, so a text that leaves out a placeholder
  // stays unfilled.
  if (!placeholders || placeholders->size() != values.size()) {
    return false;
  }
  for (size_t index = 0; index < values.size(); ++index) {
    if (!Fits((*placeholders)[index], values[index])) {
      return false;
    }
  }
  return true;
}

// "100%% of %s" becomes "100% of %s"; a single percent sign is kept.
std::u16string WithSinglePercents(std::u16string_view text) {
  std::u16string result;
  for (size_t at = 0; at < text.size(); ++at) {
    result += text[at];
    if (text[at] == u'%' && at + 1 < text.size() && text[at + 1] == u'%') {
      ++at;
    }
  }
  return result;
}

}  // namespace

std::u16string FormatChecked(const std::u16string& format, std::span<const crt::FormatArg> values) {
  if (!Matches(format, values)) {
    return WithSinglePercents(format);
  }
  return crt::FormatV(format.c_str(), values);
}
