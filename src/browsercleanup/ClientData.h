#pragma once

// The client data sent with every request to the browser clean-up service: who asks (the client mode), about
// which installation, machine, user and languages, where the service logs and whom it reports to.

#include <cstdint>
#include <string>

#include "browsercleanup/JsonDocument.h"

class IZemroCore;

namespace browsercleanup {

// Who asks the service: the clean-up page, the smart scan, or the silent background check and its nag screen.
inline constexpr int32_t kClientPage = 0;
inline constexpr int32_t kClientSmartScan = 1;
inline constexpr int32_t kClientSilent = 2;

// Rebuilt for every request; `core` may be null (the version is then empty).
JsonTree BuildClientData(int32_t clientMode, IZemroCore* core);
// The program version from the engine's status record; empty without the engine or when it reports none.
std::u16string GetProgramVersionText(IZemroCore* core);
// "[App] ServerURL" of "browsercleanup.ini" in the program folder, or the built-in address when it gives none.
std::u16string GetBackendUrl();

}  // namespace browsercleanup
