/*
 * Asks the engine's UI extension a question for a page and blocks until the answer arrives or time
 * runs out. The page's names are checked, the event is created, the request goes to a worker, and
 * the setting is read only after the event is set.
 */
#include "browser/bridge/MobileAppFunctions.h"

#include <cstdint>
#include <string>

#include "browser/bridge/BridgeArguments.h"
#include "browser/bridge/JsBridgeHost.h"
#include "browser/bridge/PageRequestChecks.h"
#include "fs/Files.h"
#include "suite/settings/Settings.h"
#include "win32/Event.h"
#include "win32/UniqueHandle.h"
#include "win32/Waits.h"

namespace {

constexpr size_t kMobileAppArguments = 3;
constexpr char16_t kMobileAppCommand[] = u"can_install_mobile_app";

// The extension runs as another party; the event is made for the current user alone.
win32::UniqueHandle CreateAnswerEvent(const std::u16string& name) {
  SECURITY_ATTRIBUTES ownerOnly;
  ownerOnly.lpSecurityDescriptor = OwnerOnlySecurityDescriptor();
  return win32::UniqueHandle(CreateEventW(&ownerOnly, TRUE, FALSE, name.c_str()));
}

int32_t AskExtension(JsBridgeHost& host, const CefRefPtr<CefListValue>& arguments) {
  const std::u16string eventName = TextArgument(arguments, 1);
  const std::u16string answerUrl = TextArgument(arguments, 2);
  if (!IsAcceptedEventName(eventName) || !IsAcceptedPropertyUrl(answerUrl)) {
    return 0;
  }
  // Made before the request goes out, so an answer that comes before the wait begins is not lost.
  const win32::UniqueHandle answered = CreateAnswerEvent(eventName);
  if (!answered) {
    return 0;
  }
  // The two checked names cannot hold a tab, so the last two tabs in the request are the
  // separators.
  const std::u16string request = TextArgument(arguments, 0) + u'\t' + eventName + u'\t' + answerUrl;
  // When the request cannot be handed over, the wait is skipped, as it would only hold up the page
  // for the full time.
  if (host.RunUiExtensionCommandAsync(kMobileAppCommand, request) != 0 ||
      WaitForSingleObject(answered.get(), kMobileAppAnswerMilliseconds) != WAIT_OBJECT_0) {
    return 0;
  }
  // Gives 0 as the answer when the setting's read writes nothing.
  int32_t value = 0;
  kdw::settings::GetProperty(answerUrl.c_str(), &value);
  return value;
}

}  // namespace

void JsCanInstallMobileApp(const CefRefPtr<CefListValue>& arguments, const CefRefPtr<CefListValue>& results,
                           ZmChromiumWnd&) {
  JsBridgeHost* host = GetJsBridgeHost();
  const int32_t value =
      host != nullptr && ArgumentCount(arguments) == kMobileAppArguments ? AskExtension(*host, arguments) : 0;
  if (results) {
    results->SetInt(0, value);
  }
}
