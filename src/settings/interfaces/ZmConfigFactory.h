#pragma once

// The application's settings-adapter factory as the window framework sees it: bound page elements reach
// their settings through the adapters it makes.

#include <memory>

#include "crt/WinTypes.h"
#include "hlengine/EngineTypes.h"
#include "settings/interfaces/ZmCfg_Item.h"

class ZmConfigFactory {
 public:
  ZmConfigFactory() = default;
  virtual ~ZmConfigFactory() = default;
  ZmConfigFactory(const ZmConfigFactory&) = delete;
  ZmConfigFactory& operator=(const ZmConfigFactory&) = delete;

  // A new adapter for the element, or null when the type word names no adapter class. Without a
  // definition the element's "RW" attribute ("type word:property path") chooses; a definition takes its
  // place. `initial` is the value the adapter starts with, null for none; `context` the binding context,
  // null for none.
  virtual std::unique_ptr<ZmCfg_Item> Create(HELEMENT element, const VALUE* initial, LPCWSTR context,
                                             LPCWSTR definition) = 0;
};
