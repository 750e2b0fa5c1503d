/*
 * Decides whether partner offers may be shown and supplies the runner their commands go through.
 * Init or SetUp makes the shared product manager and Use puts in another; until one of them has
 * set it, FindProduct answers null and a check by name answers false. A check goes from the offer
 * name to a product id and on to the manager's product, which is given the runner for its command.
 */
#include "app/object/PartnerOffers.h"

#include <string>
#include <utility>

#include "app/object/OfferProductId.h"
#include "engine/ProductEnvironment.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/ZmAppContext.h"
#include "suite/settings/Settings.h"
#include "suite/util/CZemroUtil.h"
#include "tools/offering/LaunchProcess.h"
#include "tools/offering/Product.h"
#include "tools/offering/ProductManager.h"

namespace {

constexpr DWORD kRunAsUser = 4;
constexpr DWORD kSettingsStore = 2;
// A refusal of the browser's check that still lets its offer be shown.
constexpr DWORD kBrowserOfferStillShown = 16;

}  // namespace

PartnerOffers::PartnerOffers(ZmAppContext& context) : context_(context) {}

PartnerOffers::~PartnerOffers() = default;

void PartnerOffers::Init() {
  ProductEnvironment environment;
  if (environment.Load()) {
    SetUp(environment.setupFolder);
  }
}

void PartnerOffers::SetUp(const std::u16string& toolFolder) {
  manager_ = kdw::offering::CreateProductManager();
  manager_->SetToolFolder(toolFolder);
  for (const int product :
       {kdw::offering::kBrowserProduct, kdw::offering::kToolbarProduct, kdw::offering::kCloudStorageProduct}) {
    // The result is dropped: the call is made so that the product exists when FindProduct looks it
    // up later.
    manager_->GetProduct(product);
  }
}

void PartnerOffers::Use(std::shared_ptr<kdw::offering::ProductManager> manager) { manager_ = std::move(manager); }

std::shared_ptr<kdw::offering::Product> PartnerOffers::FindProduct(int productId) const {
  return manager_ != nullptr ? manager_->FindProduct(productId) : nullptr;
}

kdw::offering::Runner PartnerOffers::OfferRunner() {
  // The lambda holds `this`, so a runner must not outlive this object. Rights and the engine
  // pointer are looked up at each run, not when the runner is made.
  return [this](const std::u16string& program, const std::u16string& arguments, DWORD* exitCode) {
    if (context_.Util().IsAdmin(0) != FALSE) {
      return kdw::offering::LaunchProcess(program, arguments, exitCode);
    }
    IZemroCore* core = context_.Core();
    // Only the argument text goes to the engine; without an engine the command counts as not run.
    return core != nullptr && core->RunProcess(kRunAsUser, arguments.c_str(), exitCode) == 0;
  };
}

bool PartnerOffers::ShouldDisplayOfferForProduct(const std::u16string& name, DWORD& reason) {
  int productId = 0;
  bool reactivation = false;
  if (!GetOfferProductId(name, productId, reactivation)) {
    return false;
  }
  const std::shared_ptr<kdw::offering::Product> product = FindProduct(productId);
  if (product == nullptr) {
    return false;
  }
  const kdw::offering::Runner run = OfferRunner();
  return reactivation ? product->CheckReactivation(&reason, run) : product->Check(&reason, run);
}

bool PartnerOffers::ShouldShowChromeOffer() {
  // Starts at 1 so that a missing engine or a failed read leaves the offer allowed; only a
  // successful read of 0 suppresses it here.
  int32_t recommendations = 1;
  if (IZemroCore* core = context_.Core();
      core != nullptr && core->GetPropertyInt(settings_keys::kShowRecommendationFeatures, &recommendations) == 0 &&
      recommendations == 0) {
    return false;
  }
  int32_t chromeOffer = 1;
  kdw::settings::GetProperty(kSettingsStore, u"Common", u"ShowGoogleChromeOffer", 1, &chromeOffer);
  if (chromeOffer == 0) {
    return false;
  }
  // Without administrator rights the offer tool is not asked; the user's browser folder alone
  // decides.
  if (context_.Util().IsAdmin(0) == FALSE) {
    return !IsUserChromeFolderPresent();
  }
  DWORD reason = 0;
  // `reason` stays 0 when no product is found, so a missing manager hides the offer.
  return ShouldDisplayOfferForProduct(u"chrome", reason) || reason == kBrowserOfferStillShown;
}
