#pragma once

// The protection the engine reports follows its shields: a stopped shield (the provider of an installed component
// whose state is 0, or the firewall switched off) sets its flag in the status record, every one stopped the
// shields-off flag, and the overall state turns yellow for some and red for all unless the store gives a worse
// one. A change of a shield's state is announced to the program as the engine announces every change of its
// protection.

#include "crt/WinTypes.h"

namespace enginesim {

class SimulatedEngine;

struct ProtectionState {
  DWORD flags = 0;
  DWORD overall = 0;
};

// The store's flags and overall state with what the shields add to them.
ProtectionState WithShields(SimulatedEngine& engine, ProtectionState stored);
// IZemroNotification::OnComponentsChanged to the program's sink, when one is registered.
void AnnounceProtectionChange(SimulatedEngine& engine);

}  // namespace enginesim
