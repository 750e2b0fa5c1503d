#pragma once

// The remote toaster that offers the browser's installation: when it closes with its box ticked, the
// application installs the browser.

#include <memory>

#include "notify/core/ZmToasterFactory.h"
#include "notify/toasters/ZmHtm_PopupWithChildFrame.h"

class ZmChromeInstalationPopup : public ZmHtm_PopupWithChildFrame {
 public:
  // A new factory at each call; the requests that hold it share it.
  static std::shared_ptr<ZmToasterFactory> GetFactory();

  void Close() override;
};
