#pragma once

// The remote toaster after a definitions update. It is a child-frame toaster; what it does with its content
// (its display counter and the placeholders of its addresses) comes with the update notifications.

#include <memory>

#include "notify/ZmToasterFactory.h"
#include "notify/toasters/ZmHtm_PopupWithChildFrame.h"

class ZmOnlinePopupVpsUpdated : public ZmHtm_PopupWithChildFrame {
 public:
  // A new factory at each call; the requests that hold it share it.
  static std::shared_ptr<ZmToasterFactory> GetFactory();
};
