#pragma once

// The privacy items cleaned for sandboxed programs, five cells a row: state ("1" on, "-1" otherwise), name,
// option A and option B ("1"/"0"), item id. The engine keeps them outside the sandbox configuration.

#include "settings/adapters/EngineBoundAdapter.h"
#include "settings/interfaces/ZmCfg_ListView.h"

class ZmCfg_SnxListPrivacy : public EngineBoundAdapter<ZmCfg_ListView> {
 public:
  using EngineBoundAdapter::EngineBoundAdapter;

  // "RW_SNX_LIST_PRIVACY".
  std::u16string GetKey() const override;
  // -1 without calling the engine for incomplete rows or an id too long for the engine's record; otherwise the
  // engine's result.
  DWORD Save() override;
  // The engine's failure, else 0.
  DWORD Load() override;
};
