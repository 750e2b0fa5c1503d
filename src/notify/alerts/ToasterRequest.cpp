/*
 * Builds toaster requests from a recipe and hands them to the tray window, tracking the popup when
 * the recipe has a label. SendToasterRequest does the whole path; MakeToasterRequest alone serves
 * callers that add to the request before showing it.
 */
#include "notify/alerts/ToasterRequest.h"

#include <string_view>

#include "app/base/runtime/CheckedFormat.h"
#include "htmlui/elements/HtmlEscape.h"
#include "notify/alerts/AlertTray.h"
#include "notify/core/ZmPopupMessageParams.h"
#include "utilities/LinguisticCase.h"

std::u16string PoolToasterBody(AlertTray& tray, const char16_t* elementId, std::span<const crt::FormatArg> values) {
  const std::u16string format = tray.PoolText(elementId);
  // A missing element gives an empty format, which is answered as empty without reaching the
  // formatter.
  return format.empty() ? std::u16string() : FormatChecked(format, values);
}

std::u16string EscapedForMarkup(LPCWSTR text) {
  return text != nullptr ? HtmlEscape(std::u16string_view(text)) : std::u16string();
}

ZmPopupMessageParams MakeToasterRequest(const ToasterRecipe& recipe) {
  std::u16string title = recipe.title;
  if (recipe.upperCaseTitle) {
    MakeUpperLinguistic(title);
  }
  ZmPopupMessageParams request(recipe.body.c_str(), title.c_str(), recipe.messageType, recipe.buttonFlags,
                               CString(recipe.initParam), kToasterLifeOfType, recipe.templateName.c_str(), u"", 0,
                               nullptr, recipe.factory);
  request.showInSilentMode = recipe.showInSilentMode ? 1 : 0;
  return request;
}

LRESULT SendToasterRequest(AlertTray& tray, const ToasterRecipe& recipe) {
  if (!tray.TrayReady()) {
    return 0;
  }
  const LRESULT answer = tray.ShowToaster(MakeToasterRequest(recipe));
  if (!recipe.trackingLabel.empty()) {
    // Tracks whatever the tray answered, so a toaster that was only queued counts as well.
    TrackPopup(tray, recipe.trackingLabel.c_str());
  }
  return answer;
}
