#include "htmlui/resources/LocalizeElements.h"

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

void LocalizeFromString(element& localized, UINT number) {
  std::u16string text(kTextCapacity, u'\0');
  if (htmlui::ResourceModules().language.LoadStringLocked(number, text.data(), kTextCapacity) <= 0) {
    return;
  }
  if (WantsCapitals(localized)) {
    UpperOrLoadString(number, text.data(), kTextCapacity);
  }
  SetContent(localized, text.c_str());
}

// The text goes back escaped: what the page wrote as "&lt;" stays text.
void CapitalizeOwnText(element& localized) {
  std::u16string text = localized.text().substr(0, kTextCapacity - 1);
  text.resize(kTextCapacity, u'\0');
  UpperOrLoadString(0, text.data(), kTextCapacity);
  SetContent(localized, HtmlEscape(text.c_str()));
}

}  // namespace

void LocalizeElements(HELEMENT scope) {
  if (scope == nullptr) {
    return;
  }
  for (element localized : element(scope).find_all(u"[IDS],[to_upper]")) {
    const char16_t* ids = localized.get_attribute("IDS");
    if (ids == nullptr) {
      CapitalizeOwnText(localized);
    } else if (const std::optional<UINT> number = StringNumber(ids)) {
      LocalizeFromString(localized, *number);
    }
  }
}
