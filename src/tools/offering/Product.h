#pragma once

// A partner product that the suite may offer: the browser (1), the toolbar (3) or the cloud-storage client (6).
// It decides and installs nothing itself: each operation is a command of the offer tool, run through the runner
// the caller gives, and the tool's exit code is the answer. The product also keeps what the tool's state file,
// "Offers.ini", says about it.

#include <cstdint>
#include <memory>
#include <string>

#include "crt/WinTypes.h"
#include "engine/IniSection.h"
#include "tools/offering/Runner.h"

namespace kdw::offering {

class ProductManager;

inline constexpr int kBrowserProduct = 1;
inline constexpr int kToolbarProduct = 3;
inline constexpr int kCloudStorageProduct = 6;
// The offer result that makes the browser the default browser.
inline constexpr int kMakeDefaultBrowser = 2;

class Product {
 public:
  Product(const ProductManager& manager, int id);
  virtual ~Product() = default;

  // The product's section in "Offers.ini".
  virtual std::u16string GetName() const = 0;
  // Each command below answers true when it ran with exit code 0, copying the exit code to `exitCode` when given.
  virtual bool Check(DWORD* exitCode, const Runner& run) = 0;
  virtual bool CheckReactivation(DWORD* exitCode, const Runner& run) = 0;
  virtual bool Install(DWORD* exitCode, const Runner& run) = 0;
  virtual bool SetReactivation(DWORD* exitCode, const Runner& run) = 0;
  // The installation's progress from 0 to 100; false when there is none to read.
  virtual bool GetProgress(DWORD& percent) const = 0;
  // Starts the installed product with the arguments, waiting for nothing; what the runner answers.
  virtual bool Launch(const std::u16string& arguments, const Runner& run) const = 0;
  // A copy of its own that a worker can change without racing the user-interface thread's checks.
  virtual std::unique_ptr<Product> Clone() const = 0;

  // Takes the values of the product's section; false, with nothing more read, unless "OfferType" is its id.
  bool LoadState(const IniSection::Values& values);

  int Id() const { return id_; }
  void SetBrandCodes(const std::u16string& windows7, const std::u16string& windows8);
  const std::u16string& BrandCodeWindows7() const { return brandCodeWindows7_; }
  const std::u16string& BrandCodeWindows8() const { return brandCodeWindows8_; }
  // The brand code of the running Windows.
  const std::u16string& CurrentBrandCode() const;
  void SetOfferResult(int result) { offerResult_ = result; }
  int OfferResult() const { return offerResult_; }
  bool CheckDone() const { return checkDone_; }
  int OfferReasons() const { return offerReasons_; }
  bool Offered() const { return offered_; }
  bool OfferTried() const { return offerTried_; }
  bool InstallTried() const { return installTried_; }
  int InstallResult() const { return installResult_; }

 protected:
  Product(const Product&) = default;
  Product& operator=(const Product&) = default;

  const ProductManager& Manager() const { return *manager_; }
  // Runs the offer tool with the arguments; `exitCode` gets its exit code (the system's error when it could not
  // start). True when it ran.
  bool RunTool(const std::u16string& arguments, DWORD& exitCode, const Runner& run) const;
  // The check and the install commands, with the fields they set.
  bool RunCheck(const std::u16string& arguments, DWORD* exitCode, const Runner& run);
  bool RunInstall(const std::u16string& arguments, DWORD* exitCode, const Runner& run);
  // Runs the command, keeping whether it ran and its exit code in the given fields.
  bool RunRecorded(const std::u16string& arguments, DWORD* exitCode, const Runner& run, bool& ran, int& result);
  // " -bc=<first> -bc=<second>".
  std::u16string BrandArguments() const;

 private:
  const ProductManager* manager_;
  int id_;
  std::u16string brandCodeWindows7_;
  std::u16string brandCodeWindows8_;
  bool checkDone_ = false;
  int offerReasons_ = -1;
  bool offered_ = false;
  bool offerTried_ = false;
  bool installTried_ = false;
  int installResult_ = -1;
  int offerResult_ = -1;
};

}  // namespace kdw::offering
