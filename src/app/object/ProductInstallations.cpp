#include "app/object/ProductInstallations.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "app/base/runtime/TaskPool.h"
#include "app/object/OfferProductId.h"
#include "app/object/PartnerOffers.h"
#include "app/object/TrayProgressDialog.h"
#include "crt/ErrorCodes.h"
#include "engine/ProductEnvironment.h"
#include "engine/interfaces/IZemroCore.h"
#include "fs/Profile.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/commands/ParamMap.h"
#include "notify/core/CSystemTray.h"
#include "remotecontent/requests/IpmRequestUrl.h"
#include "settings/install/RunningInstallations.h"
#include "suite/common/DepOs.h"
#include "tools/offering/Product.h"
#include "tools/offering/ProductManager.h"

namespace {

constexpr DWORD kNoParameters = 160;
constexpr const char16_t* kDefaultBrandCode = u"KWTP";
constexpr size_t kLongestBrandCode = 16;
constexpr const char16_t* kInstallingPage = u"IDR_HTM_DIALOG_INSTALLING_CHROME";
constexpr DWORD kLaunchAfterOffer = 1;
constexpr int32_t kReactivatedBrowserElement = 139;
constexpr int32_t kInstalledBrowserElement = 169;

bool IsAsciiLetterOrDigit(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The brand code goes onto the offer tool's command line, so anything but a short plain word is not passed on.
std::u16string BrandCodeOrDefault(const std::u16string& brandCode) {
  if (brandCode.empty() || brandCode.size() > kLongestBrandCode ||
      !std::all_of(brandCode.begin(), brandCode.end(), IsAsciiLetterOrDigit)) {
    return kDefaultBrandCode;
  }
  return brandCode;
}

// What the installation's thread owns: the parameters, and the object it runs on, which outlives it.
struct ThreadStart {
  ProductInstallations& installations;
  std::unique_ptr<ParamMap> parameters;
  // From the start on, so that whoever waits for the installations does not miss one whose thread has not begun.
  const settings::RunningInstallation running;
};

bool IsOne(const ParamMap& parameters, std::u16string_view key) {
  return parameters.Has(key) && parameters.GetInt(key) == 1;
}

}  // namespace

bool ProductInstallations::Start(const ParamMap& parameters) {
  // Stored under the lock the thread clears it under, so a thread that ends at once cannot clear it first.
  crt::MutexLock guard(appLock_);
  if (thread_) {
    return false;
  }
  std::unique_ptr<ThreadStart> owned(new ThreadStart{*this, std::make_unique<ParamMap>(parameters), {}});
  thread_.reset(dep_osBeginThread(&ProductInstallations::InstallProductThread, owned.get()));
  if (!thread_) {
    return false;
  }
  owned.release();
  return true;
}

DWORD ProductInstallations::InstallProductThread(void* start) {
  const std::unique_ptr<ThreadStart> owned(static_cast<ThreadStart*>(start));
  return owned->installations.Run(owned->parameters.get());
}

bool ProductInstallations::Running() {
  crt::MutexLock guard(appLock_);
  return static_cast<bool>(thread_);
}

DWORD ProductInstallations::Run(const ParamMap* parameters) {
  // Counts as running until the next may start, so whoever waits for the installations may start the next.
  const settings::RunningInstallation running;
  const DWORD result = parameters != nullptr ? Install(*parameters) : kNoParameters;
  End();
  return result;
}

DWORD ProductInstallations::Install(const ParamMap& parameters) {
  const std::u16string brandCode = BrandCodeOrDefault(parameters.Get(u"brandCode"));
  std::optional<TrayProgressDialog> progress;
  if (const HWND tray = tray_.GetSafeHwnd(); tray != nullptr && !IsOne(parameters, u"silentInstall")) {
    progress.emplace(context_.Tasks(), tray, kInstallingPage);
  }
  int productId = 0;
  bool reactivation = false;
  // Held for the whole operation: the clone below points at it.
  const std::shared_ptr<kdw::offering::ProductManager> manager = offers_.Manager();
  if (!GetOfferProductId(parameters.Get(u"product"), productId, reactivation) || manager == nullptr) {
    return ERROR_SUCCESS;
  }
  const std::shared_ptr<kdw::offering::Product> found = manager->FindProduct(productId);
  if (found == nullptr) {
    return ERROR_NOT_FOUND;
  }
  const std::unique_ptr<kdw::offering::Product> product = found->Clone();
  product->SetBrandCodes(brandCode, brandCode);
  if (productId == kdw::offering::kBrowserProduct && IsOne(parameters, u"makeDefaultBrowser")) {
    product->SetOfferResult(kdw::offering::kMakeDefaultBrowser);
  }
  DWORD result = ERROR_SUCCESS;
  const kdw::offering::Runner run = offers_.OfferRunner();
  if (reactivation) {
    product->SetReactivation(&result, run);
  } else {
    product->Install(&result, run);
  }
  IZemroCore* core = context_.Core();
  if (productId == kdw::offering::kCloudStorageProduct && core != nullptr) {
    core->UpdateDropboxOffer(1);
  } else if (productId == kdw::offering::kBrowserProduct) {
    FinishBrowserOperation(*product, reactivation);
  }
  return result;
}

void ProductInstallations::FinishBrowserOperation(const kdw::offering::Product& product, bool reactivation) {
  if (ProductEnvironment environment; reactivation && environment.Load()) {
    const std::u16string offers = environment.dataFolder + u"\\Offers.ini";
    WritePrivateProfileStringW(product.GetName().c_str(), u"BrandCode", product.CurrentBrandCode().c_str(),
                               offers.c_str());
  }
  std::u16string url;
  BuildIpmRequestUrl(url, reactivation ? kReactivatedBrowserElement : kInstalledBrowserElement);
  if (IZemroCore* core = context_.Core()) {
    core->LaunchChrome(kLaunchAfterOffer, url.c_str());
  }
}

void ProductInstallations::End() {
  crt::MutexLock guard(appLock_);
  thread_.reset();
}
