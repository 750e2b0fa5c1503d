/*
 * Reads a provider's state once, converts it to counters and object texts, and writes these into
 * the page. The state is queried before any element is touched, so a failure can't leave the view
 * half updated. The three elements are looked up separately, and a missing one doesn't hold back
 * the others.
 */
#include "pages/statistics/ProviderActivityView.h"

#include <string>

#include "crt/Format.h"
#include "engine/interfaces/ProviderActivity.h"

namespace {

void ShowObject(const htmlayout::dom::element& root, const char* selector, const std::u16string& text) {
  htmlayout::dom::element shown = root.find_first(selector);
  if (!shown.is_valid()) {
    return;
  }
  htmlayout::dom::element parent = shown.parent();
  // Returns before set_text, so the old text stays visible under the disabled parent.
  if (text.empty()) {
    parent.set_state(STATE_DISABLED, 0);
    return;
  }
  parent.set_state(0, STATE_DISABLED);
  shown.set_text(text.c_str(), text.size());
}

}  // namespace

void ShowProviderActivity(const htmlayout::dom::element& root, IZemroProvider* provider) {
  ProviderStateRecord record{};
  if (provider == nullptr || provider->GetState(&record) != 0) {
    return;
  }
  const ProviderActivity activity = ReadProviderActivity(record);
  if (htmlayout::dom::element count = root.find_first("#count"); count.is_valid()) {
    const std::u16string text =
        crt::FormatW(u"%d / %d", static_cast<int>(activity.firstCounter), static_cast<int>(activity.secondCounter));
    count.set_text(text.c_str(), text.size());
  }
  ShowObject(root, "#last_scanned", activity.lastScanned);
  ShowObject(root, "#last_infected", activity.lastInfected);
}
