/*
 * Keeps one shared product per id and hands each its section of the state file. GetProduct has to
 * come first for an id, since neither FindProduct nor LoadOffersFile makes a product. The products
 * refer back to this manager, so a tool folder set later applies to them as well.
 */
#include "tools/offering/ProductManager.h"

#include "engine/IniFile.h"
#include "engine/PathHelpers.h"
#include "fs/Directories.h"
#include "fs/Files.h"
#include "tools/offering/Dropbox.h"
#include "tools/offering/GoogleChrome.h"
#include "tools/offering/GoogleToolbar.h"
#include "win32/OsFacts.h"

namespace kdw::offering {
namespace {

bool IsWindows8OrLaterRunning() {
  OSVERSIONINFOW version;
  // GetVersionExW fails unless the structure's size is filled in beforehand.
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExW(&version)) {
    return false;
  }
  // Windows 8 is version 6.2: 6.1 gives false, while 6.2, 6.3 and 10.0 give true.
  return version.dwMajorVersion > 6 || (version.dwMajorVersion == 6 && version.dwMinorVersion >= 2);
}

}  // namespace

ProductManager::ProductManager() : windows8OrLater_(IsWindows8OrLaterRunning()) {}

bool ProductManager::SetToolFolder(const std::u16string& folder) {
  // The path is stored before the file is looked for, so it changes even when the answer is false.
  toolPath_ = PathCombine(folder, kOfferToolName);
  const DWORD attributes = GetFileAttributesW(toolPath_.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool ProductManager::GetProduct(int id) {
  if (id == 0) {
    return false;
  }
  if (products_.contains(id)) {
    return true;
  }
  std::shared_ptr<Product> made;
  switch (id) {
    case kBrowserProduct:
      made = std::make_shared<GoogleChrome>(*this);
      break;
    case kToolbarProduct:
      made = std::make_shared<GoogleToolbar>(*this);
      break;
    case kCloudStorageProduct:
      made = std::make_shared<Dropbox>(*this);
      break;
    default:
      return false;
  }
  products_.emplace(id, std::move(made));
  return true;
}

std::shared_ptr<Product> ProductManager::FindProduct(int id) const {
  const auto found = products_.find(id);
  return found != products_.end() ? found->second : nullptr;
}

bool ProductManager::LoadOffers(const std::u16string& folder) {
  return LoadOffersFile(PathCombine(folder, kOffersFileName));
}

bool ProductManager::LoadOffersFile(const std::u16string& path) {
  IniFile offers;
  if (!offers.Load(path)) {
    return false;
  }
  const IniSection::Children& sections = offers.root().children();
  bool loaded = true;
  for (const auto& [id, product] : products_) {
    if (const auto section = sections.find(product->GetName()); section != sections.end()) {
      // LoadState stands left of the && so that it still runs for this section after an earlier
      // one has failed.
      loaded = product->LoadState(section->second.values()) && loaded;
    }
  }
  return loaded;
}

std::shared_ptr<ProductManager> CreateProductManager() { return std::make_shared<ProductManager>(); }

}  // namespace kdw::offering
