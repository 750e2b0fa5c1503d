#pragma once

// The partner cloud-storage client (product 6): its check, its installation in two steps (the tool downloads the
// installer, reporting its progress through shared memory, then installs what it downloaded) and the installed
// client's start. It has no reactivation.

#include "tools/offering/Product.h"

namespace kdw::offering {

// The offer tool's progress: the first 4 bytes, an unsigned percentage.
inline constexpr const char16_t* kOfferToolProgressMapping = u"Global\\KdwOfferToolFileMapping";

class Dropbox final : public Product {
 public:
  explicit Dropbox(const ProductManager& manager) : Product(manager, kCloudStorageProduct) {}

  std::u16string GetName() const override { return u"Dropbox"; }
  bool Check(DWORD* exitCode, const Runner& run) override;
  bool CheckReactivation(DWORD*, const Runner&) override { return false; }
  // The download.
  bool Install(DWORD* exitCode, const Runner& run) override { return Download(exitCode, run); }
  bool SetReactivation(DWORD*, const Runner&) override { return false; }
  bool GetProgress(DWORD& percent) const override;
  bool Launch(const std::u16string& arguments, const Runner& run) const override;
  std::unique_ptr<Product> Clone() const override { return std::make_unique<Dropbox>(*this); }

  bool Download(DWORD* exitCode, const Runner& run);
  bool InstallDownloaded(DWORD* exitCode, const Runner& run);
};

}  // namespace kdw::offering
