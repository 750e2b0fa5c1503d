/*
 * Serves load requests by scheme: files below the Resources folder, resources of the module that
 * GetModule returns, and numbered texts through LoadById. File bytes are held in the result
 * itself, while resource bytes stay in the module and are only pointed to.
 */
#include "htmlui/resources/ResourceLoader.h"

#include <limits>
#include <stdexcept>
#include <string_view>

#include "crt/ErrorCodes.h"
#include "htmlui/resources/BrowserResourcePaths.h"
#include "modules/Modules.h"
#include "suite/common/DepFiles.h"
#include "utilities/ModuleFolder.h"

namespace kdw::common_ui {
namespace {

constexpr std::u16string_view kResPrefix = u"res:";
constexpr std::u16string_view kElemPrefix = u"elem:";

std::u16string GetResourcesFolder() {
  std::u16string folder = GetModuleFolderPath(u"Resources\\");
  // An empty path means failure; throwing here keeps the constructor from finishing without a base
  // folder.
  if (folder.empty()) {
    throw std::runtime_error("GetModuleFileName failed, cannot locate resources");
  }
  return folder;
}

std::u16string_view TrimSlashes(std::u16string_view text) {
  const size_t first = text.find_first_not_of(u'/');
  // "//a/b/" becomes "a/b". Text of slashes alone ends here, since substr would throw on npos.
  if (first == std::u16string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(u'/') - first + 1);
}

bool ReadWholeFile(const std::u16string& path, std::vector<BYTE>& content) {
  ULONGLONG size = 0;
  if (dep_fsGetFileSize(path.c_str(), &size) != ERROR_SUCCESS || size > std::numeric_limits<DWORD>::max()) {
    return false;
  }
  HANDLE file = nullptr;
  if (dep_fsOpenFile(path.c_str(), DEP_FS_READ | DEP_FS_EXISTING, &file, 0) != ERROR_SUCCESS) {
    return false;
  }
  content.resize(static_cast<size_t>(size));
  DWORD read = 0;
  const DWORD status = dep_fsReadFile(file, content.data(), static_cast<DWORD>(content.size()), &read);
  dep_fsCloseFile(file);
  // Keeps just the bytes that arrived, so a file that shrank after being measured gets no tail of
  // zeros.
  content.resize(read);
  return status == ERROR_SUCCESS;
}

}  // namespace

ResourceLoader::ResourceLoader() : baseFolder_(GetResourcesFolder()) {}

bool ResourceLoader::Load(const LoadRequest& request) {
  if (request.result == nullptr) {
    return false;
  }
  switch (request.schemeKind) {
    case kSchemeFile:
      return LoadFile(std::u16string(TrimSlashes(request.path)), *request.result);
    case kSchemeRes: {
      std::u16string_view url = request.url;
      if (url.starts_with(kResPrefix)) {
        url.remove_prefix(kResPrefix.size());
      }
      std::u16string name(TrimSlashes(url));
      MakeResourceName(name);
      return LoadResource(name.c_str(), GetResourceTypeForName(TrimSlashes(request.path)), *request.result);
    }
    case kSchemeElem: {
      std::u16string_view url = request.url;
      if (url.starts_with(kElemPrefix)) {
        url.remove_prefix(kElemPrefix.size());
      }
      if (const auto number = ParseDecimalNumber(url)) {
        LoadById(*number, request.result->text);
      }
      // The caller reads the text.
      return false;
    }
    default:
      return false;
  }
}

bool ResourceLoader::LoadResource(LPCWSTR name, LPCWSTR type, ResourceData& result) {
  HMODULE module = GetModule();
  HRSRC info = FindResourceW(module, name, type);
  if (info == nullptr) {
    return false;
  }
  // The :: selects the Windows function over the method of the same name.
  HGLOBAL resource = ::LoadResource(module, info);
  const void* data = resource != nullptr ? LockResource(resource) : nullptr;
  if (data == nullptr) {
    return false;
  }
  result.resource = resource;
  result.resourceInfo = info;
  result.data = static_cast<const BYTE*>(data);
  result.size = SizeofResource(module, info);
  return true;
}

bool ResourceLoader::LoadFile(const std::u16string& relativePath, ResourceData& result) {
  // Checked before joining with the base folder; a refused path leaves the result untouched.
  if (!IsConfinedResourcePath(relativePath)) {
    return false;
  }
  result.fullPath = baseFolder_ + relativePath;
  if (!ReadWholeFile(result.fullPath, result.fileContent)) {
    // Drops a partial read, so a failed load shows no content, though fullPath stays set.
    result.fileContent.clear();
    result.data = nullptr;
    result.size = 0;
    return false;
  }
  // Points into fileContent, so changing that vector's size afterwards would invalidate it.
  result.data = result.fileContent.data();
  result.size = static_cast<DWORD>(result.fileContent.size());
  return true;
}

// Knows no ids: the text stays as it was.
bool ResourceLoader::LoadById(UINT, std::u16string&) { return false; }

// Null stands for the program's executable, not for a DLL this code may be part of.
HMODULE ResourceLoader::GetModule() { return GetModuleHandleW(nullptr); }

}  // namespace kdw::common_ui
