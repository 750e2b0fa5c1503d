#pragma once

// The outcome of the engine's last home-network scan as the page shows it: whether the online content (the
// remote-content page) or the offline content goes up, and the router's administration address for the offline
// content's fix line. The engine hands out JSON text; what is missing, of another type or not JSON at all reads
// as online content without an address, and an address the shell may not open counts as none.

#include <span>
#include <string>

#include "crt/WinTypes.h"

class IZemroCore;

struct HomeNetworkResults {
  bool showOnline = true;
  std::u16string routerAdminUrl;
};

HomeNetworkResults ParseHomeNetworkResults(std::span<const BYTE> json);
// The engine's results; the defaults when it keeps none or cannot hand them out.
HomeNetworkResults ReadHomeNetworkResults(IZemroCore& core);
