#pragma once

// A partner product that the suite may offer and install: the browser (1), the toolbar (3) or the cloud-storage
// client (6). Every operation and check is one command line of the offer tool, which the caller runs (with the
// rights it has) through its callback; the tool's exit code is the answer. Brand codes and the default-browser
// option are set before an operation and go onto its command line.

#include <cstdint>
#include <functional>
#include <string>

#include "crt/ErrorCodes.h"
#include "crt/WinTypes.h"

class IniSection;

namespace kdw::offering {

// Runs the command line and gives its exit code; false when it could not be run.
using RunCommand = std::function<bool(const std::u16string& commandLine, DWORD& exitCode)>;

inline constexpr int kBrowserProduct = 1;
inline constexpr int kToolbarProduct = 3;
inline constexpr int kCloudStorageProduct = 6;
// The default-browser option that makes the browser the default.
inline constexpr int kMakeDefaultBrowser = 2;
// The result or reason when the tool could not be run at all.
inline constexpr DWORD kToolNotRun = ERROR_FILE_NOT_FOUND;

class Product {
 public:
  Product(int id, std::u16string toolPath);
  virtual ~Product() = default;

  // The product's section in "Offers.ini".
  virtual std::u16string SectionName() const;
  int Id() const { return id_; }

  void SetBrandCodes(const std::u16string& brandCode, const std::u16string& secondBrandCode);
  const std::u16string& BrandCode() const { return brandCode_; }
  void SetDefaultBrowserOption(int option) { defaultBrowserOption_ = option; }

  // `result` gets the tool's exit code, or kToolNotRun.
  void Install(DWORD& result, const RunCommand& run) const;
  void Reactivate(DWORD& result, const RunCommand& run) const;
  // True when the tool answers 0; `reason` gets its exit code, or kToolNotRun.
  bool IsOfferAvailable(DWORD& reason, const RunCommand& run) const;
  bool IsReactivationAvailable(DWORD& reason, const RunCommand& run) const;

  // The tool's command line for an action word ("install", "reactivate", "check", "check_reactivate").
  std::u16string CommandLine(const std::u16string& action) const;

  // Takes the installation record of the product's section of "Offers.ini"; false, with nothing taken, when
  // the section's offer type is not the product's.
  bool LoadState(const IniSection& section);
  bool ProductInstallTried() const { return installTried_; }
  // The installer's exit code; -1 when no installation was tried.
  int32_t InstallReturn() const { return installReturn_; }

 private:
  DWORD RunTool(const std::u16string& action, const RunCommand& run) const;

  int id_;
  std::u16string toolPath_;
  std::u16string brandCode_;
  std::u16string secondBrandCode_;
  int defaultBrowserOption_ = 0;
  bool installTried_ = false;
  int32_t installReturn_ = -1;
};

}  // namespace kdw::offering
