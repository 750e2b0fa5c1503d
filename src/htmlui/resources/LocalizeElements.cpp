#include "htmlui/resources/LocalizeElements.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "crt/Utf.h"
#include "hlengine/DomElement.h"
#include "htmlui/elements/HtmlEscape.h"
#include "htmlui/resources/BrowserResourcePaths.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/resources/UpperOrLoadString.h"

namespace {

using htmlayout::dom::element;

constexpr int kTextCapacity = 10000;
// What an unreadable number comes out as; neither names a string.
constexpr UINT kUnreadableHigh = 0x7FFFFFFF;
constexpr UINT kUnreadableLow = 0x80000000;

std::optional<UINT> StringNumber(const char16_t* text) {
  const std::optional<UINT> number = kdw::common_ui::ParseDecimalNumber(text);
  if (!number || *number == kUnreadableHigh || *number == kUnreadableLow) {
    return std::nullopt;
  }
  return number;
}

bool WantsCapitals(const element& localized) {
  return localized.get_attribute("2upper") != nullptr || localized.get_attribute("to_upper") != nullptr;
}

// Language strings may hold markup of the program's own, which is rendered.
void SetContent(element& localized, std::u16string_view html) { localized.set_html(crt::Utf16ToUtf8(html)); }

// One buffer for every element of a scope: a page localises dozens, and the buffer is large.
class TextBuffer {
 public:
  TextBuffer() : text_(kTextCapacity, u'\0') {}
  LPWSTR Data() { return text_.data(); }
  const char16_t* Text() const { return text_.c_str(); }
  void Assign(std::u16string_view text) {
    text = text.substr(0, kTextCapacity - 1);
    std::copy(text.begin(), text.end(), text_.begin());
    text_[text.size()] = u'\0';
  }

 private:
  std::u16string text_;
};

void LocalizeFromString(element& localized, UINT number, TextBuffer& buffer) {
  if (htmlui::ResourceModules().language.LoadStringLocked(number, buffer.Data(), kTextCapacity) <= 0) {
    return;
  }
  if (WantsCapitals(localized)) {
    UpperOrLoadString(number, buffer.Data(), kTextCapacity);
  }
  SetContent(localized, buffer.Text());
}

// The text goes back escaped: what the page wrote as "&lt;" stays text.
void CapitalizeOwnText(element& localized, TextBuffer& buffer) {
  buffer.Assign(localized.text());
  UpperOrLoadString(0, buffer.Data(), kTextCapacity);
  SetContent(localized, HtmlEscape(buffer.Text()));
}

}  // namespace

void LocalizeElements(HELEMENT scope) {
  if (scope == nullptr) {
    return;
  }
  TextBuffer buffer;
  for (element localized : element(scope).find_all(u"[IDS],[to_upper]")) {
    const char16_t* ids = localized.get_attribute("IDS");
    if (ids == nullptr) {
      CapitalizeOwnText(localized, buffer);
    } else if (const std::optional<UINT> number = StringNumber(ids)) {
      LocalizeFromString(localized, *number, buffer);
    }
  }
}
