#include "ParsedSheets.h"

#include "StateSelectors.h"
#include "crt/Utf.h"
#include "hlengine/StyleSheet.h"

namespace hlrender {
namespace {

// Pages come from a program's own resources, so their sheets are few; what is kept starts again when full.
constexpr size_t kSheetsKept = 64;

}  // namespace

std::string LitehtmlSheetText(std::string_view css) { return "  " + RewriteStateSelectors(css); }

const ParsedSheets::Sheet* ParsedSheets::Find(const hlengine::StyleSheet& sheet) {
  if (sheet.text.find('@') != std::string::npos) {
    return nullptr;
  }
  auto key = std::make_pair(sheet.baseUrl, sheet.text);
  if (const auto known = sheets_.find(key); known != sheets_.end()) {
    return &known->second;
  }
  if (sheets_.size() >= kSheetsKept) {
    sheets_.clear();
  }
  const std::string text = LitehtmlSheetText(sheet.text);
  Sheet& parsed = sheets_[std::move(key)];
  parsed.needs = SelectorNeedsOf(text);
  parsed.rules.parse_stylesheet(text.c_str(), crt::Utf16ToUtf8(sheet.baseUrl).c_str(), nullptr, nullptr);
  return &parsed;
}

}  // namespace hlrender
