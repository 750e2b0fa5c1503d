#pragma once

// The VPN's connection words: start_tunnelix[:<server id>] (without an id, the stored preferred server; an id is
// stored as the preferred one) and stop_tunnelix. Each does nothing without the engine.

#include "htmlui/ZmAppContext.h"

ZmAppCommandTable TunnelixCommands();
