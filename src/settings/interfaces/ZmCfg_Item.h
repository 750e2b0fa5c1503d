#pragma once

// A settings adapter: the bridge between one page element and one setting. The HTML windows make one per
// load, save or condition test through the application's factory and delete it after use; settings frames
// keep them as unsaved edits until OK.

#include <string>

#include "crt/WinTypes.h"
#include "hlengine/EngineTypes.h"
#include "hlengine/Value.h"

class ZmCfg_Item {
 public:
  // The stand-alone adapter of the scan-results switch, made without an element.
  ZmCfg_Item();
  // Initialised from the element's "RW" and "RW_CONVERT" when it has a binding; null is no element.
  explicit ZmCfg_Item(HELEMENT element);
  virtual ~ZmCfg_Item() = default;
  ZmCfg_Item(const ZmCfg_Item&) = delete;
  ZmCfg_Item& operator=(const ZmCfg_Item&) = delete;

  // Takes type and path from the definition (nothing changes when it holds no field), and the context,
  // the conversion name and a copy of the initial value when given; null stands for none.
  virtual void Init(LPCWSTR definition, const VALUE* initial, LPCWSTR context, LPCWSTR convert);
  // Takes over the state of another adapter of the same setting: whatever Save needs. The conversion
  // name stays the adapter's own. Nothing for null.
  virtual void Copy(const ZmCfg_Item* other);
  // The identity of the stored value; with the binding context it keys the adapters a frame keeps unsaved.
  virtual std::u16string GetKey() const = 0;
  // Each answers 0 on success, otherwise an error code.
  // Takes the element's control value into the adapter.
  virtual DWORD ReadWidget(HELEMENT element);
  // Puts the adapter's value into the element as its control value.
  virtual DWORD WriteWidget(HELEMENT element);
  // Stores the adapter's value in its setting.
  [[nodiscard]] virtual DWORD Save() = 0;
  // Reads the setting into the adapter.
  [[nodiscard]] virtual DWORD Load() = 0;

  const json::value& Value() const { return value_; }
  const std::u16string& Type() const { return type_; }
  const std::u16string& Path() const { return path_; }
  const std::u16string& Context() const { return context_; }
  const std::u16string& Convert() const { return convert_; }

 protected:
  void SetValue(const json::value& value) { value_ = value; }

 private:
  json::value value_;
  std::u16string type_;
  std::u16string path_;
  std::u16string context_;
  std::u16string convert_;
};
