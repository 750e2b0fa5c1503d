#pragma once

// The loaded modules, by host path, with their reference counts. A module handle is the address of its
// record; the program's own module is pinned and never unloaded.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "crt/WinTypes.h"
#include "modules/ResourceArchive.h"

namespace modules {

struct SharedObjectCloser {
  void operator()(void* handle) const;
};

struct Module {
  std::u16string windowsPath;
  std::filesystem::path host;
  int references = 1;
  bool pinned = false;
  std::unique_ptr<void, SharedObjectCloser> code;
  std::optional<ResourceArchive> resources;
};

// Loads or references the module at a Windows path; null with the error set.
Module* AcquireModule(const std::u16string& windowsPath, DWORD flags, DWORD& error);
// False for a handle that names no loaded module.
bool ReleaseModule(HMODULE handle);
// The loaded module of that handle, the program's own for null; null when there is none.
Module* FindModule(HMODULE handle);
Module* FindModuleByName(std::u16string_view name);
Module& ProgramModule();

inline HMODULE HandleOf(Module* module) { return reinterpret_cast<HMODULE>(module); }

}  // namespace modules
