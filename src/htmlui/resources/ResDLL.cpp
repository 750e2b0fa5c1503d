/*
 * Owns one loaded resource module and the string table parsed from it. Load resolves the path,
 * loads the module and fills the table; Free releases the module but leaves the table until the
 * next Load. Reload and LoadStringLocked share a lock, while Load and Free take none themselves.
 */
#include "htmlui/resources/ResDLL.h"

#include <string_view>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/Utf.h"
#include "modules/Modules.h"
#include "utilities/ModuleFolder.h"

namespace {

constexpr WORD kStringsXmlId = 1215;

bool IsAbsoluteModulePath(std::u16string_view path) {
  // The search starts at index 1, where a drive's colon stands, as in "C:\x.dll".
  return path.find(u':', 1) != std::u16string_view::npos || path.starts_with(u"\\\\");
}

}  // namespace

ResDLL::ResDLL(bool extension) : extension_(extension) {}

ResDLL::~ResDLL() { Free(); }

// Overwrites the module handle without releasing the old one, so an object that already holds a
// module must go through Free or Reload.
DWORD ResDLL::Load(LPCWSTR path) {
  const std::u16string_view given(path, crt::WideLength(path));
  path_ = IsAbsoluteModulePath(given) ? std::u16string(given) : GetModuleFolderPath(given);
  // A reloaded language keeps no text of the one before it.
  strings_.clear();
  DWORD result = ERROR_SUCCESS;
  module_ = LoadLibraryW(path_.c_str());
  if (module_ == nullptr) {
    result = GetLastError();
  }
  if (extension_ && module_ != nullptr) {
    using InitExtensionLib = void (*)();
    if (FARPROC init = GetProcAddress(module_, "InitExtensionLib")) {
      reinterpret_cast<InitExtensionLib>(init)();
    }
  }
  ReadStringsXml();
  return result;
}

void ResDLL::ReadStringsXml() {
  if (module_ == nullptr) {
    return;
  }
  // "#1215" is the text form by which FindResourceW accepts the integer identifier 1215.
  const std::u16string name = u"#" + crt::Utf8ToUtf16(std::to_string(kStringsXmlId));
  HRSRC found = FindResourceW(module_, name.c_str(), u"StringsXML");
  if (found == nullptr) {
    return;
  }
  const auto* bytes = static_cast<const char*>(LockResource(LoadResource(module_, found)));
  if (bytes != nullptr) {
    htmlui::ParseStringsXml(std::string_view(bytes, SizeofResource(module_, found)), strings_);
  }
}

DWORD ResDLL::Free() {
  if (module_ == nullptr) {
    return ERROR_SUCCESS;
  }
  const DWORD result = FreeLibrary(module_) ? ERROR_SUCCESS : GetLastError();
  // Forgotten even when the release failed, so the destructor does not try again.
  module_ = nullptr;
  return result;
}

DWORD ResDLL::Reload(LPCWSTR path) {
  // Held across both steps, so LoadStringLocked cannot meet the module between release and load.
  crt::MutexLock lock(lock_);
  const DWORD freed = Free();
  return freed == ERROR_SUCCESS ? Load(path) : freed;
}

// The pointer leads into the table and is invalid once the next Load clears it.
const std::u16string* ResDLL::FindString(const std::u16string& id) const {
  const auto found = strings_.find(id);
  return found != strings_.end() ? &found->second : nullptr;
}

int ResDLL::LoadStringLocked(UINT id, LPWSTR buffer, int capacity) {
  crt::MutexLock lock(lock_);
  if (module_ == nullptr) {
    if (capacity > 0) {
      buffer[0] = u'\0';
    }
    return 0;
  }
  return LoadStringW(module_, id, buffer, capacity);
}
