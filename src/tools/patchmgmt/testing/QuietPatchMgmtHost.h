/*
 * Answers the page's questions with fixed values: no rights, no texts, no open popups, and actions
 * that do nothing. Because HasUpdateRights() is false, the page's toaster gate stays closed and
 * its popup timer sends no request.
 */
#pragma once

// A software updater's page host for tests that only need the page to run: the application it asks is offline.

#include <functional>
#include <memory>
#include <string>

#include "app/base/testing/OfflineContext.h"
#include "app/base/testing/OfflineServices.h"
#include "htmlui/ProgramIcons.h"
#include "tools/patchmgmt/ZmBehav_PagePatchMgmt.h"

namespace patchmgmttest {

// The software updater's page asks nothing of the application here.
class QuietPatchMgmtHost final : public patchmgmt::PatchMgmtActions, public patchmgmt::PatchMgmtHost {
 public:
  // Bases are initialised before members, so PatchMgmtHost may bind context_, services_ and icons_
  // here but must not use them yet.
  QuietPatchMgmtHost() : PatchMgmtHost{{context_, services_, icons_, *this}, *this} {}
  // A copy's base would still refer to the members of the original.
  QuietPatchMgmtHost(const QuietPatchMgmtHost&) = delete;
  QuietPatchMgmtHost& operator=(const QuietPatchMgmtHost&) = delete;

  void StartReconnectTimer(UINT) override {}
  bool HasUpdateRights() override { return false; }
  // 0 is none of the Win32 button ids (IDOK is 1), so no answer counts as chosen.
  int ShowMessage(UINT, UINT) override { return 0; }
  bool PoolHtml(const char16_t*, std::string&) override { return false; }
  bool IsAutoUpdateOn() override { return false; }
  bool ShouldShowChromeOffer() override { return false; }
  std::u16string LoadText(UINT) override { return {}; }
  bool IsPasswordProtected(UINT) override { return false; }
  bool AskSettingsPassword(UINT) override { return false; }
  // The callback is dropped, so it never runs through this host.
  void AddPopupTimerCallback(std::function<void()>) override {}
  std::shared_ptr<ZmToasterFactory> PopupWithChildFrameFactory() override { return nullptr; }
  bool IsPopupOpen(int32_t) override { return false; }
  void ShowToaster(ZmPopupMessageParams&) override {}
  void TrackEvent(int32_t, const std::u16string&, const std::u16string&, const std::u16string&) override {}

 private:
  class NoIcons final : public ProgramIcons {
   public:
    HICON ForSize(WPARAM) const override { return nullptr; }
  };

  apptest::OfflineContext context_;
  apptest::OfflineServices services_;
  NoIcons icons_;
};

}  // namespace patchmgmttest
