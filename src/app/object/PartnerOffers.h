#pragma once

// The application's partner-product offers: the offer manager set up at start-up, and whether an offer, the
// browser's above all, may be shown. The offer tool runs with the user's rights: directly when the program has
// administrator rights, else through the engine's service.

#include <memory>
#include <string>

#include "crt/WinTypes.h"

class ZmAppContext;
namespace kdw::offering {
class Product;
class ProductManager;
}  // namespace kdw::offering

class PartnerOffers {
 public:
  explicit PartnerOffers(ZmAppContext& context);
  ~PartnerOffers();
  PartnerOffers(const PartnerOffers&) = delete;
  PartnerOffers& operator=(const PartnerOffers&) = delete;

  // The manager made from the product environment; none when that does not load.
  void Init();
  // A new manager over the offer tool of that folder, with its three products made.
  void SetUp(const std::u16string& toolFolder);
  // A manager made elsewhere, as it is (a test's, with products missing).
  void Use(std::shared_ptr<kdw::offering::ProductManager> manager);
  bool HasManager() const { return manager_ != nullptr; }
  // The manager's product of that id; null without a manager or such a product.
  std::shared_ptr<kdw::offering::Product> FindProduct(int productId) const;
  // Whether the offer of that name may be shown, `reason` the check's code.
  bool ShouldDisplayOfferForProduct(const std::u16string& name, DWORD& reason);
  bool ShouldShowChromeOffer();
  bool RunOfferToolCommand(const std::u16string& commandLine, DWORD& exitCode);

 private:
  ZmAppContext& context_;
  std::shared_ptr<kdw::offering::ProductManager> manager_;
};
