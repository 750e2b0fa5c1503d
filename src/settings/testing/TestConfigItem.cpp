/*
 * Moves one setting between the simulated engine, the adapter's value and a page element. Load and
 * Save exchange the value with the engine, ReadWidget and WriteWidget with the element. Each of
 * the four first asks the shared failures for a status and, if it is not 0, returns it without
 * doing its work.
 */
#include "settings/testing/TestConfigItem.h"

#include <array>
#include <string_view>

#include "hlengine/DomElement.h"
#include "htmlui/elements/ValueText.h"

namespace settings::testing {
namespace {

constexpr DWORD kSettingCapacity = 2048;
constexpr std::u16string_view kSettingScheme = u"zemrocfg://";

}  // namespace

TestConfigItem::TestConfigItem(IZemroCore& core, const TestConfigFailures& failures, Kind kind,
                               std::u16string_view path)
    : ZmCfg_Item(nullptr),
      core_(core),
      failures_(failures),
      kind_(kind),
      url_(std::u16string(kSettingScheme) + std::u16string(path)) {}

// The value is taken from any adapter, but kind and address only from another TestConfigItem. A
// null source changes nothing.
void TestConfigItem::Copy(const ZmCfg_Item* other) {
  if (other == nullptr) {
    return;
  }
  SetValue(other->Value());
  if (const auto* sameKind = dynamic_cast<const TestConfigItem*>(other)) {
    kind_ = sameKind->kind_;
    url_ = sameKind->url_;
  }
}

// The constructor always puts the scheme in front, so cutting it off gives back the path.
std::u16string TestConfigItem::GetKey() const { return url_.substr(kSettingScheme.size()); }

DWORD TestConfigItem::ReadWidget(HELEMENT element) {
  if (const DWORD status = failures_.StatusOf(ConfigOperation::ReadWidget)) {
    return status;
  }
  SetValue(json::value(htmlui::ValueText(htmlayout::dom::element(element).get_value().raw())));
  return 0;
}

DWORD TestConfigItem::WriteWidget(HELEMENT element) {
  if (const DWORD status = failures_.StatusOf(ConfigOperation::WriteWidget)) {
    return status;
  }
  htmlayout::dom::element widget(element);
  const std::u16string text = Value().get_string();
  // Only the exact text "1" checks the box; any other text, even "true", leaves it unchecked.
  widget.set_value(kind_ == Kind::Check ? json::value(text == u"1") : json::value(std::u16string_view(text)));
  return 0;
}

DWORD TestConfigItem::Save() {
  if (const DWORD status = failures_.StatusOf(ConfigOperation::Save)) {
    return status;
  }
  return core_.SetPropertyString(url_.c_str(), Value().get_string().c_str());
}

DWORD TestConfigItem::Load() {
  if (const DWORD status = failures_.StatusOf(ConfigOperation::Load)) {
    return status;
  }
  std::array<char16_t, kSettingCapacity> text{};
  const DWORD status = core_.GetPropertyString(url_.c_str(), text.data(), kSettingCapacity);
  // A failed read keeps the value the adapter already had.
  if (status == 0) {
    SetValue(json::value(std::u16string_view(text.data())));
  }
  return status;
}

}  // namespace settings::testing
