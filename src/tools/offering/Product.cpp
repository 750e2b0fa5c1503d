#include "tools/offering/Product.h"

#include "engine/IniSection.h"

namespace kdw::offering {
namespace {

std::u16string Decimal(int value) {
  std::u16string text;
  for (const char digit : std::to_string(value)) {
    text.push_back(static_cast<char16_t>(digit));
  }
  return text;
}

}  // namespace

Product::Product(int id, std::u16string toolPath) : id_(id), toolPath_(std::move(toolPath)) {}

std::u16string Product::SectionName() const {
  switch (id_) {
    case kBrowserProduct:
      return u"Chrome";
    case kToolbarProduct:
      return u"GoogleToolbar";
    case kCloudStorageProduct:
      return u"Dropbox";
    default:
      return u"Product" + Decimal(id_);
  }
}

bool Product::LoadState(const IniSection& section) {
  if (section.GetInt(u"OfferType", -1) != id_) {
    return false;
  }
  // The tool writes its numbers unsigned; a missing one reads as 0, as the tool's own reader has it.
  installTried_ = section.GetInt64(u"ProductInstallTried", 0) != 0;
  installReturn_ = installTried_ ? static_cast<int32_t>(section.GetInt64(u"InstallReturn", 0)) : -1;
  return true;
}

void Product::SetBrandCodes(const std::u16string& brandCode, const std::u16string& secondBrandCode) {
  brandCode_ = brandCode;
  secondBrandCode_ = secondBrandCode;
}

std::u16string Product::CommandLine(const std::u16string& action) const {
  std::u16string line = u"\"" + toolPath_ + u"\" /product:" + Decimal(id_) + u" /" + action;
  if (!brandCode_.empty()) {
    line += u" /brand:" + brandCode_;
  }
  if (!secondBrandCode_.empty()) {
    line += u" /brand2:" + secondBrandCode_;
  }
  if (defaultBrowserOption_ != 0) {
    line += u" /default:" + Decimal(defaultBrowserOption_);
  }
  return line;
}

DWORD Product::RunTool(const std::u16string& action, const RunCommand& run) const {
  DWORD exitCode = 0;
  if (!run || !run(CommandLine(action), exitCode)) {
    return kToolNotRun;
  }
  return exitCode;
}

void Product::Install(DWORD& result, const RunCommand& run) const { result = RunTool(u"install", run); }

void Product::Reactivate(DWORD& result, const RunCommand& run) const { result = RunTool(u"reactivate", run); }

bool Product::IsOfferAvailable(DWORD& reason, const RunCommand& run) const {
  reason = RunTool(u"check", run);
  return reason == 0;
}

bool Product::IsReactivationAvailable(DWORD& reason, const RunCommand& run) const {
  reason = RunTool(u"check_reactivate", run);
  return reason == 0;
}

}  // namespace kdw::offering
