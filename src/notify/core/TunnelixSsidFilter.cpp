/*
 * Keeps a list of network names in one text setting, read through the settings library and written
 * through the engine. Add and Remove read the whole list, change it in memory and write it all
 * back. Both stop before writing when the reader reports a list too long to take whole, which is
 * why the reader tells that case apart from an empty list.
 */
#include "notify/core/TunnelixSsidFilter.h"

#include <algorithm>
#include <array>

#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "suite/settings/Settings.h"

namespace {

// Counts the terminating null, so the longest list that can be read has 4095 characters.
constexpr DWORD kListCharacters = 4096;
constexpr char16_t kSeparator = u'$';

std::vector<std::u16string> SplitList(std::u16string_view list) {
  std::vector<std::u16string> names;
  size_t start = 0;
  // For "a$$b" the pieces are "a", an empty one that is skipped, and "b".
  while (start < list.size()) {
    // Without a further separator find gives npos; min turns that into the list's end, so an
    // unterminated last name is kept.
    const size_t end = std::min(list.find(kSeparator, start), list.size());
    if (end > start) {
      names.emplace_back(list.substr(start, end - start));
    }
    start = end + 1;
  }
  return names;
}

// A name holding "$" would come back from SplitList as two names.
bool CanBeListed(std::u16string_view networkName) {
  return !networkName.empty() && networkName.find(kSeparator) == std::u16string_view::npos;
}

}  // namespace

std::optional<std::vector<std::u16string>> ReadTunnelixToasterExcludedSsids() {
  std::array<WCHAR, kListCharacters> buffer{};
  const DWORD status =
      kdw::settings::GetProperty(settings_keys::kTunnelixToasterExcludedSsids, buffer.data(), kListCharacters);
  if (status == ERROR_INSUFFICIENT_BUFFER) {
    return std::nullopt;
  }
  if (status != ERROR_SUCCESS) {
    return std::vector<std::u16string>{};
  }
  return SplitList(buffer.data());
}

bool IsSsidExcludedFromTunnelixToasters(std::u16string_view networkName) {
  const std::optional<std::vector<std::u16string>> names = ReadTunnelixToasterExcludedSsids();
  return names && std::find(names->begin(), names->end(), networkName) != names->end();
}

DWORD WriteTunnelixToasterExcludedSsids(IZemroCore& core, const std::vector<std::u16string>& names) {
  std::u16string list;
  for (const std::u16string& name : names) {
    list += name;
    list += kSeparator;
  }
  // At 4096 characters no room is left for the null in the reader's buffer; 4095 still fits.
  if (list.size() >= kListCharacters) {
    return ERROR_INSUFFICIENT_BUFFER;
  }
  return core.SetPropertyString(settings_keys::kTunnelixToasterExcludedSsids, list.c_str());
}

bool AddSsidToTunnelixToasterExclusions(IZemroCore& core, std::u16string_view networkName) {
  if (!CanBeListed(networkName)) {
    return false;
  }
  std::optional<std::vector<std::u16string>> names = ReadTunnelixToasterExcludedSsids();
  // A name already listed also answers false, since nothing is written.
  if (!names || std::find(names->begin(), names->end(), networkName) != names->end()) {
    return false;
  }
  names->emplace_back(networkName);
  return WriteTunnelixToasterExcludedSsids(core, *names) == ERROR_SUCCESS;
}

bool RemoveSsidFromTunnelixToasterExclusions(IZemroCore& core, std::u16string_view networkName) {
  if (!CanBeListed(networkName)) {
    return false;
  }
  std::optional<std::vector<std::u16string>> names = ReadTunnelixToasterExcludedSsids();
  if (!names) {
    return false;
  }
  const auto found = std::find(names->begin(), names->end(), networkName);
  if (found == names->end()) {
    return false;
  }
  // Removing the only name writes an empty text, which reads back as an empty list.
  names->erase(found);
  return WriteTunnelixToasterExcludedSsids(core, *names) == ERROR_SUCCESS;
}
