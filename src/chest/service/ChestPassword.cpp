#include "chest/service/ChestPassword.h"

#include "suite/settings/Settings.h"

namespace {

bool IsPasswordCheckOff() {
  int32_t check = 1;
  return kdw::settings::GetProperty(0, u"Chest", u"CheckPassword", 1, &check) == ERROR_SUCCESS && check == 0;
}

}  // namespace

bool chestCheckPassword(const ChestCallerContext* caller, LPCWSTR /*password*/) {
  if (caller == nullptr) {
    return false;
  }
  return caller->local == 1 || IsPasswordCheckOff();
}
