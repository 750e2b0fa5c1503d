/*
 * Looks a network name up by walking the setting's list piece by piece inside a stack buffer.
 */
#include "notify/TunnelixSsidFilter.h"

#include <algorithm>
#include <array>

#include "suite/settings/Settings.h"

namespace {

constexpr DWORD kListCharacters = 4096;
constexpr char16_t kSeparator = u'$';

}  // namespace

bool IsSsidExcludedFromTunnelixToasters(std::u16string_view networkName) {
  std::array<WCHAR, kListCharacters> buffer{};
  if (kdw::settings::GetProperty(kTunnelixToasterExcludedSsidsUrl, buffer.data(), kListCharacters) != 0) {
    return false;
  }
  const std::u16string_view list(buffer.data());
  if (list.empty()) {
    return false;
  }
  size_t start = 0;
  // The bound is inclusive so that the empty piece after a trailing separator is compared too:
  // "a$" yields "a" and then an empty name.
  while (start <= list.size()) {
    const size_t end = std::min(list.find(kSeparator, start), list.size());
    if (list.substr(start, end - start) == networkName) {
      return true;
    }
    start = end + 1;
  }
  return false;
}
