// The simulated core's sandbox storage and Sandmoor desktop options, kept in its sandbox configuration like the
// other sandbox options (the hot key with the engine's state): numbers ";"-separated, the storage's drive settings as
// "<choice>|<volume>|<folder>" since a folder may hold ";" but never "|".

#include <mutex>
#include <string>
#include <utility>

#include "CallText.h"
#include "EngineState.h"
#include "EngineStore.h"
#include "SimulatedCore.h"
#include "SimulatedEngine.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"

namespace enginesim {
namespace {

// Reads and writes the sandbox's storage, mount and clipboard options and the hot key as text in
// the store. The setter of the drive settings joins choice, volume and folder with bars, and
// ParseDriveFlags takes them apart again for the getter. The mount and clipboard calls pass their
// numbers to GetSandboxNumbers and SetSandboxNumbers, where getter and setter must agree on the
// entry name and the order of the values. The drive getter hands out pointers into two member
// strings that it rewrites under storageTextsMutex_.
constexpr const char* kStorageDriveFlags = "StorageDriveFlags";

std::string HandleText(HANDLE handle) { return std::to_string(reinterpret_cast<uintptr_t>(handle)); }

// The drive entry taken apart, its texts still in UTF-8. The defaults are what remains of an entry
// that cannot be split.
struct DriveFlags {
  int32_t choice = 0;
  std::string volume;
  std::string folder;
};

// "2|D:|\Box" gives choice 2, volume "D:" and folder "\Box". With fewer than two bars only the
// choice is read, so "2|D:" gives 2 and two empty texts.
DriveFlags ParseDriveFlags(const std::string& text) {
  DriveFlags flags;
  const size_t first = text.find('|');
  const size_t second = first == std::string::npos ? std::string::npos : text.find('|', first + 1);
  // Without a bar the whole text is taken as the number; one that cannot be read counts as 0.
  flags.choice = ParseDecimal(text.substr(0, first)).value_or(0);
  if (second != std::string::npos) {
    flags.volume = text.substr(first + 1, second - first - 1);
    flags.folder = text.substr(second + 1);
  }
  return flags;
}

}  // namespace

DWORD SimulatedCore::GetSandboxStorageDriveFlags(HANDLE config, int32_t* choice, LPCWSTR* volume, LPCWSTR* folder) {
  return engine_.Call("GetSandboxStorageDriveFlags", HandleText(config), [&]() -> DWORD {
    if (config == nullptr) {
      return ERROR_INVALID_HANDLE;
    }
    if (choice == nullptr || volume == nullptr || folder == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    std::string text;
    // Without a readable entry the call succeeds and leaves the three outputs untouched, so the
    // values the caller put there act as the defaults.
    if (ReadEntry(engine_, kSandboxSection, kStorageDriveFlags, text) != ERROR_SUCCESS) {
      return ERROR_SUCCESS;
    }
    const DriveFlags flags = ParseDriveFlags(text);
    // Held while the strings are replaced and their pointers taken, and released on return. The
    // caller must use or copy the texts before a later call replaces the strings.
    const std::lock_guard lock(storageTextsMutex_);
    storageVolume_ = crt::Utf8ToUtf16(flags.volume);
    storageFolder_ = crt::Utf8ToUtf16(flags.folder);
    *choice = flags.choice;
    *volume = storageVolume_.c_str();
    *folder = storageFolder_.c_str();
    return ERROR_SUCCESS;
  });
}

DWORD SimulatedCore::SetSandboxStorageDriveFlags(HANDLE config, int32_t choice, LPCWSTR volume, LPCWSTR folder) {
  const std::string volumeText = CallText(volume);
  const std::string folderText = CallText(folder);
  return engine_.Call("SetSandboxStorageDriveFlags",
                      HandleText(config) + ", " + std::to_string(choice) + ", " + volumeText + ", " + folderText,
                      [&]() -> DWORD {
                        if (config == nullptr) {
                          return ERROR_INVALID_HANDLE;
                        }
                        // Tested on the raw pointers, since volumeText and folderText are ordinary
                        // strings by now, whatever was passed.
                        if (volume == nullptr || folder == nullptr) {
                          return ERROR_INVALID_PARAMETER;
                        }
                        // A bar inside a text would move the fields: volume "a|b" with folder "c"
                        // would be read back as volume "a" and folder "b|c".
                        if (volumeText.find('|') != std::string::npos || folderText.find('|') != std::string::npos) {
                          return ERROR_INVALID_NAME;
                        }
                        return WriteEntry(engine_, kSandboxSection, kStorageDriveFlags,
                                          std::to_string(choice) + "|" + volumeText + "|" + folderText);
                      });
}

DWORD SimulatedCore::GetSandboxStorageMountFlags(HANDLE config, int32_t* flags, WCHAR* letter) {
  // The letter is widened to a number so that it fits the same list as the flags. It starts as the
  // caller's own letter, which therefore comes back unchanged if the lookup does not set it.
  int32_t code = letter != nullptr ? *letter : 0;
  const DWORD status =
      GetSandboxNumbers("GetSandboxStorageMountFlags", "StorageMountFlags", config, {flags, letter ? &code : nullptr});
  if (status == ERROR_SUCCESS) {
    *letter = static_cast<WCHAR>(code);
  }
  return status;
}

DWORD SimulatedCore::SetSandboxStorageMountFlags(HANDLE config, int32_t flags, WCHAR letter) {
  // The letter is passed as its character code, "D" as 68, in the place where the getter expects
  // it.
  return SetSandboxNumbers("SetSandboxStorageMountFlags", "StorageMountFlags", config, {flags, letter});
}

// Kept with the engine's state, where GetSandmoorHotkey reads it at start-up.
DWORD SimulatedCore::SetSandmoorHotkey(HANDLE config, int32_t enabled, int32_t ctrl, int32_t alt, int32_t shift,
                                       int32_t win, BYTE key) {
  // One table feeds both the call's argument text and the store writes, so a new field added here
  // reaches both.
  const std::pair<const char*, int32_t> fields[] = {
      {kStateSandmoorHotkeyEnabled, enabled}, {kStateSandmoorHotkeyCtrl, ctrl}, {kStateSandmoorHotkeyAlt, alt},
      {kStateSandmoorHotkeyShift, shift},     {kStateSandmoorHotkeyWin, win},   {kStateSandmoorHotkeyKey, key}};
  std::string arguments = HandleText(config);
  for (const auto& field : fields) {
    arguments += ", " + std::to_string(field.second);
  }
  return engine_.Call("SetSandmoorHotkey", arguments, [&]() -> DWORD {
    if (config == nullptr) {
      return ERROR_INVALID_HANDLE;
    }
    for (const auto& [name, value] : fields) {
      // The first failed write ends the loop, and the fields before it keep their new values.
      if (const DWORD written = WriteEntry(engine_, kStateSection, name, std::to_string(value))) {
        return written;
      }
    }
    return ERROR_SUCCESS;
  });
}

DWORD SimulatedCore::GetSandmoorClipboard(HANDLE config, int32_t* enabled, int32_t* choice) {
  return GetSandboxNumbers("GetSandmoorClipboard", "SandmoorClipboard", config, {enabled, choice});
}

DWORD SimulatedCore::SetSandmoorClipboard(HANDLE config, int32_t enabled, int32_t choice) {
  return SetSandboxNumbers("SetSandmoorClipboard", "SandmoorClipboard", config, {enabled, choice});
}

}  // namespace enginesim
