/*
 * Implements the Win32 calls for modules, resources and strings on top of the module table. An
 * HMODULE leads to a Module record, an HRSRC is the address of a ResourceEntry inside that
 * module's archive, and an HGLOBAL is the address of that entry's bytes, so finding, loading and
 * locking a resource copy nothing. Loading, symbol lookup and GetModuleHandleW consult the system
 * modules before or instead of the table. Failures set the last error through crt::FailWith, which
 * also supplies the value returned.
 */
#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>

#include <dlfcn.h>

#include "ModuleTable.h"
#include "SystemModules.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/Utf.h"
#include "machine/SystemErrors.h"
#include "modules/Modules.h"
#include "modules/SystemModules.h"
#include "win32/Menus.h"

using modules::Module;

namespace {

std::mutex g_programPathMutex;
std::u16string g_programPath = u"C:\\Program Files\\ZEMRO Software\\Zemro\\zemroui.exe";

// Gives both spellings of a numeric id the same key: the integer 5 and the string "#5" both become
// "#5". IS_INTRESOURCE must be tested first, since an integer id is no address to read from.
std::u16string ResourceId(LPCWSTR id) {
  if (IS_INTRESOURCE(id)) {
    return modules::CanonicalResourceId(static_cast<uint16_t>(reinterpret_cast<uintptr_t>(id)));
  }
  return modules::CanonicalResourceId(std::u16string_view(id, crt::WideLength(id)));
}

}  // namespace

namespace modules {

// Returns a copy made under the lock, so a later SetProgramPath cannot change the string a caller
// is using.
std::u16string ProgramPath() {
  std::lock_guard lock(g_programPathMutex);
  return g_programPath;
}

void SetProgramPath(std::u16string windowsPath) {
  std::lock_guard lock(g_programPathMutex);
  g_programPath = std::move(windowsPath);
}

}  // namespace modules

// The function-level try turns an exception, such as a failed allocation, into a last error, so
// that none leaves through this C-style interface. System modules are answered first and never
// enter the reference-counted table.
HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE, DWORD flags) try {
  if (fileName == nullptr || *fileName == u'\0') {
    return crt::FailWith<HMODULE>(ERROR_INVALID_PARAMETER, nullptr);
  }
  if (HMODULE system = modules::FindSystemModule(fileName)) {
    return system;
  }
  DWORD error = ERROR_SUCCESS;
  Module* module = modules::AcquireModule(std::u16string(fileName), flags, error);
  if (module == nullptr) {
    return crt::FailWith<HMODULE>(error, nullptr);
  }
  return modules::HandleOf(module);
} catch (...) {
  return crt::FailWith<HMODULE>(machine::ErrorOfCurrentException(), nullptr);
}

HMODULE LoadLibraryW(LPCWSTR fileName) { return LoadLibraryExW(fileName, nullptr, 0); }

BOOL FreeLibrary(HMODULE module) {
  // System modules carry no count in the table, so there is nothing to release.
  if (modules::IsSystemModule(module)) {
    return TRUE;
  }
  return modules::ReleaseModule(module) ? TRUE : crt::FailWith<BOOL>(ERROR_INVALID_HANDLE, FALSE);
}

namespace {

// ELF cannot carry a stdcall-decorated name: the linker reads "name@24" as a symbol version. Modules
// export such functions undecorated, so a decorated lookup falls back to the name without its "@N".
std::string_view WithoutStdcallSuffix(std::string_view name) {
  // Only a non-empty run of digits after the last "@" is cut, and only when something precedes it:
  // "Draw@24" becomes "Draw", while "@24", "Draw@" and "Draw@2x" stay as they are.
  const size_t at = name.rfind('@');
  if (at == std::string_view::npos || at == 0 || at + 1 == name.size()) {
    return name;
  }
  for (size_t i = at + 1; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') {
      return name;
    }
  }
  return name.substr(0, at);
}

}  // namespace

