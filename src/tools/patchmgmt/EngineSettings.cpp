/*
 * Passes integer settings to and from the engine, checking for a null core before each call.
 */
#include "tools/patchmgmt/EngineSettings.h"

#include "engine/interfaces/IZemroCore.h"

namespace patchmgmt {

int32_t ReadEngineInt(IZemroCore* core, LPCWSTR url, int32_t fallback) {
  int32_t value = fallback;
  if (core == nullptr || core->GetPropertyInt(url, &value) != 0) {
    // Returns the fallback itself, since a failed call may have changed `value`.
    return fallback;
  }
  return value;
}

void WriteEngineInt(IZemroCore* core, LPCWSTR url, int32_t value) {
  if (core != nullptr) {
    core->SetPropertyInt(url, value);
  }
}

}  // namespace patchmgmt
