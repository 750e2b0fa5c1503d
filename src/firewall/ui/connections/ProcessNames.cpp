/*
 * Asks the firewall for application paths and falls back step by step until there is some text to
 * show.
 */
#include "firewall/ui/connections/ProcessNames.h"

#include <functional>

#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "engine/interfaces/IZemroFirewall.h"

namespace zfw_connection_list {
namespace {

// The firewall's two calls: the length first, then the text into a buffer of that length.
std::u16string TwoCallName(const std::function<DWORD(LPWSTR, DWORD*)>& call) {
  DWORD length = 0;
  // With no buffer, the expected answer is the error for a buffer too small, with the needed
  // length filled in; any other answer means there is no name.
  if (call(nullptr, &length) != ERROR_INSUFFICIENT_BUFFER || length == 0) {
    return {};
  }
  std::u16string name(length, u'\0');
  if (call(name.data(), &length) != ERROR_SUCCESS) {
    return {};
  }
  // The buffer may be longer than the text, so the name is cut at its first null character.
  name.resize(std::char_traits<char16_t>::length(name.c_str()));
  return name;
}

}  // namespace

std::u16string ProcessNameOfId(IZemroFirewall& firewall, DWORD processId) {
  return TwoCallName([&](LPWSTR buffer, DWORD* length) { return firewall.GetProcessName(processId, buffer, length); });
}

std::u16string ApplicationPathOf(IZemroFirewall* firewall, const ZfwConnection& connection) {
  std::u16string path;
  if (firewall != nullptr) {
    path = TwoCallName(
        [&](LPWSTR buffer, DWORD* length) { return firewall->GetConnectionProcessName(&connection, buffer, length); });
    // A failed call and an empty name look alike here, and both lead to the process's name.
    if (path.empty()) {
      path = ProcessNameOfId(*firewall, connection.processId);
    }
  }
  return path.empty() ? crt::FormatW(u"Unknown:%d", connection.processId) : path;
}

}  // namespace zfw_connection_list
