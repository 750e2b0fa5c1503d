#pragma once

// The application's partner-product offers: the offer manager set up at start-up, and whether an offer, the
// browser's above all, may be shown, and the runner every offer command goes through: the offer tool starts
// directly when the program has administrator rights, else the engine's service runs it.

#include <memory>
#include <string>

#include "crt/WinTypes.h"
#include "tools/offering/Runner.h"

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
  // The manager as it is now; a worker holds it for as long as it uses the manager's products.
  std::shared_ptr<kdw::offering::ProductManager> Manager() const { return manager_; }
  // The manager's product of that id; null without a manager or such a product.
  std::shared_ptr<kdw::offering::Product> FindProduct(int productId) const;
  // Whether the offer of that name may be shown, `reason` the check's code.
  bool ShouldDisplayOfferForProduct(const std::u16string& name, DWORD& reason);
  bool ShouldShowChromeOffer();
  // An administrator's command starts the program itself; anyone else's has the engine run the offer tool with
  // the argument text, which counts as run when the engine answers 0.
  kdw::offering::Runner OfferRunner();

 private:
  ZmAppContext& context_;
  std::shared_ptr<kdw::offering::ProductManager> manager_;
};