FARPROC GetProcAddress(HMODULE handle, LPCSTR procName) {
  if (modules::IsSystemModule(handle)) {
    FARPROC function = nullptr;
    // Null also satisfies IS_INTRESOURCE, so it is excluded explicitly before the pointer is read
    // as an ordinal.
    if (procName != nullptr && IS_INTRESOURCE(procName)) {
      const auto ordinal = static_cast<WORD>(reinterpret_cast<uintptr_t>(procName));
      function = modules::SystemExport(handle, modules::OrdinalExportName(ordinal));
    } else if (procName != nullptr) {
      function = modules::SystemExport(handle, procName);
    }
    return function ? function : crt::FailWith<FARPROC>(ERROR_PROC_NOT_FOUND, nullptr);
  }
  Module* module = modules::FindModule(handle);
  if (module == nullptr) {
    return crt::FailWith<FARPROC>(ERROR_INVALID_HANDLE, nullptr);
  }
  // Ordinals are resolved for system modules only; here they fail like a missing name. `code` is
  // null for an archive and for a shared object loaded as data.
  if (!module->code || procName == nullptr || IS_INTRESOURCE(procName)) {
    return crt::FailWith<FARPROC>(ERROR_PROC_NOT_FOUND, nullptr);
  }
  void* symbol = ::dlsym(module->code.get(), procName);
  const std::string_view undecorated = WithoutStdcallSuffix(procName);
  // The exact name wins. The second lookup runs only if a suffix was really removed, and goes
  // through a std::string because dlsym needs a terminating NUL that the shortened view lacks.
  if (symbol == nullptr && undecorated.size() != std::char_traits<char>::length(procName)) {
    symbol = ::dlsym(module->code.get(), std::string(undecorated).c_str());
  }
  if (symbol == nullptr) {
    return crt::FailWith<FARPROC>(ERROR_PROC_NOT_FOUND, nullptr);
  }
  return reinterpret_cast<FARPROC>(symbol);
}

// Adds no reference, so the result must not be balanced with FreeLibrary.
HMODULE GetModuleHandleW(LPCWSTR moduleName) {
  if (moduleName == nullptr) {
    return modules::HandleOf(&modules::ProgramModule());
  }
  const std::u16string_view name(moduleName, crt::WideLength(moduleName));
  if (HMODULE system = modules::FindSystemModule(name)) {
    return system;
  }
  Module* module = modules::FindModuleByName(name);
  return module != nullptr ? modules::HandleOf(module) : crt::FailWith<HMODULE>(ERROR_MOD_NOT_FOUND, nullptr);
}

DWORD GetModuleFileNameW(HMODULE handle, LPWSTR fileName, DWORD size) {
  Module* module = modules::FindModule(handle);
  if (module == nullptr) {
    return crt::FailWith<DWORD>(ERROR_MOD_NOT_FOUND, 0);
  }
  if (fileName == nullptr || size == 0) {
    return crt::FailWith<DWORD>(ERROR_INSUFFICIENT_BUFFER, 0);
  }
  const std::u16string& path = module->windowsPath;
  // One unit is kept for the NUL. With a path of 10 units and a size of 10, 9 are copied and the
  // return value is 10 with ERROR_INSUFFICIENT_BUFFER; with a size of 11 the whole path fits and
  // 10 is returned with the error cleared.
  const size_t copied = std::min<size_t>(path.size(), size - 1);
  std::copy_n(path.begin(), copied, fileName);
  fileName[copied] = u'\0';
  if (copied < path.size()) {
    return crt::FailWith<DWORD>(ERROR_INSUFFICIENT_BUFFER, size);
  }
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(copied);
}

namespace {

// The module's string block of that number in that language, as a resource.
HRSRC FindStringBlock(const modules::ResourceArchive& resources, LPCWSTR name, WORD language) {
  // Language 0 means the module's own table. A language without a table is an error of its own,
  // told apart from a missing block, and no other language is tried.
  const WORD tableLanguage = language == 0 ? modules::kOwnStringTableLanguage : language;
  if (!resources.HasStringTable(tableLanguage)) {
    return crt::FailWith<HRSRC>(ERROR_RESOURCE_LANG_NOT_FOUND, nullptr);
  }
  const modules::ResourceEntry* block =
      IS_INTRESOURCE(name)
          ? resources.FindStringBlock(static_cast<uint16_t>(reinterpret_cast<uintptr_t>(name)), tableLanguage)
          : nullptr;
  if (block == nullptr) {
    return crt::FailWith<HRSRC>(ERROR_RESOURCE_NAME_NOT_FOUND, nullptr);
  }
  return reinterpret_cast<HRSRC>(const_cast<modules::ResourceEntry*>(block));
}

}  // namespace

