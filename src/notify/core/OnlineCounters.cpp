/*
 * Reads and raises display counts through the engine's integer settings. The settings address is
 * the section followed by the name as it stands, so the name check comes before each engine call.
 */
#include "notify/core/OnlineCounters.h"

#include <algorithm>
#include <string>

#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"

namespace {

constexpr size_t kLongestCounterName = 64;

bool IsNameCharacter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-' ||
         c == u'.';
}

std::u16string CounterUrl(std::u16string_view name) {
  return std::u16string(settings_keys::kOnlineCountersSection) + std::u16string(name);
}

// Tested left to right: without a core or a valid name the engine is not called. Use `value` only
// after true.
bool ReadCounter(IZemroCore* core, std::u16string_view name, int32_t& value) {
  return core != nullptr && IsOnlineCounterName(name) &&
         core->GetPropertyInt(CounterUrl(name).c_str(), &value) == ERROR_SUCCESS;
}

}  // namespace

bool IsOnlineCounterName(std::u16string_view name) {
  // Dots pass the character test one by one, so a run needs its own search: "a.b" passes, "a..b"
  // does not.
  return !name.empty() && name.size() <= kLongestCounterName &&
         std::all_of(name.begin(), name.end(), IsNameCharacter) && name.find(u"..") == std::u16string_view::npos;
}

bool IsOnlineCounterBelow(IZemroCore* core, std::u16string_view name, int32_t limit) {
  int32_t value = 0;
  // An unreadable counter passes even a limit of 0; a stored 3 passes limit 4 but not limit 3.
  return !ReadCounter(core, name, value) || value < limit;
}

void IncrementOnlineCounter(IZemroCore* core, std::u16string_view name) {
  if (core == nullptr || !IsOnlineCounterName(name)) {
    return;
  }
  int32_t value = 0;
  if (!ReadCounter(core, name, value)) {
    value = 0;
  }
  core->SetPropertyInt(CounterUrl(name).c_str(), value + 1);
}
