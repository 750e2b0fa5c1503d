/*
 * Fills the language combo with the options the engine flags as installed and selects one of them.
 * The current language is worked out first, then the old options are cleared and new ones built
 * from a fresh fetch into the shared list, and last the selection is set by looking for the option
 * with the current id.
 */
#include "settings/languages/LanguageCombo.h"

#include <optional>
#include <string>

#include "crt/Format.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "engine/interfaces/UiLanguageSetting.h"
#include "hlengine/DomElement.h"
#include "settings/languages/LanguageList.h"

namespace settings {

namespace {

// The page's choice wins over the stored setting, which counts only when there is no current
// option or its value is no decimal id. The answer 0 means that no language is known.
int32_t CurrentLanguage(const htmlayout::dom::element& combo, IZemroCore* core) {
  const htmlayout::dom::element current = combo.find_first(u"option:current");
  if (current.is_valid()) {
    if (const std::optional<WORD> id = LanguageIdOf(current.get_attribute("value"))) {
      return *id;
    }
  }
  return core != nullptr ? static_cast<int32_t>(GetUILanguage(*core).value_or(0)) : 0;
}

// The id of the last option appended; none when the engine lists no installed language.
std::optional<int32_t> AppendInstalled(htmlayout::dom::element container, IZemroCore* core, LanguageList& list) {
  std::optional<int32_t> last;
  if (core == nullptr || !list.Fetch(*core)) {
    return last;
  }
  for (const LanguageRecord& record : list.Records()) {
    if (!record.flagged) {
      continue;
    }
    htmlayout::dom::element option = htmlayout::dom::element::create("option", record.name.c_str());
    container.append(option);
    option.set_attribute("value", crt::FormatW(u"%d", record.id).c_str());
    last = record.id;
  }
  return last;
}

}  // namespace

void FillLanguageCombo(HELEMENT element, IZemroCore* core, LanguageList& list) {
  htmlayout::dom::element combo = htmlayout::dom::element(element).find_first(u"#language_combo");
  if (!combo.is_valid()) {
    return;
  }
  // This has to come before the options are cleared, as the current option it looks for is gone
  // afterwards.
  const int32_t current = CurrentLanguage(combo, core);
  // Without a popup the options are the combo's own, and a refill must not list them twice.
  const htmlayout::dom::element popup = combo.find_first(u"popup");
  htmlayout::dom::element container = popup.is_valid() ? popup : combo;
  container.set_text(u"");
  const std::optional<int32_t> last = AppendInstalled(container, core, list);
  // The options carry their ids in the same decimal form, so 1031 is found as
  // option[value="1031"].
  htmlayout::dom::element selected = combo.find_first(crt::FormatW(u"option[value=\"%d\"]", current).c_str());
  if (selected.is_valid()) {
    combo.set_value(json::value(current));
    selected.set_state(STATE_CURRENT);
  } else if (last.has_value()) {
    combo.set_value(json::value(*last));
    // The engine pointer is not null here: an id was appended only if the list could be fetched
    // from it.
    core->SetPropertyInt(settings_keys::kUiLanguage, *last);
  }
  combo.update(true);
}

}  // namespace settings
