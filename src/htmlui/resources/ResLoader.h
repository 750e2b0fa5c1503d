#pragma once

// Loads the resource a "res:" URL names, searching "VorarRes.dll", the caller's module, the language module
// ("res:$"), the theme module ("res:#", final) and the common module, first success wins. Style sheets and
// pages come mirrored for right-to-left UI languages.

#include <string>
#include <string_view>

#include "crt/WinTypes.h"

class ResLoader {
 public:
  // `kind`: the engine's kind of requested data (0 page, 1 image, 2 style sheet, 3 cursor, 4 script).
  ResLoader(LPCWSTR url, UINT kind, HMODULE module);
  virtual ~ResLoader() = default;
  ResLoader(const ResLoader&) = delete;
  ResLoader& operator=(const ResLoader&) = delete;

  virtual bool LoadFromModule(HMODULE module, LPCWSTR name, LPCWSTR type, bool mirror);
  virtual bool Load(bool language, bool theme, LPCWSTR name, LPCWSTR type, bool mirror);

  // The mirrored text when one was made, else the resource's bytes; null when nothing was found.
  const BYTE* Content() const;
  DWORD ContentSize() const;
  bool HasContent() const { return Content() != nullptr; }
  std::string_view ContentText() const;

 private:
  void Mirror();

  const BYTE* data_ = nullptr;
  std::string mirrored_;
  HRSRC resource_ = nullptr;
  HGLOBAL resourceData_ = nullptr;
  DWORD size_ = 0;
  std::u16string url_;
  HMODULE module_ = nullptr;
};
