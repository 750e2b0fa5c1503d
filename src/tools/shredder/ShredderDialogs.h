#pragma once

// The shredder page's questions through the program's own dialogs.

#include "tools/shredder/ShredderHost.h"

class ShredderDialogs final : public ShredderHost {
 public:
  int ShowMessage(const std::u16string& text, UINT type, UINT countDownButton, HWND parent) override;
  INT_PTR ConfirmPartitionCode(HWND parent, int32_t& answer) override;
  WORD SelectFolder(LPWSTR buffer, DWORD capacity) override;
};
