/*
 * Fills a one-column list with the hashes cut out of the engine's exclusion text, and on saving
 * hands them one by one to the task library. Load fetches the whole text with a growing buffer,
 * splits it into entries and cuts each down to its hash.
 */
#include "settings/adapters/ZmCfg_HardenedModeProperty.h"

#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "settings/adapters/AdapterValues.h"
#include "settings/adapters/ZmCfg_Property.h"
#include "suite/task/ExcludedHashes.h"

namespace {

constexpr DWORD kFirstSize = 1024;
constexpr DWORD kLargestSize = 0x20000;

// The ";"-separated entries, a ";" inside double quotes not separating; the quotes go, empty entries too.
std::vector<std::u16string> Entries(std::u16string_view text) {
  std::vector<std::u16string> entries;
  std::u16string entry;
  bool quoted = false;
  for (const char16_t c : text) {
    // A quote only flips the state and is not copied: a;"b;c";;d gives the entries a, b;c and d.
    if (c == u'"') {
      quoted = !quoted;
    } else if (c == u';' && !quoted) {
      if (!entry.empty()) {
        entries.push_back(entry);
      }
      entry.clear();
    } else {
      entry.push_back(c);
    }
  }
  if (!entry.empty()) {
    entries.push_back(entry);
  }
  return entries;
}

// Without a "<" the search finds nothing and the whole entry is taken.
std::u16string HashOf(const std::u16string& entry) { return entry.substr(0, entry.find(u'<')); }

}  // namespace

std::u16string ZmCfg_HardenedModeProperty::GetKey() const { return u"RW_HARDENED_MODE_PROPERTY"; }

DWORD ZmCfg_HardenedModeProperty::Save() {
  for (const std::u16string& hash : GetCells()) {
    tskChangeExcludedHash(settings_keys::kExcludedHashes, hash.c_str(), 0, 0);
  }
  return ERROR_SUCCESS;
}

DWORD ZmCfg_HardenedModeProperty::Load() {
  IZemroCore* core = Application().Core();
  if (core == nullptr) {
    return kNoCoreInterface;
  }
  std::u16string buffer;
  // Starts as the retry status so that the first read happens.
  DWORD status = ERROR_INSUFFICIENT_BUFFER;
  // Doubles from 1024 to 131072, which makes at most eight reads.
  for (DWORD size = kFirstSize; status == ERROR_INSUFFICIENT_BUFFER && size <= kLargestSize; size *= 2) {
    try {
      buffer.assign(size, u'\0');
    } catch (const std::bad_alloc&) {
      return ERROR_NOT_ENOUGH_MEMORY;
    }
    status = core->GetPropertyString(settings_keys::kExcludedHashes, buffer.data(), size);
  }
  // c_str() ends the text at its first zero, so the unused rest of the buffer is not split.
  for (const std::u16string& entry : Entries(buffer.c_str())) {
    GetCells().push_back(HashOf(entry));
  }
  return status;
}
