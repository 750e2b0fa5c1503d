/*
 * Lets a page read or write one engine setting by its property URL. Both calls take the core from
 * the current bridge host, check the arguments and the URL, and only then reach the engine. A
 * refused call just returns: a read leaves the result list as it was and a write changes nothing.
 * A secret setting reads as an empty text and is refused for writing.
 */
#include "browser/bridge/SettingFunctions.h"

#include <array>
#include <string>

#include "browser/bridge/BridgeArguments.h"
#include "browser/bridge/JsBridgeHost.h"
#include "browser/bridge/PageRequestChecks.h"
#include "htmlui/ZmAppContext.h"

namespace {

constexpr DWORD kSettingTextSize = 4000;

IZemroCore* EngineCore() {
  JsBridgeHost* host = GetJsBridgeHost();
  return host != nullptr ? host->Context().Core() : nullptr;
}

std::u16string ReadSetting(IZemroCore& core, const std::u16string& url) {
  // Checked before the engine is asked, so a secret's value never enters the buffer.
  if (IsSecretPropertyUrl(url)) {
    return {};
  }
  std::array<char16_t, kSettingTextSize> buffer{};
  if (core.GetPropertyString(url.c_str(), buffer.data(), kSettingTextSize) != 0) {
    return {};
  }
  // Ends a text that fills the whole buffer, because the return reads up to the first null; at
  // most 3999 units come back.
  buffer.back() = u'\0';
  return buffer.data();
}

}  // namespace

void JsGetProperty(const CefRefPtr<CefListValue>& arguments, const CefRefPtr<CefListValue>& results, ZmChromiumWnd&) {
  IZemroCore* core = EngineCore();
  const std::u16string url = TextArgument(arguments, 0);
  if (core == nullptr || ArgumentCount(arguments) < 1 || !IsAcceptedPropertyUrl(url)) {
    return;
  }
  const std::u16string text = ReadSetting(*core, url);
  if (results) {
    results->SetString(0, CefString(text));
  }
}

void JsSetProperty(const CefRefPtr<CefListValue>& arguments, const CefRefPtr<CefListValue>&, ZmChromiumWnd&) {
  IZemroCore* core = EngineCore();
  const std::u16string url = TextArgument(arguments, 0);
  const std::u16string value = TextArgument(arguments, 1);
  if (core == nullptr || ArgumentCount(arguments) < 2 || !IsAcceptedPropertyUrl(url) || IsSecretPropertyUrl(url) ||
      !IsAcceptedPropertyValue(value)) {
    return;
  }
  core->SetPropertyString(url.c_str(), value.c_str());
}
