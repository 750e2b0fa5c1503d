#pragma once

// kdwCmnBS's folders of the installation, read from its keys in the registry ("ProgramFolder" and
// "DataFolder" of HKEY_LOCAL_MACHINE\Software\ZEMRO Software\Zemro, 32-bit view), without a trailing backslash. The
// data folder holds "Temp" (temporary files), "Chest" (the quarantine) and "log". Each answer is an empty text when the
// installation's keys are missing; it stays valid until a later call finds another installation.

#include <string>

#include "crt/WinTypes.h"

LPCWSTR fsGetZemroProgramPath();
LPCWSTR fsGetZemroDataPath();
LPCWSTR fsGetZemroTempPath();
LPCWSTR fsGetZemroSumpPath();
LPCWSTR fsGetZemroLogPath();
// Creates a new empty file in the suite's temporary folder (made when missing) and writes its path into
// `buffer` of `size` units (at least MAX_PATH): ERROR_SUCCESS or the error.
DWORD fsGetZemroTempFileName(LPWSTR buffer, DWORD size);
// The folder of the program's module, without a trailing backslash.
LPCWSTR GetProgramModulePath();

namespace suite::common {

// A text value of the installation's key ("ProgramFolder", "DataFolder", "SetupFolder"), without a
// trailing backslash; empty when missing.
std::u16string InstallationValue(const char16_t* name);

}  // namespace suite::common

namespace kdw::root {

// The suite's string object, as far as the program uses it.
class CStr {
 public:
  // Makes a new temporary file (fsGetZemroTempFileName) and holds its path: ERROR_SUCCESS or the error.
  DWORD GetTempFile();
  LPCWSTR c_str() const { return text_.c_str(); }
  const std::u16string& str() const { return text_; }

 private:
  std::u16string text_;
};

}  // namespace kdw::root
