#pragma once

// The partner toolbar (product 3): its check and installation, Google Update's progress and Internet Explorer
// to show it. It has no reactivation.

#include "tools/offering/Product.h"

namespace kdw::offering {

class GoogleToolbar final : public Product {
 public:
  explicit GoogleToolbar(const ProductManager& manager) : Product(manager, kToolbarProduct) {}

  std::u16string GetName() const override { return u"GoogleToolbar"; }
  bool Check(DWORD* exitCode, const Runner& run) override;
  bool CheckReactivation(DWORD*, const Runner&) override { return false; }
  bool Install(DWORD* exitCode, const Runner& run) override;
  bool SetReactivation(DWORD*, const Runner&) override { return false; }
  bool GetProgress(DWORD& percent) const override;
  bool Launch(const std::u16string& arguments, const Runner& run) const override;
  std::unique_ptr<Product> Clone() const override { return std::make_unique<GoogleToolbar>(*this); }
};

}  // namespace kdw::offering
