#pragma once

// The file hashes excluded from the hardened mode, as the rows of a one-column property list. The engine keeps
// them as one text of ";"-separated entries, each optionally in double quotes (a ";" inside them does not
// separate) and each a hash optionally followed by "<" and data of the engine's; the list shows the hashes.

#include "settings/adapters/EngineBoundAdapter.h"
#include "settings/interfaces/ZmCfg_ListView.h"

class ZmCfg_HardenedModeProperty : public EngineBoundAdapter<ZmCfg_ListView> {
 public:
  using EngineBoundAdapter::EngineBoundAdapter;

  // "RW_HARDENED_MODE_PROPERTY".
  std::u16string GetKey() const override;
  // Hands each row's hash once to the task library, which adds it; withdrawing an exclusion is the file-exclusion
  // list's business. Status 0.
  DWORD Save() override;
  // Appends one cell per entry. A text longer than the largest buffer (131,072 characters) is taken as far as
  // the engine filled it. The status of the last read.
  DWORD Load() override;
};
