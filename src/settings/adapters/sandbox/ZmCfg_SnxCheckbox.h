#pragma once

// The sandbox and safe-browsing desktop options by name: flags the page shows as check boxes, and the border,
// copy limit and RAM disk as ";"-separated texts of their property controls. The name is the definition's path.

#include "settings/adapters/EngineBoundAdapter.h"
#include "settings/interfaces/ZmCfg_Item.h"

class SandmoorDesktopHost;

class ZmCfg_SnxCheckbox : public EngineBoundAdapter<ZmCfg_Item> {
 public:
  ZmCfg_SnxCheckbox(HELEMENT element, ZmAppContext& application, SandmoorDesktopHost& desktop)
      : EngineBoundAdapter(element, application), desktop_(desktop) {}

  // "RW_" and the name; "" for a name not known.
  std::u16string GetKey() const override;
  // The close's result; the engine's code when the configuration cannot be opened.
  DWORD Save() override;
  DWORD Load() override;

 private:
  SandmoorDesktopHost& desktop_;
};
