/*
 * Keeps the state shared by all settings adapters: Init fills the binding from its text,
 * ReadWidget and WriteWidget move the value from and to the page element, and Copy carries the
 * state between adapters.
 */
#include "settings/interfaces/ZmCfg_Item.h"

#include "hlengine/DomElement.h"
#include "settings/interfaces/BindingDefinition.h"

namespace {

// The setting the element-less adapter stands for.
constexpr LPCWSTR kScanResultsSwitch = u"auto_open_scan_results";

}  // namespace

// The name holds no colon, so it becomes both type and path. The call is qualified because a
// derived Init cannot be reached during construction.
ZmCfg_Item::ZmCfg_Item() { ZmCfg_Item::Init(kScanResultsSwitch, nullptr, nullptr, nullptr); }

ZmCfg_Item::ZmCfg_Item(HELEMENT element) {
  const htmlayout::dom::element bound(element);
  if (!bound.is_valid()) {
    return;
  }
  if (const char16_t* definition = bound.get_attribute("RW")) {
    ZmCfg_Item::Init(definition, nullptr, nullptr, bound.get_attribute("RW_CONVERT"));
  }
}

void ZmCfg_Item::Init(LPCWSTR definition, const VALUE* initial, LPCWSTR context, LPCWSTR convert) {
  BindingDefinition parsed;
  if (definition == nullptr || !ParseBindingDefinition(definition, parsed)) {
    return;
  }
  type_ = parsed.type;
  path_ = parsed.path;
  context_ = context != nullptr ? context : u"";
  convert_ = convert != nullptr ? convert : u"";
  // Without an initial value the present one stays, whereas a null context or conversion name
  // empties its field.
  if (initial != nullptr) {
    value_ = json::value::from(*initial);
  }
}

void ZmCfg_Item::Copy(const ZmCfg_Item* other) {
  if (other == nullptr) {
    return;
  }
  value_ = other->value_;
  path_ = other->path_;
  context_ = other->context_;
  type_ = other->type_;
}

DWORD ZmCfg_Item::ReadWidget(HELEMENT element) {
  value_ = htmlayout::dom::element(element).get_value();
  return 0;
}

DWORD ZmCfg_Item::WriteWidget(HELEMENT element) {
  htmlayout::dom::element(element).set_value(value_);
  return 0;
}
