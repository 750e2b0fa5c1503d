#pragma once

// The processes running in the sandbox, two cells a row: the program's path and its process id. The page only
// shows them, so nothing is ever saved.

#include "settings/adapters/EngineBoundAdapter.h"
#include "settings/interfaces/ZmCfg_ListView.h"

class ZmCfg_SnxListProc : public EngineBoundAdapter<ZmCfg_ListView> {
 public:
  using EngineBoundAdapter::EngineBoundAdapter;

  // "RW_SNX_LIST_PROC".
  std::u16string GetKey() const override;
  // 0, writing nothing.
  DWORD Save() override;
  // The close's result.
  DWORD Load() override;
};
