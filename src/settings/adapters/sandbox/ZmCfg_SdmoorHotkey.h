#pragma once

// The key that switches to the Sandmoor desktop, "SDMOOR_HOTKEY": "<enabled>;<Ctrl>;<Alt>;<Shift>;<Win>;<key>"
// with the virtual-key code as one byte. Saving registers the new key on the tray window at once.

#include "settings/adapters/EngineBoundAdapter.h"
#include "settings/interfaces/ZmCfg_Item.h"

class SandmoorDesktopHost;

class ZmCfg_SdmoorHotkey : public EngineBoundAdapter<ZmCfg_Item> {
 public:
  ZmCfg_SdmoorHotkey(HELEMENT element, ZmAppContext& application, SandmoorDesktopHost& desktop)
      : EngineBoundAdapter(element, application), desktop_(desktop) {}

  // "RW_SDMOOR_HOTKEY"; empty for any other path.
  std::u16string GetKey() const override;
  // 232 for an invalid element; 0 without changing the value when a modifier box or the key control is
  // missing. A page without the enabled box saves the key disabled.
  DWORD ReadWidget(HELEMENT element) override;
  // A key byte of 0 leaves the key control as it is.
  DWORD WriteWidget(HELEMENT element) override;
  // The close's result; the engine's code when the configuration cannot be opened, then nothing is registered.
  DWORD Save() override;
  DWORD Load() override;

 private:
  SandmoorDesktopHost& desktop_;
};
