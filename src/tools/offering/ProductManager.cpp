#include "tools/offering/ProductManager.h"

#include "engine/IniFile.h"
#include "fs/Directories.h"
#include "fs/Files.h"

namespace kdw::offering {

bool ProductManager::SetToolFolder(const std::u16string& folder) {
  toolFolder_ = folder;
  const DWORD attributes = GetFileAttributesW(ToolPath().c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::u16string ProductManager::ToolPath() const { return toolFolder_ + u"\\" + kOfferToolName; }

std::shared_ptr<Product> ProductManager::GetProduct(int id) {
  if (id != kBrowserProduct && id != kToolbarProduct && id != kCloudStorageProduct) {
    return nullptr;
  }
  std::shared_ptr<Product>& product = products_[id];
  if (product == nullptr) {
    product = std::make_shared<Product>(id, ToolPath());
  }
  return product;
}

std::shared_ptr<Product> ProductManager::FindProduct(int id) const {
  const auto found = products_.find(id);
  return found != products_.end() ? found->second : nullptr;
}

bool ProductManager::LoadOffers(const std::u16string& folder) {
  IniFile offers;
  if (!offers.Load(folder + u"\\Offers.ini")) {
    return false;
  }
  bool loaded = true;
  for (const auto& [id, product] : products_) {
    const auto& sections = offers.root().children();
    if (const auto section = sections.find(product->SectionName()); section != sections.end()) {
      loaded = product->LoadState(section->second) && loaded;
    }
  }
  return loaded;
}

std::shared_ptr<ProductManager> CreateProductManager() { return std::make_shared<ProductManager>(); }

}  // namespace kdw::offering
