/*
 * Keeps an integer under the path's name through the application services instead of the engine's
 * property calls. Save and Load look the application up on each call, so an adapter needs no
 * application context.
 */
#include "settings/adapters/ZmCfg_RegInt.h"

#include <cstdint>

#include "htmlui/ZmAppServices.h"
#include "settings/adapters/AdapterValues.h"

namespace {

// Answered when there is no application to keep the value.
constexpr DWORD kNoApplication = static_cast<DWORD>(-1);

}  // namespace

std::u16string ZmCfg_RegInt::GetKey() const { return Path(); }

DWORD ZmCfg_RegInt::Save() {
  ZmAppServices* application = GetZmAppServices();
  if (application == nullptr) {
    return kNoApplication;
  }
  const int32_t number = settings::ValueAsInteger(Value());
  return static_cast<DWORD>(application->SaveUiValue(Path().c_str(), &number, sizeof(number)));
}

DWORD ZmCfg_RegInt::Load() {
  ZmAppServices* application = GetZmAppServices();
  int32_t number = 0;
  // The value is set only after a successful read; otherwise the initial 0 would look like a
  // stored 0.
  if (application != nullptr && application->LoadUiValue(Path().c_str(), &number, sizeof(number)) == 0) {
    SetValue(json::value(number));
  }
  return 0;
}

bool IsAutoOpenScanResultsOn() {
  ZmCfg_RegInt scanResults;
  scanResults.Load();
  // When Load set nothing, the value is no integer and the answer is false.
  return scanResults.Value().is_int() && scanResults.Value().get(0) != 0;
}