// The two calls take type and name in opposite order.
HRSRC FindResourceW(HMODULE handle, LPCWSTR name, LPCWSTR type) { return FindResourceExW(handle, type, name, 0); }

HRSRC FindResourceExW(HMODULE handle, LPCWSTR type, LPCWSTR name, WORD language) {
  Module* module = modules::FindModule(handle);
  if (module == nullptr) {
    return crt::FailWith<HRSRC>(ERROR_INVALID_HANDLE, nullptr);
  }
  if (name == nullptr || type == nullptr) {
    return crt::FailWith<HRSRC>(ERROR_INVALID_PARAMETER, nullptr);
  }
  if (!module->resources) {
    return crt::FailWith<HRSRC>(ERROR_RESOURCE_DATA_NOT_FOUND, nullptr);
  }
  // String blocks are built from the string tables and are not among the archive's other entries,
  // so they take a separate path. It is also the only one that looks at `language`.
  if (type == RT_STRING) {
    return FindStringBlock(*module->resources, name, language);
  }
  const std::u16string canonicalType = ResourceId(type);
  if (!module->resources->HasType(canonicalType)) {
    return crt::FailWith<HRSRC>(ERROR_RESOURCE_TYPE_NOT_FOUND, nullptr);
  }
  const modules::ResourceEntry* entry = module->resources->Find(canonicalType, ResourceId(name));
  if (entry == nullptr) {
    return crt::FailWith<HRSRC>(ERROR_RESOURCE_NAME_NOT_FOUND, nullptr);
  }
  // The handle points into the module's archive and is valid only while that module stays loaded.
  // The const_cast is needed because HRSRC cannot express const.
  return reinterpret_cast<HRSRC>(const_cast<modules::ResourceEntry*>(entry));
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
  if (resource == nullptr) {
    return crt::FailWith<HGLOBAL>(ERROR_INVALID_HANDLE, nullptr);
  }
  auto* entry = reinterpret_cast<modules::ResourceEntry*>(resource);
  // The stored bytes end in an extra NUL, so even an empty resource has a non-null address here.
  return entry->data.data();
}

LPVOID LockResource(HGLOBAL resourceData) { return resourceData; }

// The size leaves out the NUL that follows the data.
DWORD SizeofResource(HMODULE, HRSRC resource) {
  if (resource == nullptr) {
    return crt::FailWith<DWORD>(ERROR_INVALID_HANDLE, 0);
  }
  return reinterpret_cast<const modules::ResourceEntry*>(resource)->size;
}

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax) {
  Module* module = modules::FindModule(instance);
  if (module == nullptr) {
    return crt::FailWith<int>(ERROR_INVALID_HANDLE, 0);
  }
  if (buffer == nullptr || bufferMax < 0) {
    return crt::FailWith<int>(ERROR_INVALID_PARAMETER, 0);
  }
  const std::u16string* text = module->resources ? module->resources->FindString(id) : nullptr;
  if (text == nullptr) {
    if (bufferMax > 0) {
      buffer[0] = u'\0';
    }
    return crt::FailWith<int>(ERROR_RESOURCE_NAME_NOT_FOUND, 0);
  }
  // With a size of 0, `buffer` is really the address of a pointer, which receives the module's own
  // text. That text is read-only and lasts as long as the module.
  if (bufferMax == 0) {
    *reinterpret_cast<const char16_t**>(buffer) = text->c_str();
    return static_cast<int>(text->size());
  }
  // The text is cut to leave room for the NUL: a bufferMax of 4 gives at most 3 units, and 1 gives
  // an empty string and the result 0.
  const size_t copied = std::min<size_t>(text->size(), static_cast<size_t>(bufferMax) - 1);
  std::copy_n(text->begin(), copied, buffer);
  buffer[copied] = u'\0';
  return static_cast<int>(copied);
}

// A failed lookup returns null and leaves the last error that FindResourceW set.
HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name) {
  HRSRC resource = FindResourceW(instance, name, RT_MENU);
  HGLOBAL data = resource ? LoadResource(instance, resource) : nullptr;
  if (!data) {
    return nullptr;
  }
  return win32::MenuFromTemplate(static_cast<const BYTE*>(LockResource(data)), SizeofResource(instance, resource));
}
