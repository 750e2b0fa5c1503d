/*
 * Fetches a text from the engine's core, converts it from UTF-8 to UTF-16 and stores it as the
 * call's one result. A missing host, a missing engine or an error status all end as an empty text,
 * so a page that expects a result gets a string either way.
 */
#include "browser/bridge/EngineResultFunctions.h"

#include <string>
#include <string_view>

#include "browser/bridge/JsBridgeHost.h"
#include "crt/Utf.h"
#include "htmlui/ZmAppContext.h"

namespace {

IZemroCore* EngineCore() {
  JsBridgeHost* host = GetJsBridgeHost();
  return host != nullptr ? host->Context().Core() : nullptr;
}

std::string HomeNetworkResults(IZemroCore& core) {
  BYTE* buffer = nullptr;
  DWORD size = 0;
  if (core.GetHomeNetworkScanResults(&buffer, &size) != 0 || buffer == nullptr) {
    return {};
  }
  // The bytes are copied by the given size, so they need no closing zero, and the copy must come
  // before FreeBuffer releases them.
  std::string bytes(reinterpret_cast<const char*>(buffer), size);
  core.FreeBuffer(buffer);
  return bytes;
}

std::string CleanUpResults(IZemroCore& core) {
  std::string text;
  if (core.GetSkipfastResults(text) != 0) {
    return {};
  }
  return text;
}

void SetOnlyResult(const CefRefPtr<CefListValue>& results, std::string_view utf8) {
  // Sizing the list to 1 also drops items it may have held beyond index 0.
  results->SetSize(1);
  results->SetString(0, CefString(crt::Utf8ToUtf16(utf8)));
}

}  // namespace

void JsGetHNSResults(const CefRefPtr<CefListValue>&, const CefRefPtr<CefListValue>& results, ZmChromiumWnd&) {
  IZemroCore* core = EngineCore();
  if (!results) {
    return;
  }
  SetOnlyResult(results, core != nullptr ? HomeNetworkResults(*core) : std::string());
}

void JsGetSkipfastResults(const CefRefPtr<CefListValue>&, const CefRefPtr<CefListValue>& results, ZmChromiumWnd&) {
  IZemroCore* core = EngineCore();
  if (!results) {
    return;
  }
  SetOnlyResult(results, core != nullptr ? CleanUpResults(*core) : std::string());
}
