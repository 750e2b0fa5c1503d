/*
 * Sets up the program's tray icons at start-up. The main tray window comes first, because the
 * sequencer and the Flash version query both use it. The Tunnelix icon follows only if its
 * component is installed, and is shown only if the engine's status record and the user's setting
 * allow it.
 */
#include <cstring>

#include "app/base/runtime/ProductState.h"
#include "app/flash/FlashPlayerVersion.h"
#include "app/object/AppCommandHosts.h"
#include "app/object/AppIpmRequestSource.h"
#include "app/object/Zm5_App.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "engine/interfaces/TunnelixRecords.h"
#include "gdi/Images.h"
#include "mfc/AfxResources.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/PurgeDeadTrayIcons.h"
#include "notify/core/TunnelixTray.h"
#include "win32/MessageQueue.h"

namespace {

constexpr WORD kTrayIconResource = 145;
constexpr WORD kTunnelixIconResource = 200;

HICON LoadCurrentModuleIcon(WORD id) { return LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id)); }

}  // namespace

void Zm5_App::CreateTrayIcons(CWnd* owner, bool firstStart, const std::u16string& balloonTitle,
                              const std::u16string& balloonText) {
  PurgeDeadTrayIcons();
  const std::u16string none;
  // The balloon texts count only at the first start; later starts pass empty texts and a false
  // flag.
  systemTray_->Create(owner, LoadCurrentModuleIcon(kTrayIconResource), u"", firstStart ? balloonTitle : none,
                      firstStart ? balloonText : none, firstStart);
  // Brace sequences go on through the tray window, which lives from start-up to exit.
  SetSequencerWindow(systemTray_->GetSafeHwnd());
  // Remote-content requests name the player's version; its hidden control needs a window of this thread.
  ipmRequests_->SetFlashPlayerVersion(GetFlashPlayerVersion(systemTray_.get()));
  // The engine must be available by now, since the reference is used without a test.
  IZemroCore& core = *Core();
  if (!productState_->IsComponentInstalled(core, u"zis_cmp_tunnelix", nullptr)) {
    return;
  }
  tunnelixTray_->Create(owner, LoadCurrentModuleIcon(kTunnelixIconResource));
  BYTE status[kTunnelixStatusRecordSize] = {};
  // Zero is success. On a failure the Tunnelix tray has been created, but its icon is not shown.
  if (core.GetTunnelixStatus(status, sizeof status) != 0) {
    return;
  }
  DWORD word = 0;
  // The record is a plain byte array, so the word is copied out instead of read through a cast
  // pointer, which could be misaligned.
  std::memcpy(&word, status + kTunnelixWordOffset, sizeof word);
  int32_t showIcon = 1;
  // All three must hold for the icon to show: a zero word, a setting that could be read, and a
  // value of 1. The initial 1 does not stand in for a failed read.
  if (word != 0 || core.GetPropertyInt(settings_keys::kShowTunnelixIcon, &showIcon) != 0 || showIcon != 1) {
    return;
  }
  int32_t connection = 0;
  // The connection value sits at the very start of the record.
  std::memcpy(&connection, status, sizeof connection);
  commandHosts_->tunnelixIcon.Show(connection);
}
