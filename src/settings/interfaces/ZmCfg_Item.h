#pragma once

// A settings adapter: the bridge between one page element and one setting. The HTML windows make one per
// load, save or condition test through the application's factory and delete it after use.

#include <string>

#include "crt/WinTypes.h"
#include "hlengine/EngineTypes.h"
#include "hlengine/Value.h"

class ZmCfg_Item {
 public:
  ZmCfg_Item() = default;
  virtual ~ZmCfg_Item() = default;
  ZmCfg_Item(const ZmCfg_Item&) = delete;
  ZmCfg_Item& operator=(const ZmCfg_Item&) = delete;

  // Takes over the state of another adapter of the same setting: whatever Save needs. Nothing for null.
  virtual void Copy(const ZmCfg_Item* other) = 0;
  // The identity of the stored value; with the binding context it keys the adapters a frame keeps unsaved.
  virtual std::u16string GetKey() const = 0;
  // Each answers 0 on success, otherwise an error code.
  // Takes the element's current value into the adapter.
  virtual DWORD ReadWidget(HELEMENT element) = 0;
  // Puts the adapter's value into the element.
  virtual DWORD WriteWidget(HELEMENT element) = 0;
  // Stores the adapter's value in its setting.
  virtual DWORD Save() = 0;
  // Reads the setting into the adapter.
  virtual DWORD Load() = 0;

  // The adapter's current value, as an engine value.
  virtual const json::value& Value() const = 0;
};
