#pragma once

// The market page's remote-content element: the remote-content behaviour under the market page's name. It takes
// the content time-out too, so a store that never answers shows its offline face instead of waiting for ever.

#include "browser/behaviors/ZmBehav_RemoteContent.h"

class ZmBehav_PageMarket : public ZmBehav_RemoteContent {
 public:
  explicit ZmBehav_PageMarket(ZmAppContext& context);

  void attached(HELEMENT element) override;
};
