#pragma once

// The partner products the suite may offer, made on first request and kept for the manager's life, with the
// offer tool their commands run and whether the system is Windows 8 or later (which brand code counts).

#include <map>
#include <memory>
#include <string>

#include "tools/offering/Product.h"

namespace kdw::offering {

inline constexpr const char16_t* kOfferToolName = u"kdwOfferTool.exe";
inline constexpr const char16_t* kOffersFileName = u"Offers.ini";

class ProductManager {
 public:
  // Reads the Windows 8 flag from the system's version.
  ProductManager();
  virtual ~ProductManager() = default;
  ProductManager(const ProductManager&) = delete;
  ProductManager& operator=(const ProductManager&) = delete;

  // The tool path becomes the folder's offer tool; true when that is an existing file.
  bool SetToolFolder(const std::u16string& folder);
  // False for an id other than 1, 3 and 6; makes the product on first request.
  bool GetProduct(int id);
  // A product made before; empty otherwise.
  std::shared_ptr<Product> FindProduct(int id) const;
  // LoadOffersFile of the folder's "Offers.ini".
  bool LoadOffers(const std::u16string& folder);
  // Each product made so far takes its section, when the file has one; false when the file cannot be read
  // (nothing changes) or some section's offer type is not its product's (the others are still taken).
  bool LoadOffersFile(const std::u16string& path);

  const std::u16string& ToolPath() const { return toolPath_; }
  bool IsWindows8OrLater() const { return windows8OrLater_; }

 private:
  std::map<int, std::shared_ptr<Product>> products_;
  bool windows8OrLater_;
  std::u16string toolPath_;
};

std::shared_ptr<ProductManager> CreateProductManager();

}  // namespace kdw::offering
