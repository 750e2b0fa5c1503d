#pragma once

// The records the engine's UI extensions exchange with the user interface: the table of entry points through
// which an extension reaches the product, the event an extension asks the user interface to show, and the
// user's answer to it. Sizes are set by whoever makes a record; a reader checks them.

#include <cstdint>

#include "crt/WinTypes.h"

namespace engine {

// Action kinds of an event.
inline constexpr int32_t kUiExtensionActionNone = 0;
inline constexpr int32_t kUiExtensionActionRemoteDialog = 1;
inline constexpr int32_t kUiExtensionActionToaster = 2;
inline constexpr int32_t kUiExtensionActionRemoteToaster = 3;
// Flags bit: the event's popup must not wait for a quiet moment.
inline constexpr DWORD kUiExtensionNotDeferrable = 1u << 9;

// Property stores of the table's read and write entries.
inline constexpr DWORD kUiExtensionStoreCore = 0;
inline constexpr DWORD kUiExtensionStoreTask = 1;
inline constexpr DWORD kUiExtensionStoreProvider = 2;
inline constexpr DWORD kUiExtensionStoreFirewall = 3;

struct UiExtensionCallbacks {
  DWORD size = sizeof(UiExtensionCallbacks);
  DWORD reserved[2] = {0, 0};
  // The output is cleared first; `capacity` in characters.
  DWORD (*readProperty)(DWORD store, LPCWSTR keyA, LPCWSTR keyB, LPWSTR output, DWORD capacity) = nullptr;
  DWORD (*writeProperty)(DWORD store, LPCWSTR keyA, LPCWSTR keyB, LPCWSTR text) = nullptr;
  // Copies at most `*length` bytes of the status record and sets `*length` to the record's whole size.
  DWORD (*readStatus)(BYTE* destination, DWORD* length) = nullptr;
  // Selector 0 silent mode, 1 a full-screen or presentation application; 1 yes, 0 no, -1 unknown.
  int32_t (*queryState)(DWORD selector) = nullptr;
  DWORD (*hostCall)(DWORD a, DWORD b) = nullptr;
  // Kept in its place for the extensions that count entries.
  DWORD (*reservedEntry)(DWORD a, DWORD b) = nullptr;
};

struct UiExtensionEvent {
  DWORD size = sizeof(UiExtensionEvent);
  // Milliseconds until the next poll.
  DWORD pollInterval = 0;
  int32_t action = kUiExtensionActionNone;
  int32_t ownerId = 0;
  DWORD unused1 = 0;
  // A kind-2 toaster's own text; may be null. Owned by the engine until the event is completed.
  LPCWSTR toasterText = nullptr;
  int32_t style = 0;
  DWORD flags = 0;
  int32_t lifeTimeSeconds = 0;
  int32_t elementId = 0;
  // Appended to the remote-content address, or handed to the dialog; may be null.
  LPCWSTR extraText = nullptr;
  DWORD unused2 = 0;
};

struct UiExtensionResult {
  DWORD size = sizeof(UiExtensionResult);
  // 0 the user answered, -1 no answer, else what the tray window answered.
  int32_t code = 0;
  // The user's answer; null without one.
  LPCWSTR text = nullptr;
};

}  // namespace engine
