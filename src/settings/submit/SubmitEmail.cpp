/*
 * Reads and stores the address for submission reports in the settings; reading falls back to the
 * mail sender when no address was stored or it could not be read.
 */
#include "settings/submit/SubmitEmail.h"

#include <vector>

#include "suite/settings/Settings.h"

namespace settings {
namespace {

constexpr DWORD kProductStore = 0;
constexpr DWORD kAddressCapacity = 100;

std::u16string Read(LPCWSTR section, LPCWSTR key) {
  std::vector<WCHAR> buffer(kAddressCapacity, u'\0');
  // A failed read counts as empty, so StoredSubmitEmail goes on to its second key.
  if (kdw::settings::GetProperty(kProductStore, section, key, u"", buffer.data(), kAddressCapacity) != 0) {
    return {};
  }
  return std::u16string(buffer.data());
}

}  // namespace

std::u16string StoredSubmitEmail() {
  std::u16string address = Read(u"UserInterface", u"SubmitFileDialogEmail");
  if (address.empty()) {
    address = Read(u"Communication", u"SMTPFrom");
  }
  return address;
}

void StoreSubmitEmail(const std::u16string& address) {
  kdw::settings::SetProperty(kProductStore, u"UserInterface", u"SubmitFileDialogEmail", address.c_str());
}

}  // namespace settings
