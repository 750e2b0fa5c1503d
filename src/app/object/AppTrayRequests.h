#pragma once

// The running application's side of the tray window's popup and dialog requests: popups go to the
// application's popup manager, dialogs are made by kind and run here on the tray's thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "crt/WinTypes.h"
#include "notify/TrayRequestHost.h"

class Zm5_App;

class AppTrayRequests final : public TrayRequestHost {
 public:
  explicit AppTrayRequests(Zm5_App& app) : app_(app) {}

  void ShowOrQueuePopup(const ZmPopupParams& request) override;
  void TrackEvent(int32_t kind, const std::u16string& category, const std::u16string& action,
                  const std::u16string& label) override;
  // Kinds 3 and 19 have toasters of their own still to come: until then they show as child-frame popups.
  std::shared_ptr<ZmToasterFactory> RemoteToasterFactory(int32_t remoteKind) override;
  LRESULT RunRequestedDialog(const TrayDialogRequest& request) override;
  void RunCountDownDialog(const std::u16string& html, int32_t dialogId, int32_t countDownButton,
                          int32_t countDownSeconds) override;
  void RunBrowserCleanupSettings(const std::function<void(HWND)>& opened) override;
  LRESULT ShowRequestedMessageBox(const MessageBoxRequest& request) override;

 private:
  Zm5_App& app_;
};
