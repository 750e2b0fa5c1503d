/*
 * Stamps the current time into settings that remote content names in its "update" attribute. On
 * attachment the list is split at semicolons, and each item is skipped, refused with a log line,
 * or written to the engine. IsStampableProperty makes that decision from the address text alone,
 * so it needs no engine and can be called without an instance.
 */
#include "browser/behaviors/ZmBehav_RCResponse.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "crt/Format.h"
#include "crt/TimeZone.h"
#include "crt/Utf.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/elements/StringSplitting.h"
#include "suite/log/LogModule.h"

namespace {

constexpr std::u16string_view kPropertyScheme = settings_keys::kScheme;
constexpr std::u16string_view kOwnStore = settings_keys::kProgramStore;
constexpr DWORD kLogLevel = 3;

bool IsPlainName(std::u16string_view name) {
  // The emptiness test is needed because all_of is true for an empty range; it refuses addresses
  // with a blank section or key.
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'.' ||
           c == u'-';
  });
}

// Downloaded text goes into the log on one line.
std::string OneLine(std::u16string_view text) {
  std::u16string shown(text);
  // Control characters, line breaks among them, become "?", so an item cannot start a log line of
  // its own.
  std::replace_if(
      shown.begin(), shown.end(), [](char16_t c) { return c < u' '; }, u'?');
  return crt::Utf16ToUtf8(shown);
}

// The seconds since 1970 as the home platform prints them: the low 32 bits, signed.
std::u16string NowText() { return crt::FormatW(u"%d", static_cast<int32_t>(static_cast<uint32_t>(_time64(nullptr)))); }

}  // namespace

ZmBehav_RCResponse::ZmBehav_RCResponse(ZmAppContext& context)
    : ZmBehav("ZmBehav_RCResponse", HANDLE_BEHAVIOR_EVENT), context_(context) {}

bool ZmBehav_RCResponse::IsStampableProperty(std::u16string_view url) {
  if (!url.starts_with(kOwnStore)) {
    return false;
  }
  const std::u16string_view path = url.substr(kOwnStore.size());
  // Splits at the first slash. After the store prefix, "ui/last_shown" gives two plain names and
  // passes; "ui" has no slash and fails, and "ui/a/b" fails because its key part "a/b" contains
  // one.
  const size_t slash = path.find(u'/');
  return slash != std::u16string_view::npos && IsPlainName(path.substr(0, slash)) &&
         IsPlainName(path.substr(slash + 1));
}

void ZmBehav_RCResponse::attached(HELEMENT element) {
  const htmlayout::dom::element response = htmlayout::dom::element(element).find_first(u"#response");
  const char16_t* update = response.is_valid() ? response.get_attribute("update") : nullptr;
  // Covers both a missing "response" element and one without the attribute.
  if (update == nullptr) {
    return;
  }
  std::vector<std::u16string> items;
  SplitStringQuoted(0, true, u";", update, items);
  IZemroCore* core = context_.Core();
  for (const std::u16string& item : items) {
    // Items that are not property addresses are passed over without a log line; only refused
    // property addresses are logged.
    if (!item.starts_with(kPropertyScheme)) {
      continue;
    }
    if (!IsStampableProperty(item)) {
      // The check comes before the engine test, so a refused address is logged even when no engine
      // is present.
      logDebugA(kLogLevel, "Remote content may not stamp the property %s", OneLine(item).c_str());
    } else if (core != nullptr) {
      core->SetPropertyString(item.c_str(), NowText().c_str());
    }
  }
}
