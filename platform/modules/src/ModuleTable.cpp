/*
 * Keeps one record per host file in a map under a single mutex and hands out each record's address
 * as the module handle. A load turns the name into candidate Windows paths, maps each to a host
 * path, and then either adds a reference to the record already there or loads the file by its
 * kind: an archive gives resources, a shared object gives code. The lookup and release functions
 * walk the same map, comparing addresses or names. ProgramModule makes its own pinned record on
 * first use.
 */
#include "ModuleTable.h"

#include <fstream>
#include <map>
#include <mutex>

#include <dlfcn.h>

#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "machine/NameFold.h"
#include "machine/WindowsPath.h"
#include "modules/Modules.h"

namespace modules {
namespace {

std::mutex g_mutex;
std::map<std::filesystem::path, std::unique_ptr<Module>> g_modules;

enum class FileKind { Missing, Archive, SharedObject, Other };

FileKind KindOf(const std::filesystem::path& host) {
  std::ifstream file(host, std::ios::binary);
  char magic[4] = {};
  std::error_code error;
  // On Linux an ifstream can open a directory, so that case is tested separately and counts as
  // missing.
  if (!file || std::filesystem::is_directory(host, error)) {
    return FileKind::Missing;
  }
  // A file shorter than four bytes has no signature to compare and is reported as Other, not
  // Missing.
  if (!file.read(magic, sizeof magic)) {
    return FileKind::Other;
  }
  const std::string_view head(magic, sizeof magic);
  if (head == std::string_view("PK\x03\x04", 4)) {
    return FileKind::Archive;
  }
  // The literal is split because the E would otherwise be taken as another digit of the
  // hexadecimal escape.
  return head == "\x7F"
                 "ELF"
             ? FileKind::SharedObject
             : FileKind::Other;
}

DWORD LoadModuleFile(Module& module, DWORD flags) {
  const bool dataOnly =
      (flags & (LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) != 0;
  switch (KindOf(module.host)) {
    case FileKind::Missing:
      return ERROR_MOD_NOT_FOUND;
    case FileKind::Archive:
      module.resources = ResourceArchive::Read(module.host.string());
      return module.resources ? ERROR_SUCCESS : ERROR_BAD_FORMAT;
    case FileKind::SharedObject:
      // A data-only load of a shared object succeeds without dlopen, so none of its initialisers
      // run and `code` stays null.
      if (!dataOnly) {
        module.code.reset(::dlopen(module.host.c_str(), RTLD_NOW | RTLD_LOCAL));
        if (!module.code) {
          return ERROR_MOD_NOT_FOUND;
        }
      }
      return ERROR_SUCCESS;
    case FileKind::Other:
      break;
  }
  return ERROR_BAD_FORMAT;
}

bool HasFolder(std::u16string_view path) { return path.find_first_of(u"\\/:") != std::u16string_view::npos; }

// Keeps the trailing backslash. Without any backslash, npos + 1 wraps to 0 and the folder is
// empty.
std::u16string FolderOf(const std::u16string& windowsPath) {
  return windowsPath.substr(0, windowsPath.find_last_of(u'\\') + 1);
}

// A bare name is looked for in the program's folder, then in the system folder; ".dll" is added when the
// name has no extension at all.
std::vector<std::u16string> Candidates(std::u16string_view fileName) {
  std::u16string name(fileName);
  if (name.find(u'.') == std::u16string::npos) {
    name += u".dll";
  }
  if (HasFolder(name)) {
    return {name};
  }
  return {FolderOf(ProgramPath()) + name, u"C:\\Windows\\System32\\" + name};
}

Module* AcquireLocked(const std::u16string& windowsPath, DWORD flags, DWORD& error) {
  std::filesystem::path host;
  error = machine::MapWindowsPath(windowsPath, host);
  if (error != ERROR_SUCCESS) {
    return nullptr;
  }
  // operator[] has already put an empty slot in the map for a new host path, which is why a failed
  // load below has to erase it again.
  auto& slot = g_modules[host];
  if (slot) {
    ++slot->references;
    return slot.get();
  }
  auto module = std::make_unique<Module>();
  // The path as the disk spells it, as the home platform reports a module's path.
  module->windowsPath = machine::ToWindowsPath(host);
  module->host = host;
  error = LoadModuleFile(*module, flags);
  if (error != ERROR_SUCCESS) {
    g_modules.erase(host);
    return nullptr;
  }
  slot = std::move(module);
  return slot.get();
}

}  // namespace

void SharedObjectCloser::operator()(void* handle) const { ::dlclose(handle); }

// Only "not found" moves the search on to the next candidate; a file that exists but has a bad
// format ends it with that error.
Module* AcquireModule(const std::u16string& fileName, DWORD flags, DWORD& error) {
  std::lock_guard lock(g_mutex);
  error = ERROR_MOD_NOT_FOUND;
  for (const std::u16string& candidate : Candidates(fileName)) {
    if (Module* module = AcquireLocked(candidate, flags, error)) {
      return module;
    }
    if (error != ERROR_MOD_NOT_FOUND) {
      return nullptr;
    }
  }
  return nullptr;
}

bool ReleaseModule(HMODULE handle) {
  std::lock_guard lock(g_mutex);
  // The handle is compared with known addresses and not dereferenced, so a stale or foreign value
  // just yields false.
  for (auto entry = g_modules.begin(); entry != g_modules.end(); ++entry) {
    if (HandleOf(entry->second.get()) == handle) {
      // The pinned test comes first, so releasing the program's record leaves its count alone.
      // Erasing a record also closes its shared object through SharedObjectCloser.
      if (!entry->second->pinned && --entry->second->references == 0) {
        g_modules.erase(entry);
      }
      return true;
    }
  }
  return false;
}

Module* FindModule(HMODULE handle) {
  // Answered before the lock is taken, because ProgramModule locks the same non-recursive mutex.
  if (handle == nullptr) {
    return &ProgramModule();
  }
  std::lock_guard lock(g_mutex);
  for (const auto& [host, module] : g_modules) {
    if (HandleOf(module.get()) == handle) {
      return module.get();
    }
  }
  return nullptr;
}

// A name with a folder is compared with the whole normalized path, a bare name with the last path
// component only. No reference is added.
Module* FindModuleByName(std::u16string_view name) {
  std::u16string normalized;
  const bool isPath = HasFolder(name) && machine::NormalizeWindowsPath(name, normalized) == ERROR_SUCCESS;
  std::lock_guard lock(g_mutex);
  for (const auto& [host, module] : g_modules) {
    const std::u16string_view fileName =
        std::u16string_view(module->windowsPath).substr(module->windowsPath.find_last_of(u'\\') + 1);
    if (isPath ? machine::NamesEqual(module->windowsPath, normalized) : machine::NamesEqual(fileName, name)) {
      return module.get();
    }
  }
  return nullptr;
}

Module& ProgramModule() {
  const std::u16string programPath = ProgramPath();
  std::filesystem::path host;
  // A program path that is no valid Windows path leaves `host` empty: the program module then has its code
  // but no resources.
  static_cast<void>(machine::MapWindowsPath(programPath, host));
  std::lock_guard lock(g_mutex);
  auto& slot = g_modules[host];
  if (!slot) {
    slot = std::make_unique<Module>();
    slot->windowsPath = programPath;
    slot->host = host;
    slot->pinned = true;
    // dlopen with a null name gives a handle to the running program itself, so its exported
    // symbols can be looked up like a library's.
    slot->code.reset(::dlopen(nullptr, RTLD_NOW));
    if (KindOf(host) == FileKind::Archive) {
      slot->resources = ResourceArchive::Read(host.string());
    }
  }
  return *slot;
}

}  // namespace modules
