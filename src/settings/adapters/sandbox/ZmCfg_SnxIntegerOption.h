#pragma once

// A sandbox option kept as one integer and bound to several controls of the page: loaded and saved only when
// the definition names the option itself, with its default while the engine says nothing.

#include <cstdint>
#include <string_view>

#include "settings/adapters/EngineBoundAdapter.h"
#include "settings/interfaces/ZmCfg_Item.h"

class ZmCfg_SnxIntegerOption : public EngineBoundAdapter<ZmCfg_Item> {
 public:
  using Getter = DWORD (IZemroCore::*)(HANDLE, int32_t*);
  using Setter = DWORD (IZemroCore::*)(HANDLE, int32_t);

  ZmCfg_SnxIntegerOption(HELEMENT element, ZmAppContext& application, std::u16string_view name, int32_t fallback,
                         Getter get, Setter set)
      : EngineBoundAdapter(element, application), name_(name), fallback_(fallback), get_(get), set_(set) {}

  // The close's result; the engine's code when the configuration cannot be opened.
  DWORD Save() override;
  DWORD Load() override;

 private:
  std::u16string_view name_;
  int32_t fallback_;
  Getter get_;
  Setter set_;
};
