#pragma once

// The system's own modules ("kernel32.dll", "user32.dll", "shell32.dll") as far as the program looks
// their functions up by name: GetModuleHandleW and LoadLibraryW find them, GetProcAddress answers the
// functions registered for them. A test can withhold one function to play an older system.

#include <string>
#include <string_view>

#include "modules/Modules.h"

namespace modules {

// `module` without a folder, matched ignoring case, with or without ".dll".
void RegisterSystemExport(std::u16string_view module, std::string name, FARPROC function);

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
