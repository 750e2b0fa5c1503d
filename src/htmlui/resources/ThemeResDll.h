#pragma once

// The theme module: loaded as data, with its "key=value" configuration.

#include "htmlui/resources/ResDLL.h"
#include "htmlui/resources/ThemeConfig.h"

class ThemeResDll : public ResDLL {
 public:
  ThemeResDll();

  // 0; 2 when the module holds no usable configuration (it is freed again); or a Windows error code.
  DWORD Load(LPCWSTR path) override;

  int GetThemeId() const;
  int GetThemeVersion() const;
  const htmlui::ThemeConfigMap& Config() const { return config_; }

 private:
  bool ReadConfig();
  int ConfigNumber(const char* key) const;

  htmlui::ThemeConfigMap config_;
};
