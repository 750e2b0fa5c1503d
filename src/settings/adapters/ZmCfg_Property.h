#pragma once

// The adapter of an engine property ("property:<store>/<Section>/<Key>"), addressed by "zemrocfg://" followed
// by the path. A check box shows the stored "1" as checked (with "invert_value", the stored "0") and stores
// 1 or 0; anything else moves the property's text. Its subclasses change only where the property lives.

#include <string>

#include "crt/WinTypes.h"
#include "settings/adapters/EngineBoundAdapter.h"
#include "settings/interfaces/ZmCfg_Item.h"

// Answered when the engine's core interface is not there.
inline constexpr DWORD kNoCoreInterface = 127;

class ZmCfg_Property : public EngineBoundAdapter<ZmCfg_Item> {
 public:
  ZmCfg_Property(HELEMENT element, ZmAppContext& application);

  // The base copy, and the check-box flags of another property adapter.
  void Copy(const ZmCfg_Item* other) override;
  // The path.
  std::u16string GetKey() const override;
  DWORD Save() override;
  DWORD Load() override;
  // The property's text into `buffer` (`size` units, terminated); a check box reads the integer.
  virtual DWORD Get(const std::u16string& path, LPWSTR buffer, DWORD size);
  // Stores the text; a check box stores its leading decimal integer (0 without one).
  virtual DWORD Set(const std::u16string& path, LPCWSTR text);

  bool IsCheckbox() const { return isCheckbox_; }
  bool IsInverted() const { return invert_; }

 protected:
  static std::u16string PropertyUrl(const std::u16string& path);

 private:
  void ConvertLoadedText(const std::u16string& text);

  bool isCheckbox_ = false;
  bool invert_ = false;
};
