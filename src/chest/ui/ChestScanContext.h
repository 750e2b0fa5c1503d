#pragma once

// What a chest scan's command, dialog and worker share. The worker works on copies made at the start (the scan
// folder, the list's entries, the chest's address and password) and reaches the dialog only by posting to its
// window; the dialog asks it to stop through the flag and ends once it has ended.

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "crt/WinTypes.h"
#include "win32/Messages.h"

struct ChestScanEntry {
  DWORD chestId = 0;
  // Where the entry's copy lies in the scan folder (whether it was extracted or not).
  std::u16string copyPath;
};

// A result the worker hands to the dialog: the Virus value the chest took for the entry.
struct ChestScanResult {
  DWORD chestId = 0;
  std::u16string virus;
};

// Posted to the dialog; the pointer messages carry a heap object the receiver owns (freed by the worker when the
// post fails).
inline constexpr UINT kChestScanFileMessage = WM_APP + 20;    // LPARAM: std::u16string*, the path about to be scanned
inline constexpr UINT kChestScanResultMessage = WM_APP + 21;  // LPARAM: ChestScanResult*
inline constexpr UINT kChestScanEndedMessage = WM_APP + 22;

struct ChestScanContext {
  std::u16string folder;
  // The list's entries in its order at the start.
  std::vector<ChestScanEntry> entries;
  // Empty: this computer's chest, no password.
  std::u16string serverAddress;
  std::u16string password;
  std::atomic<bool> cancel = false;
  std::atomic<HWND> dialog = nullptr;

  // The worker's own.
  std::u16string currentPath;
  int detections = 0;
  // The entry that last received a detection name, -1 before any.
  int lastDetection = -1;
};

// The first entry whose copy the scanned path is, or an inner object of (the path continuing with "\", "/", "|" or
// ":"), compared without regard to case; -1 when there is none.
int FindExtractedEntry(const ChestScanContext& context, std::u16string_view scannedPath);
