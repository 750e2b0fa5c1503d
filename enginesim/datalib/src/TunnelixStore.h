#pragma once

// The VPN as the simulated engine keeps it in its state section: the fields of its status record and its list
// of locations ("<id>|<list text>|<name>" entries separated by ";"; a list never written is the engine's
// three built-in locations, an empty one offers none). A raised VPN notification that carries the engine's
// new state (the status record, the connection state) writes it to the store first, so the engine answers
// afterwards what it reported.

#include <string>

#include "engine/interfaces/TunnelixRecords.h"

namespace enginesim {

class SimulatedEngine;

inline constexpr const char* kStateTunnelixLocation = "TunnelixLocation";
inline constexpr const char* kStateTunnelixErrorKind = "TunnelixErrorKind";
inline constexpr const char* kStateTunnelixListStamp = "TunnelixListStamp";
// The fair-use volume and what is left of it, in MiB: the status record's two words after the state.
inline constexpr const char* kStateTunnelixFairUseLimit = "TunnelixFairUseLimit";
inline constexpr const char* kStateTunnelixFairUseLeft = "TunnelixFairUseLeft";
inline constexpr const char* kStateTunnelixServers = "TunnelixServers";

engine::_vpnStatus StoredTunnelixStatus(SimulatedEngine& engine);

// `arguments` as the raiser reads them (a JSON array); other slots change nothing.
void KeepRaisedTunnelixState(SimulatedEngine& engine, const std::string& slot, const std::string& arguments);

}  // namespace enginesim
