#pragma once

// What the shredder page asks the user through the program's dialogs: its message boxes, the partition code and
// the folder chooser.

#include <cstdint>
#include <string>

#include "crt/WinTypes.h"

class ShredderHost {
 public:
  virtual ~ShredderHost() = default;

  // The program's message box without a count-down; a null parent is the desktop. The id of the button pressed.
  virtual int ShowMessage(const std::u16string& text, UINT type, UINT countDownButton, HWND parent) = 0;
  // The partition-shredding confirmation, modally: how it ended (IDOK also for a wrong code); `answer` 1 when the
  // code was typed right, else 0.
  virtual INT_PTR ConfirmPartitionCode(HWND parent, int32_t& answer) = 0;
  // The folder chooser over `buffer` of `capacity` characters: 0 when a path was chosen into it.
  virtual WORD SelectFolder(LPWSTR buffer, DWORD capacity) = 0;
};
