#pragma once

// A toaster that tells a waiting thread how it ended: its close callback runs whenever it closes, its exclusion
// callback when the user asks for an exclusion.

#include <functional>
#include <memory>

#include "notify/core/ZmToasterFactory.h"
#include "notify/toasters/ZmHtm_Popup.h"

class ZmBlockingToasterPopup : public ZmHtm_Popup {
 public:
  using Callback = std::function<void()>;

  ZmBlockingToasterPopup(Callback onClose, Callback onExclusion);

  void Close() override;
  void StartClose(bool animate, UINT holdTime) override;
  bool HandleHtmlCommand(ZmHtm_Command& command) override;

 private:
  Callback onClose_;
  Callback onExclusion_;
};

class ZmBlockingToasterPopupFactory : public ZmToasterFactory {
 public:
  ZmBlockingToasterPopupFactory(ZmBlockingToasterPopup::Callback onClose, ZmBlockingToasterPopup::Callback onExclusion)
      : onClose_(std::move(onClose)), onExclusion_(std::move(onExclusion)) {}

  std::unique_ptr<ZmToaster> Create() override;

 private:
  ZmBlockingToasterPopup::Callback onClose_;
  ZmBlockingToasterPopup::Callback onExclusion_;
};

std::shared_ptr<ZmToasterFactory> MakeBlockingToasterFactory(ZmBlockingToasterPopup::Callback onClose,
                                                             ZmBlockingToasterPopup::Callback onExclusion);
