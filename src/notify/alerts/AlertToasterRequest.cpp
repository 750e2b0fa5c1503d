/*
 * Builds the popup request for an alert from finished texts, with the lifetime fixed for all
 * alerts.
 */
#include "notify/alerts/AlertToasterRequest.h"

#include "crt/CaseFold.h"

ZmPopupMessageParams MakeAlertToaster(const std::u16string& body, const std::u16string& title, int32_t messageType,
                                      int32_t flags, const std::u16string& initParam, LPCWSTR templateId) {
  // The constructor receives plain pointers, so the converted title is held here until it returns.
  const std::u16string upperTitle = crt::AsciiToUpper(title);
  return ZmPopupMessageParams(body.c_str(), upperTitle.c_str(), messageType, flags, CString(initParam.c_str()),
                              kAlertToasterLifeTime, templateId, u"", 0, nullptr, nullptr);
}
