#pragma once

// The system's own modules ("kernel32.dll", "user32.dll", "shell32.dll") as far as the program looks
// their functions up by name or by ordinal: GetModuleHandleW and LoadLibraryW find them, GetProcAddress
// answers the functions registered for them. A test can withhold one function to play an older system.

#include <map>
#include <string>
#include <string_view>

#include "modules/Modules.h"

namespace modules {

// `module` without a folder, matched ignoring case, with or without ".dll".
void RegisterSystemExport(std::u16string_view module, std::string name, FARPROC function);
// A function some callers look up by its number only (shell32's item-list functions); withheld by the name
// OrdinalExportName gives.
void RegisterSystemOrdinal(std::u16string_view module, WORD ordinal, FARPROC function);
std::string OrdinalExportName(WORD ordinal);

// A system module that exists only for the object's lifetime, as one that is installed on some machines only.
class ScopedSystemModule {
 public:
  ScopedSystemModule(std::u16string_view module, std::map<std::string, FARPROC> exports);
  ~ScopedSystemModule();
  ScopedSystemModule(const ScopedSystemModule&) = delete;
  ScopedSystemModule& operator=(const ScopedSystemModule&) = delete;

 private:
  std::u16string name_;
};

class ScopedWithheldExport {
 public:
  ScopedWithheldExport(std::u16string_view module, std::string name);
  ~ScopedWithheldExport();
  ScopedWithheldExport(const ScopedWithheldExport&) = delete;
  ScopedWithheldExport& operator=(const ScopedWithheldExport&) = delete;

 private:
  std::u16string module_;
  std::string name_;
};

}  // namespace modules
