/*
 * Reads through a zero-filled buffer whose first null ends the text; any result but ERROR_SUCCESS
 * gives an empty text.
 */
#include "remotecontent/CommonSettingText.h"

#include <vector>

#include "crt/ErrorCodes.h"
#include "suite/settings/Settings.h"

namespace {

constexpr DWORD kProductStore = 2;

}  // namespace

std::u16string ReadCommonSettingText(LPCWSTR key, DWORD length) {
  std::vector<char16_t> buffer(length, u'\0');
  if (kdw::settings::GetProperty(kProductStore, u"Common", key, u"", buffer.data(), length) != ERROR_SUCCESS) {
    return {};
  }
  return buffer.data();
}
