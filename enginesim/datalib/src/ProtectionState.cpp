/*
 * Works out the reported protection from the stored record and the shields' entries. WithShields
 * computes it afresh at each call and returns it without writing it back, so the stored flags and
 * overall state stay free of what the shields add. AnnounceProtectionChange only tells the sink
 * that something changed and passes no state along.
 */
#include "ProtectionState.h"

#include <array>
#include <string>

#include "EngineState.h"
#include "EngineStore.h"
#include "SimulatedEngine.h"
#include "engine/interfaces/IZemroNotification.h"

namespace enginesim {
namespace {

struct Shield {
  const char* component;
  const char* provider;
};

// The shields with a provider, in the order of their flags from 0x00010000 on; one counts while its component is
// installed.
constexpr std::array<Shield, 7> kShields = {{{"zis_shl_fil", "FileSystemShield"},
                                             {"zis_shl_mai", "EmailShield"},
                                             {"zis_shl_web", "WebShield"},
                                             {"zis_shl_spm", "AntiSpamShield"},
                                             {"zis_shl_exch", "ExchangeShield"},
                                             {"zis_shl_shp", "SharepointShield"},
                                             {"zis_cmp_secdns", "ZuzuvuRudOzavuv"}}};
constexpr DWORD kFirstProviderFlag = 0x00010000;
constexpr DWORD kShieldsOff = 0x1;
constexpr DWORD kFirewallOff = 0x2;
constexpr DWORD kGreen = 0;
constexpr DWORD kYellow = 1;
constexpr DWORD kRed = 2;
constexpr DWORD kGrey = 3;
constexpr int32_t kProviderStopped = 0;

}  // namespace

ProtectionState WithShields(SimulatedEngine& engine, ProtectionState stored) {
  DWORD shields = 0;
  int present = 0;
  int stopped = 0;
  for (size_t i = 0; i < kShields.size(); ++i) {
    std::string installed;
    std::string state;
    // A shield counts only when both its component and its provider can be read; a skipped one is
    // neither present nor stopped.
    if (ReadEntry(engine, kComponentsSection, kShields[i].component, installed) != 0 ||
        ReadEntry(engine, kProvidersSection, kShields[i].provider, state) != 0) {
      continue;
    }
    ++present;
    // A state that is no number counts as stopped.
    if (ParseDecimal(state).value_or(kProviderStopped) == kProviderStopped) {
      ++stopped;
      // The flag follows the position in kShields, whether or not earlier shields are installed:
      // WebShield at index 2 gives 0x00040000. Reordering the table would change the reported
      // flags.
      shields |= kFirstProviderFlag << i;
    }
  }
  // Without the check for present shields, 0 stopped of 0 would report them all as off.
  if (present > 0 && stopped == present) {
    shields |= kShieldsOff;
  }
  if (StateValue(engine, kStateFirewallEnabled, 1) == 0) {
    shields |= kFirewallOff;
  }
  ProtectionState state{stored.flags | shields, stored.overall};
  // The firewall alone gives yellow; red needs the shields-off flag. Green yields to either, red
  // also replaces a stored yellow, and a stored grey or red is left as it is.
  const DWORD ours = (shields & kShieldsOff) != 0 ? kRed : kYellow;
  if (shields != 0 && (stored.overall == kGreen || (ours == kRed && stored.overall != kGrey))) {
    state.overall = ours;
  }
  return state;
}

void AnnounceProtectionChange(SimulatedEngine& engine) {
  if (IZemroNotification* sink = engine.core().NotificationSink()) {
    engine.journal().Record("Notify:OnComponentsChanged");
    sink->OnComponentsChanged();
  }
}

}  // namespace enginesim
