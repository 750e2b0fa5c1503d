/*
 * Serves resource files out of a pack that the constructor opens once, and falls back to the base
 * loader's folder lookup when the pack has no bytes for a path. Construction throws unless the
 * pack opens, so LoadFile uses the pack pointer without a null check. The path is checked for
 * confinement before either source is asked.
 */
#include "browser/ZmChromeResourceLoader.h"

#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "crt/ErrorCodes.h"
#include "fs/Files.h"
#include "htmlui/resources/BrowserResourcePaths.h"
#include "htmlui/resources/ResFileZip.h"

namespace kdw {
namespace {

constexpr char16_t kResourcePakName[] = u"resources.pak";
constexpr DWORD kAlreadyInitialized = 1247;

}  // namespace

ZmChromeResourceLoader::ZmChromeResourceLoader() {
  if (OpenResourcePak() != ERROR_SUCCESS) {
    throw std::runtime_error("Failed to load resourceLib module");
  }
}

ZmChromeResourceLoader::~ZmChromeResourceLoader() {
  if (resourcePak_ != nullptr) {
    resourcePak_->Close();
  }
}

DWORD ZmChromeResourceLoader::OpenResourcePak() {
  if (resourcePak_ != nullptr) {
    return kAlreadyInitialized;
  }
  resourcePak_.reset(new (std::nothrow) ResFileZip(baseFolder_ + kResourcePakName, GENERIC_READ, OPEN_EXISTING));
  if (resourcePak_ == nullptr) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  return resourcePak_->Open();
}

bool ZmChromeResourceLoader::LoadFile(const std::u16string& relativePath, common_ui::ResourceData& result) {
  if (!common_ui::IsConfinedResourcePath(relativePath)) {
    return false;
  }
  DWORD size = 0;
  // Without a buffer this call only asks for the size. It starts at 0, so an entry that reports
  // nothing goes to the folder.
  resourcePak_->ReadFile(relativePath.c_str(), nullptr, &size);
  if (size == 0) {
    return ResourceLoader::LoadFile(relativePath, result);
  }
  std::vector<BYTE> block(size);
  if (resourcePak_->ReadFile(relativePath.c_str(), block.data(), &size) != ERROR_SUCCESS) {
    result.fileContent.clear();
    result.data = nullptr;
    result.size = 0;
    return true;
  }
  block.resize(size);
  result.fileContent = std::move(block);
  // Taken after the move: the pointer refers to fileContent's own buffer and holds only while that
  // vector stays unchanged.
  result.data = result.fileContent.data();
  result.size = static_cast<DWORD>(result.fileContent.size());
  return true;
}

}  // namespace kdw
