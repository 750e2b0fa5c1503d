#pragma once

// The chest list's busy indication for one action: the wait cursor, and "ChestWaitMsg" to the main window with
// the action's title string at the start and the end.

#include <optional>

#include "crt/WinTypes.h"
#include "mfc/CWaitCursor.h"

inline constexpr UINT kChestBusyLoad = 241;
inline constexpr UINT kChestBusyDelete = 240;
inline constexpr UINT kChestBusyAdd = 242;
inline constexpr UINT kChestBusyRestore = 197;
inline constexpr UINT kChestBusyExtract = 243;
inline constexpr UINT kChestBusyScan = 4031;

class ChestBusyScope {
 public:
  // Without a main window only the cursor shows it.
  ChestBusyScope(HWND mainWindow, UINT title);
  ~ChestBusyScope();
  ChestBusyScope(const ChestBusyScope&) = delete;
  ChestBusyScope& operator=(const ChestBusyScope&) = delete;

 private:
  HWND mainWindow_;
  std::optional<CWaitCursor> cursor_;
};
