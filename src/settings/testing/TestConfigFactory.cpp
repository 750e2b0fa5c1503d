/*
 * Turns a binding such as "check:zemro5/Common/Key" into an adapter of the matching kind for the
 * path after the colon. Each adapter refers to this factory's failures and core, so both must
 * outlive it.
 */
#include "settings/testing/TestConfigFactory.h"

#include <string_view>

#include "hlengine/DomElement.h"
#include "settings/testing/TestConfigItem.h"

namespace settings::testing {
namespace {

std::u16string TextOrDash(LPCWSTR text) { return text != nullptr ? std::u16string(text) : std::u16string(u"-"); }

}  // namespace

std::unique_ptr<ZmCfg_Item> TestConfigFactory::Create(HELEMENT element, const VALUE*, LPCWSTR context,
                                                      LPCWSTR definition) {
  // A given definition wins over the element's RW attribute. The attempt is recorded before the
  // checks below, so refused bindings show up in creations too.
  const char16_t* binding = definition != nullptr ? definition : htmlayout::dom::element(element).get_attribute("RW");
  creations.push_back(TextOrDash(binding) + u" | " + TextOrDash(context));
  if (binding == nullptr) {
    return nullptr;
  }
  const std::u16string_view text(binding);
  // Without a colon the whole text is the type word and the path is empty.
  const size_t colon = text.find(u':');
  const std::u16string_view type = text.substr(0, colon);
  const std::u16string_view path = colon == std::u16string_view::npos ? std::u16string_view() : text.substr(colon + 1);
  if (type == u"check") {
    return std::make_unique<TestConfigItem>(core_, failures, TestConfigItem::Kind::Check, path);
  }
  if (type == u"text") {
    return std::make_unique<TestConfigItem>(core_, failures, TestConfigItem::Kind::Text, path);
  }
  return nullptr;
}

}  // namespace settings::testing
