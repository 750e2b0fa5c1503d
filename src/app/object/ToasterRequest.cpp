#include "app/object/ToasterRequest.h"

#include <string_view>

#include "app/object/NotificationHost.h"
#include "app/runtime/CheckedFormat.h"
#include "htmlui/elements/HtmlEscape.h"
#include "notify/ZmPopupMessageParams.h"
#include "utilities/LinguisticCase.h"
#include "win32/MessageQueue.h"

std::u16string PoolToasterBody(NotificationHost& host, LPCWSTR elementId, std::span<const crt::FormatArg> values) {
  std::u16string format;
  if (!host.PoolElementHtml(elementId, format)) {
    return {};
  }
  return FormatChecked(format, values);
}

std::u16string EscapedForMarkup(LPCWSTR text) {
  return text != nullptr ? HtmlEscape(std::u16string_view(text)) : std::u16string();
}

ZmPopupMessageParams MakeToasterRequest(const ToasterRecipe& recipe) {
  std::u16string title = recipe.title;
  if (recipe.upperCaseTitle) {
    MakeUpperLinguistic(title);
  }
  return ZmPopupMessageParams(recipe.body.c_str(), title.c_str(), recipe.messageType, recipe.buttonFlags,
                              CString(recipe.initParam), kToasterLifeOfType, recipe.templateName.c_str(), u"", 0,
                              nullptr, recipe.factory);
}

LRESULT SendToasterRequest(NotificationHost& host, const ToasterRecipe& recipe) {
  const HWND tray = host.TrayWindow();
  if (tray == nullptr) {
    return 0;
  }
  const ZmPopupMessageParams request = MakeToasterRequest(recipe);
  const LRESULT answer = SendMessageW(tray, WM_ZM_SHOW_POPUP_MESSAGE, 0, reinterpret_cast<LPARAM>(&request));
  if (!recipe.trackingLabel.empty()) {
    host.TrackPopup(recipe.trackingLabel.c_str());
  }
  return answer;
}
