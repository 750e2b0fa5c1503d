/*
 * Keeps a check box and an integer property in step over the life of the element: the property is
 * read when the behaviour is attached and written when it is detached. Both ends work out the
 * address from "RW" again, so the attribute has to stay unchanged in between.
 */
#include "settings/behaviors/ZmBehav_PopupDataExchange.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmAppContext.h"
#include "settings/interfaces/BindingDefinition.h"

namespace {

// The property's address, when the element names one with at least type word and path.
std::optional<std::u16string> PropertyUrl(const htmlayout::dom::element& element) {
  const char16_t* definition = element.get_attribute("RW");
  if (definition == nullptr) {
    return std::nullopt;
  }
  const std::vector<std::u16string> fields = SplitBindingDefinition(definition);
  if (fields.size() < 2) {
    return std::nullopt;
  }
  return settings_keys::kScheme + fields[1];
}

}  // namespace

void ZmBehav_PopupDataExchange::attached(HELEMENT element) {
  htmlayout::dom::element box(element);
  IZemroCore* core = application_.Core();
  const std::optional<std::u16string> url = PropertyUrl(box);
  if (core == nullptr || !url) {
    return;
  }
  int32_t stored = 0;
  // A failed read counts as 0 and leaves the box clear.
  if (core->GetPropertyInt(url->c_str(), &stored) != 0) {
    stored = 0;
  }
  if (stored >= 1) {
    box.set_state(STATE_CHECKED, 0, false);
  } else {
    box.set_state(0, STATE_CHECKED, false);
  }
  box.update();
}

void ZmBehav_PopupDataExchange::detached(HELEMENT element) {
  const htmlayout::dom::element box(element);
  IZemroCore* core = application_.Core();
  const std::optional<std::u16string> url = PropertyUrl(box);
  if (core != nullptr && url && box.get_attribute("read_only") == nullptr) {
    // Only 0 or 1 is written: a stored 5 shows as checked and comes back as 1, a stored -1 shows
    // as clear and comes back as 0.
    core->SetPropertyInt(url->c_str(), box.get_state(STATE_CHECKED) ? 1 : 0);
  }
  ZmBehav::detached(element);
}
