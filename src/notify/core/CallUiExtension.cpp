/*
 * Passes a text to the engine's UI extensions together with a freshly built callback table and
 * returns the engine's answer unchanged.
 */
#include "notify/core/CallUiExtension.h"

#include "crt/ErrorCodes.h"
#include "notify/core/UiExtensionCallbackTable.h"

DWORD CallUiExtension(IZemroCore* core, LPCWSTR input, LPWSTR output, DWORD size, LPCWSTR second) {
  if (core == nullptr) {
    return ERROR_PROC_NOT_FOUND;
  }
  const engine::UiExtensionCallbacks callbacks = notify::BuildUiExtensionCallbacks();
  return core->InvokeUiExtension(input, output, size, second, &callbacks);
}
