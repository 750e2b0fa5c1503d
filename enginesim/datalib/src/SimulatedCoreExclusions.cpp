// The simulated core's file exclusions: the engine keeps them in its own settings, so a withdrawal is only
// recorded for the journal's readers.

#include <string>

#include "CallText.h"
#include "SimulatedCore.h"
#include "SimulatedEngine.h"
#include "crt/ErrorCodes.h"

namespace enginesim {

DWORD SimulatedCore::UpdateHashExclusion(LPCWSTR url, LPCWSTR path, DWORD flags, DWORD mode) {
  const std::string arguments =
      CallText(url) + ", " + CallText(path) + ", " + std::to_string(flags) + ", " + std::to_string(mode);
  return engine_.Call("UpdateHashExclusion", arguments, [&]() -> DWORD {
    return url == nullptr || path == nullptr ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  });
}

}  // namespace enginesim
