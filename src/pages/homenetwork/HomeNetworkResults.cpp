/*
 * Turns the engine's scan result bytes into a HomeNetworkResults value. Reading borrows a buffer
 * from the core, parses it and gives it back; parsing starts from the struct's defaults, and a
 * member that fails its type check ends at its default.
 */
#include "pages/homenetwork/HomeNetworkResults.h"

#include <optional>
#include <string>
#include <string_view>

#include <json/json.h>

#include "crt/Utf.h"
#include "engine/interfaces/IZemroCore.h"
#include "outsidejson/OutsideJson.h"
#include "suite/log/LogModule.h"
#include "utilities/WebAddress.h"

namespace {

constexpr DWORD kWarningLevel = 3;

std::u16string RouterAdminUrl(const Json::Value& root) {
  const Json::Value& member = root["router_admin_url"];
  if (!member.isString()) {
    return {};
  }
  std::u16string url = crt::Utf8ToUtf16(member.asString());
  // An empty address skips the check, so results that simply name no router log no warning.
  if (!url.empty() && !IsWebAddress(url)) {
    logDebugA(kWarningLevel, "Home network: the router address of the scan results is not a web address, not offered");
    url.clear();
  }
  return url;
}

}  // namespace

HomeNetworkResults ParseHomeNetworkResults(std::span<const BYTE> json) {
  HomeNetworkResults results;
  const std::optional<Json::Value> parsed =
      outsidejson::ParseOutsideJson(std::string_view(reinterpret_cast<const char*>(json.data()), json.size()));
  if (!parsed || !parsed->isObject()) {
    return results;
  }
  const Json::Value& root = *parsed;
  if (const Json::Value& online = root["show_online"]; online.isBool()) {
    results.showOnline = online.asBool();
  }
  results.routerAdminUrl = RouterAdminUrl(root);
  return results;
}

HomeNetworkResults ReadHomeNetworkResults(IZemroCore& core) {
  BYTE* buffer = nullptr;
  DWORD size = 0;
  if (core.GetHomeNetworkScanResults(&buffer, &size) != 0 || buffer == nullptr) {
    return {};
  }
  const HomeNetworkResults results = ParseHomeNetworkResults(std::span<const BYTE>(buffer, size));
  // The parsed results own their text, so the buffer can go back to the core here; nothing may
  // keep a view into it.
  core.FreeBuffer(buffer);
  return results;
}
