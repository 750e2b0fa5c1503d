#pragma once

// The application's settings-adapter factory, through which bound page elements reach their settings.

#include <memory>

#include "crt/WinTypes.h"
#include "hlengine/EngineTypes.h"
#include "settings/interfaces/ZmCfg_Item.h"

class Zm5_ConfigFactory {
 public:
  Zm5_ConfigFactory() = default;
  virtual ~Zm5_ConfigFactory() = default;
  Zm5_ConfigFactory(const Zm5_ConfigFactory&) = delete;
  Zm5_ConfigFactory& operator=(const Zm5_ConfigFactory&) = delete;

  // A new adapter for the element, or null when the type word names no adapter class. Without a
  // definition the element's "RW" attribute ("type word:property path") chooses; a definition takes its
  // place. `context` is the binding context, null for none. The adapter classes come with their type words;
  // until then no type word names one.
  virtual std::unique_ptr<ZmCfg_Item> Create(HELEMENT, int, LPCWSTR, LPCWSTR) { return nullptr; }
};
