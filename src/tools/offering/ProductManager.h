#pragma once

// The partner products the suite may offer, made on first request and kept, with the folder of the offer tool
// their command lines run.

#include <map>
#include <memory>
#include <string>

#include "tools/offering/Product.h"

namespace kdw::offering {

inline constexpr const char16_t* kOfferToolName = u"kdwOfferTool.exe";

class ProductManager {
 public:
  // True when the folder holds the offer tool; the folder is kept either way.
  bool SetToolFolder(const std::u16string& folder);
  // Makes products 1, 3 and 6 on first use; null for any other id.
  std::shared_ptr<Product> GetProduct(int id);
  // Only a product made before; empty otherwise.
  std::shared_ptr<Product> FindProduct(int id) const;
  // Reads the folder's "Offers.ini" into the products made so far, each from its own section; false when the
  // file cannot be read or a section's offer type is not its product's (the other products are still read).
  bool LoadOffers(const std::u16string& folder);

 private:
  std::u16string ToolPath() const;

  std::u16string toolFolder_;
  std::map<int, std::shared_ptr<Product>> products_;
};

std::shared_ptr<ProductManager> CreateProductManager();

}  // namespace kdw::offering
