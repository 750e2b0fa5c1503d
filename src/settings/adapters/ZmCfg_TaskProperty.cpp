/*
 * Sends the inherited Load and Save to the engine's per-task calls, with the binding context
 * naming the task. Without the core, Get answers the error and Load returns before it touches the
 * value.
 */
#include "settings/adapters/ZmCfg_TaskProperty.h"

#include "engine/interfaces/IZemroCore.h"

DWORD ZmCfg_TaskProperty::Get(const std::u16string& path, LPWSTR buffer, DWORD size) {
  IZemroCore* core = Application().Core();
  return core != nullptr ? core->GetTaskPropertyString(Context().c_str(), PropertyUrl(path).c_str(), buffer, size)
                         : kNoCoreInterface;
}

DWORD ZmCfg_TaskProperty::Set(const std::u16string& path, LPCWSTR text) {
  IZemroCore* core = Application().Core();
  return core != nullptr ? core->SetTaskPropertyString(Context().c_str(), PropertyUrl(path).c_str(), text)
                         : kNoCoreInterface;
}
