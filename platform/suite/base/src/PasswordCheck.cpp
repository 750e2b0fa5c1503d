/*
 * Compares a password with the settings password held in the store file on drive C; a null
 * password fails before any store object is made.
 */
#include "suite/base/PasswordCheck.h"

#include "machine/Prefix.h"
#include "suite/settings/Settings.h"
#include "suite/settings/SettingsPassword.h"
#include "suite/settings/StoreFile.h"

BOOL basResPwdCheck(LPCWSTR password) {
  if (password == nullptr) {
    return FALSE;
  }
  suite::settings::StoreFile store(machine::DriveFolder('C') / suite::settings::kStoreFileInDrive);
  return suite::settings::MatchesSettingsPassword(store, password) ? TRUE : FALSE;
}
