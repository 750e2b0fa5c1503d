/*
 * Sends the two virtual accessors to the engine's per-provider calls, so the inherited Load and
 * Save work unchanged. Both ignore the check-box flag: the inherited code already turns "1" and
 * "0" to and from a state.
 */
#include "settings/adapters/ZmCfg_ProviderProperty.h"

#include "engine/interfaces/IZemroCore.h"

DWORD ZmCfg_ProviderProperty::Get(const std::u16string& path, LPWSTR buffer, DWORD size) {
  IZemroCore* core = Application().Core();
  return core != nullptr ? core->GetProviderPropertyString(Context().c_str(), PropertyUrl(path).c_str(), buffer, size)
                         : kNoCoreInterface;
}

DWORD ZmCfg_ProviderProperty::Set(const std::u16string& path, LPCWSTR text) {
  IZemroCore* core = Application().Core();
  return core != nullptr ? core->SetProviderPropertyString(Context().c_str(), PropertyUrl(path).c_str(), text)
                         : kNoCoreInterface;
}
