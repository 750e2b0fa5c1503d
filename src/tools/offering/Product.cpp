/*
 * Turns runs of the offer tool and the tool's state file into one set of fields per product.
 * LoadState replaces the state fields from an ini section, while RunCheck and RunInstall overwrite
 * part of them through RunRecorded, which goes through RunTool to the caller's runner. The tool
 * path and the Windows 8 flag are asked of the manager at each use, so the manager must outlive
 * the product.
 */
#include "tools/offering/Product.h"

#include <optional>

#include "crt/ErrorCodes.h"
#include "crt/LeadingNumber.h"
#include "tools/offering/ProductManager.h"

namespace kdw::offering {
namespace {

std::optional<std::u16string_view> Find(const IniSection::Values& values, std::u16string_view key) {
  const auto found = values.find(key);
  if (found == values.end()) {
    return std::nullopt;
  }
  return found->second;
}

// The tool writes 32-bit numbers; unsigned ones keep their bits in the signed fields.
int32_t Signed(const IniSection::Values& values, std::u16string_view key) {
  return static_cast<int32_t>(crt::LeadingInt64(Find(values, key).value_or(u"")));
}

uint32_t Unsigned(const IniSection::Values& values, std::u16string_view key) {
  return static_cast<uint32_t>(crt::LeadingInt64(Find(values, key).value_or(u"")));
}

}  // namespace

Product::Product(const ProductManager& manager, int id) : manager_(&manager), id_(id) {}

bool Product::LoadState(const IniSection::Values& values) {
  if (!Find(values, u"OfferType") || Signed(values, u"OfferType") != id_) {
    return false;
  }
  checkDone_ = Unsigned(values, u"ProductChecked") != 0;
  offered_ = Unsigned(values, u"ProductOffered") != 0;
  offerTried_ = false;
  // An offer already tried no longer counts as offered: ProductOffered=1 with TryOffer=1 gives
  // offered_ false and offerTried_ true, while ProductOffered=0 with TryOffer=1 leaves both false.
  if (offered_ && Unsigned(values, u"TryOffer") != 0) {
    offered_ = false;
    offerTried_ = true;
  }
  installTried_ = Unsigned(values, u"ProductInstallTried") != 0;
  // Both are cleared first, so that codes set earlier survive neither a section without BrandCode
  // nor in the field of the other Windows version.
  brandCodeWindows7_.clear();
  brandCodeWindows8_.clear();
  if (const std::optional<std::u16string_view> brand = Find(values, u"BrandCode")) {
    (Manager().IsWindows8OrLater() ? brandCodeWindows8_ : brandCodeWindows7_) = *brand;
  }
  // The file's numbers count only when the step they describe took place; otherwise -1 replaces
  // whatever the section says.
  const bool offerShown = offered_ || offerTried_;
  offerReasons_ = offerShown ? static_cast<int>(Unsigned(values, u"OfferReasons")) : -1;
  installResult_ = installTried_ ? static_cast<int>(Unsigned(values, u"InstallReturn")) : -1;
  offerResult_ = offerShown ? Signed(values, u"OfferResult") : -1;
  return true;
}

void Product::SetBrandCodes(const std::u16string& windows7, const std::u16string& windows8) {
  brandCodeWindows7_ = windows7;
  brandCodeWindows8_ = windows8;
}

const std::u16string& Product::CurrentBrandCode() const {
  return Manager().IsWindows8OrLater() ? brandCodeWindows8_ : brandCodeWindows7_;
}

bool Product::RunTool(const std::u16string& arguments, DWORD& exitCode, const Runner& run) const {
  // Preset for a run that never reaches a runner: an empty `run` is not called, and the caller
  // still gets an error code.
  exitCode = ERROR_FILE_NOT_FOUND;
  return run && run(Manager().ToolPath(), arguments, &exitCode);
}

bool Product::RunCheck(const std::u16string& arguments, DWORD* exitCode, const Runner& run) {
  return RunRecorded(arguments, exitCode, run, checkDone_, offerReasons_);
}

bool Product::RunInstall(const std::u16string& arguments, DWORD* exitCode, const Runner& run) {
  return RunRecorded(arguments, exitCode, run, installTried_, installResult_);
}

bool Product::RunRecorded(const std::u16string& arguments, DWORD* exitCode, const Runner& run, bool& ran, int& result) {
  // A local code lets the result be recorded when the caller passes null; it also means that the
  // runner is given a location and so waits for the tool.
  DWORD code = 0;
  ran = RunTool(arguments, code, run);
  result = static_cast<int>(code);
  if (exitCode != nullptr) {
    *exitCode = code;
  }
  return ran && code == 0;
}

std::u16string Product::BrandArguments() const { return u" -bc=" + brandCodeWindows7_ + u" -bc=" + brandCodeWindows8_; }

}  // namespace kdw::offering
