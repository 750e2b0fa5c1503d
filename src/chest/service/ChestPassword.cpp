/*
 * Decides whether a caller may pass the chest's password test. The conditions are tried from the
 * cheapest on: a local caller passes before any setting is read, and the password is decoded only
 * when the check is switched on.
 */
#include "chest/service/ChestPassword.h"

#include <new>
#include <string_view>
#include <vector>

#include <string.h>

#include "crt/ErrorCodes.h"
#include "suite/base/PasswordCheck.h"
#include "suite/base/StringEncoding.h"
#include "suite/settings/Settings.h"

namespace {

bool IsPasswordCheckOff() {
  int32_t check = 1;
  // Both parts must hold, so a setting that cannot be read leaves the check on.
  return kdw::settings::GetProperty(0, u"Chest", u"CheckPassword", 1, &check) == ERROR_SUCCESS && check == 0;
}

// The decoded password lives only in this buffer, which is wiped before its memory goes back.
class PlainPassword {
 public:
  explicit PlainPassword(size_t units) : text_(units) {}
  // explicit_bzero is not optimised away as a plain memset before a release may be. The vector
  // never grows after construction, so no earlier block is left holding the text.
  ~PlainPassword() { explicit_bzero(text_.data(), text_.size() * sizeof(char16_t)); }
  PlainPassword(const PlainPassword&) = delete;
  PlainPassword& operator=(const PlainPassword&) = delete;

  LPWSTR data() { return text_.data(); }
  DWORD size() const { return static_cast<DWORD>(text_.size()); }

 private:
  std::vector<char16_t> text_;
};

bool MatchesSettingsPassword(LPCWSTR encoded) {
  if (encoded == nullptr) {
    return false;
  }
  try {
    // One unit more than the encoded text, for the terminator: 12 units get a buffer of 13.
    PlainPassword password(std::u16string_view(encoded).size() + 1);
    return strDecode(encoded, password.data(), password.size()) == ERROR_SUCCESS &&
           basResPwdCheck(password.data()) != FALSE;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

bool chestCheckPassword(const ChestCallerContext* caller, LPCWSTR password) {
  if (caller == nullptr) {
    return false;
  }
  return caller->local == 1 || IsPasswordCheckOff() || MatchesSettingsPassword(password);
}
