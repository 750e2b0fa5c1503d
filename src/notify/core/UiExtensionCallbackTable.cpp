/*
 * Answers calls from the UI extensions by forwarding them to two engine interfaces held in
 * process-wide atomics, and fills a callback table with the addresses of these functions. An entry
 * that needs an interface loads the pointer once into a local and uses that copy for both the null
 * test and the call, so a detach in between cannot make it null. The atomics cover only the
 * pointers: the objects must outlive a call that is already running.
 */
#include "notify/core/UiExtensionCallbackTable.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

#include "crt/ErrorCodes.h"
#include "notify/core/FullscreenDetector.h"

namespace notify {
namespace {

std::atomic<IZemroCore*> attachedCore = nullptr;
std::atomic<IZemroFirewall*> attachedFirewall = nullptr;

// The answer the entry left to the product gives: the product offers nothing behind it.
constexpr DWORD kNotSupported = ERROR_NOT_SUPPORTED;

// Empties the whole buffer before looking at the store, so a caller that ignores an error finds an
// empty text and not old contents. Capacity counts characters, not bytes. keyA matters only to the
// task and provider stores.
DWORD ReadProperty(DWORD store, LPCWSTR keyA, LPCWSTR keyB, LPWSTR output, DWORD capacity) {
  if (output != nullptr && capacity > 0) {
    std::fill_n(output, capacity, u'\0');
  }
  IZemroCore* core = attachedCore;
  IZemroFirewall* firewall = attachedFirewall;
  switch (store) {
    case engine::kUiExtensionStoreCore:
      return core != nullptr ? core->GetPropertyString(keyB, output, capacity) : ERROR_PROC_NOT_FOUND;
    case engine::kUiExtensionStoreTask:
      return core != nullptr ? core->GetTaskPropertyString(keyA, keyB, output, capacity) : ERROR_PROC_NOT_FOUND;
    case engine::kUiExtensionStoreProvider:
      return core != nullptr ? core->GetProviderPropertyString(keyA, keyB, output, capacity) : ERROR_PROC_NOT_FOUND;
    case engine::kUiExtensionStoreFirewall:
      return firewall != nullptr ? firewall->GetPropertyString(keyB, output, capacity, 0) : ERROR_PROC_NOT_FOUND;
    default:
      return ERROR_INVALID_PARAMETER;
  }
}

DWORD WriteProperty(DWORD store, LPCWSTR keyA, LPCWSTR keyB, LPCWSTR text) {
  IZemroCore* core = attachedCore;
  IZemroFirewall* firewall = attachedFirewall;
  switch (store) {
    case engine::kUiExtensionStoreCore:
      return core != nullptr ? core->SetPropertyString(keyB, text) : ERROR_PROC_NOT_FOUND;
    case engine::kUiExtensionStoreTask:
      return core != nullptr ? core->SetTaskPropertyString(keyA, keyB, text) : ERROR_PROC_NOT_FOUND;
    case engine::kUiExtensionStoreProvider:
      return core != nullptr ? core->SetProviderPropertyString(keyA, keyB, text) : ERROR_PROC_NOT_FOUND;
    case engine::kUiExtensionStoreFirewall:
      return firewall != nullptr ? firewall->SetPropertyString(keyB, text, 0) : ERROR_PROC_NOT_FOUND;
    default:
      return ERROR_INVALID_PARAMETER;
  }
}

DWORD ReadStatus(BYTE* destination, DWORD* length) {
  IZemroCore* core = attachedCore;
  if (core == nullptr) {
    return ERROR_PROC_NOT_FOUND;
  }
  // The core fills a full-size local record, so a shorter caller buffer receives just the leading
  // bytes and a longer one is not written past the record. *length then becomes the full record
  // size, which lets a null destination ask for the size alone.
  std::array<BYTE, kStatusRecordSize> record{};
  const DWORD answer = core->GetStatus(record.data(), kStatusRecordSize);
  if (length != nullptr) {
    if (destination != nullptr) {
      std::memcpy(destination, record.data(), std::min<DWORD>(*length, kStatusRecordSize));
    }
    *length = kStatusRecordSize;
  }
  return answer;
}

// Selector 0 asks for silent mode and 1 for presentation or full screen. -1 means no answer:
// another selector, or selector 0 with no core attached.
int32_t QueryState(DWORD selector) {
  if (selector == 0) {
    IZemroCore* core = attachedCore;
    return core == nullptr ? -1 : (core->IsSilentMode() != 0 ? 1 : 0);
  }
  if (selector == 1) {
    return IsPresentationOrFullscreen() ? 1 : 0;
  }
  return -1;
}

DWORD HostCall(DWORD a, DWORD b) {
  IZemroCore* core = attachedCore;
  return core != nullptr ? core->UiExtensionHostCall(a, b) : ERROR_PROC_NOT_FOUND;
}

DWORD ReservedEntry(DWORD, DWORD) { return kNotSupported; }

}  // namespace

// The two stores are not one atomic step, but an entry calls through only one of the pointers, so
// it cannot act on a mismatched pair.
void AttachUiExtensionInterfaces(IZemroCore* core, IZemroFirewall* firewall) {
  attachedCore = core;
  attachedFirewall = firewall;
}

engine::UiExtensionCallbacks BuildUiExtensionCallbacks() {
  engine::UiExtensionCallbacks table;
  table.readProperty = &ReadProperty;
  table.writeProperty = &WriteProperty;
  table.readStatus = &ReadStatus;
  table.queryState = &QueryState;
  table.hostCall = &HostCall;
  table.reservedEntry = &ReservedEntry;
  return table;
}

}  // namespace notify
