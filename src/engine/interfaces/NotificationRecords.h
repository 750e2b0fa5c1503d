#pragma once

// The record families of the notification sinks. The families whose handlers are not here yet are only
// named, so the sinks can carry them by pointer.

#include "engine/interfaces/ThreatRecords.h"

// What the engine asks the settings password or the secure desktop's consent for.
struct ZmAuthorizationRequest;
// The firewall's question about a program's connection, and what it knows of the program.
struct ZfwQuestion;
struct ZfwAppInfo;
// A network the firewall found or switched to.
struct ZfwNetworkProfile;
// The VPN account the engine reports.
struct ZmTunnelixAccountRecord;
