#pragma once

// The market page's remote-content element: the remote-content behaviour without timer events, so the content
// time-out never fires there and only content-ready events change its state.

#include "browser/behaviors/ZmBehav_RemoteContent.h"

class ZmBehav_PageMarket : public ZmBehav_RemoteContent {
 public:
  explicit ZmBehav_PageMarket(ZmAppContext& context);

  void attached(HELEMENT element) override;
};
