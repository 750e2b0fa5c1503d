#pragma once

// The account name the user typed ("acount_name:<name>"), kept by the engine as a named UI text; until one is
// kept, the account's e-mail address stands in.

#include "settings/adapters/EngineBoundAdapter.h"
#include "settings/interfaces/ZmCfg_Item.h"

class ZmCfg_AccountName : public EngineBoundAdapter<ZmCfg_Item> {
 public:
  using EngineBoundAdapter::EngineBoundAdapter;

  // The path.
  std::u16string GetKey() const override;
  // Shows the name and has the form check the field again, as a change typed by the user would.
  DWORD WriteWidget(HELEMENT element) override;
  DWORD Save() override;
  // The kept name, or the account's e-mail address while none is kept (then that read's answer).
  DWORD Load() override;
};
