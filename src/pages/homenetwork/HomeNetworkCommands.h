#pragma once

// The home-network words of the pages: hns_start_scan[(flags=<checks>)] (every check when absent),
// hns_stop_scan and hns_set_network(type=<network type>). Each does nothing without the engine.

#include "htmlui/ZmAppContext.h"

ZmAppCommandTable HomeNetworkCommands();
