#pragma once

// The partner browser (product 1): its check, its reactivation (the brand of an installed browser decides what
// the tool is told), its installation (optionally as the default browser), Google Update's progress and the
// installer's launch command.

#include "tools/offering/Product.h"

namespace kdw::offering {

class GoogleChrome final : public Product {
 public:
  explicit GoogleChrome(const ProductManager& manager) : Product(manager, kBrowserProduct) {}

  std::u16string GetName() const override { return u"GoogleChrome"; }
  bool Check(DWORD* exitCode, const Runner& run) override;
  bool CheckReactivation(DWORD* exitCode, const Runner& run) override;
  bool Install(DWORD* exitCode, const Runner& run) override;
  // Both brand fields become the detected brand; the exit code goes to the caller only.
  bool SetReactivation(DWORD* exitCode, const Runner& run) override;
  bool GetProgress(DWORD& percent) const override;
  bool Launch(const std::u16string& arguments, const Runner& run) const override;
  std::unique_ptr<Product> Clone() const override { return std::make_unique<GoogleChrome>(*this); }
};

}  // namespace kdw::offering
