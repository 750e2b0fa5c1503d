#pragma once

// One resource module: the language module (with its "StringsXML" table and string table), the common
// module or "VorarRes.dll". Reload and string loads happen under the module's lock, so a string is never
// read from a module being replaced.

#include <string>

#include "crt/Lock.h"
#include "crt/WinTypes.h"
#include "htmlui/resources/StringsXml.h"

class ResDLL {
 public:
  // `extension`: the module is the language module and gets its initialisation call.
  explicit ResDLL(bool extension);
  virtual ~ResDLL();
  ResDLL(const ResDLL&) = delete;
  ResDLL& operator=(const ResDLL&) = delete;

  // 0 or a Windows error code; a path without a drive or network prefix is taken from the program's folder.
  virtual DWORD Load(LPCWSTR path);
  DWORD Free();
  DWORD Reload(LPCWSTR path);

  HMODULE Module() const { return module_; }
  bool IsLoaded() const { return module_ != nullptr; }
  const std::u16string& Path() const { return path_; }
  const htmlui::StringTable& Strings() const { return strings_; }
  // The text of an id in the "StringsXML" table; null when there is none.
  const std::u16string* FindString(const std::u16string& id) const;
  // LoadStringW from the module under its lock; 0 when the module or the string is missing.
  int LoadStringLocked(UINT id, LPWSTR buffer, int capacity);

  // Taken by whoever loads a string from the module, so it is not replaced meanwhile.
  crt::Mutex& Lock() ZM_RETURN_CAPABILITY(lock_) { return lock_; }

 protected:
  HMODULE module_ = nullptr;
  std::u16string path_;

 private:
  void ReadStringsXml();

  bool extension_;
  crt::Mutex lock_;
  htmlui::StringTable strings_;
};
