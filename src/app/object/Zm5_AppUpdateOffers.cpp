// The application's partner-product offers: the offer manager set up at start-up, and whether an offer, the
// browser's above all, may be shown. The offer tool runs with the user's rights: directly when the program has
// administrator rights, else through the engine's service.

#include <string>

#include "app/object/OfferProductId.h"
#include "app/object/Zm5_App.h"
#include "crt/Clock.h"
#include "engine/ProductEnvironment.h"
#include "engine/interfaces/IZemroCore.h"
#include "shell/Processes.h"
#include "suite/settings/Settings.h"
#include "suite/util/CZemroUtil.h"
#include "tools/offering/ProductManager.h"
#include "win32/KernelObject.h"
#include "win32/Waits.h"

namespace {

constexpr DWORD kRunAsUser = 4;
constexpr DWORD kSettingsStore = 2;
// A refusal of the browser's check that still lets its offer be shown.
constexpr DWORD kBrowserOfferStillShown = 16;

// Blocks the calling thread until the process ends. False means that it could not be started or
// its exit code could not be read.
bool RunDirectly(const std::u16string& commandLine, DWORD& exitCode) {
  // CreateProcessW may write into the command line it is given, so it gets a copy of its own.
  std::u16string line = commandLine;
  STARTUPINFOW startup;
  PROCESS_INFORMATION process;
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                      &process)) {
    return false;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  // The exit code must be read while the process handle is still open.
  const bool read = GetExitCodeProcess(process.hProcess, &exitCode) != FALSE;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return read;
}

}  // namespace

void Zm5_App::InitOfferManager() {
  ProductEnvironment environment;
  // If the environment cannot be loaded, offerManager_ stays null and ShouldDisplayOfferForProduct
  // answers false for every product.
  if (environment.Load()) {
    SetUpOfferManager(environment.programFolder);
  }
}

void Zm5_App::SetUpOfferManager(const std::u16string& toolFolder) {
  offerManager_ = kdw::offering::CreateProductManager();
  // The folder is set before the products are asked for.
  offerManager_->SetToolFolder(toolFolder);
  for (const int product :
       {kdw::offering::kBrowserProduct, kdw::offering::kToolbarProduct, kdw::offering::kCloudStorageProduct}) {
    offerManager_->GetProduct(product);
  }
}

bool Zm5_App::RunOfferToolCommand(const std::u16string& commandLine, DWORD& exitCode) {
  if (util_->IsAdmin(0) != FALSE) {
    return RunDirectly(commandLine, exitCode);
  }
  IZemroCore* core = Core();
  // The engine reports success with 0; having no engine counts as a failure to run the tool.
  return core != nullptr && core->RunProcess(kRunAsUser, commandLine.c_str(), &exitCode) == 0;
}

// The early returns leave reason untouched, so a caller that reads it must set it first, as
// ShouldShowChromeOffer does.
bool Zm5_App::ShouldDisplayOfferForProduct(const std::u16string& name, DWORD& reason) {
  int productId = 0;
  bool reactivation = false;
  if (!GetOfferProductId(name, productId, reactivation) || offerManager_ == nullptr) {
    return false;
  }
  const std::shared_ptr<kdw::offering::Product> product = offerManager_->FindProduct(productId);
  if (product == nullptr) {
    return false;
  }
  // The product gets its way of running the tool from here, which keeps the choice between a
  // direct start and the service in RunOfferToolCommand.
  const kdw::offering::RunCommand run = [this](const std::u16string& line, DWORD& exitCode) {
    return RunOfferToolCommand(line, exitCode);
  };
  return reactivation ? product->IsReactivationAvailable(reason, run) : product->IsOfferAvailable(reason, run);
}

bool Zm5_App::ShouldShowChromeOffer() {
  // Only a 0 that was really read turns the offer off; with no engine or a failed read the initial
  // 1 stands.
  int32_t recommendations = 1;
  if (IZemroCore* core = Core();
      core != nullptr &&
      core->GetPropertyInt(u"zemrocfg://zemro5/Common/ShowRecommendationFeatures", &recommendations) == 0 &&
      recommendations == 0) {
    return false;
  }
  int32_t chromeOffer = 1;
  kdw::settings::GetProperty(kSettingsStore, u"Common", u"ShowGoogleChromeOffer", 1, &chromeOffer);
  if (chromeOffer == 0) {
    return false;
  }
  // Without administrator rights the offer tool is not run at all: the offer shows exactly when
  // the user has no Chrome folder.
  if (util_->IsAdmin(0) == FALSE) {
    return !IsUserChromeFolderPresent();
  }
  DWORD reason = 0;
  // The call must stay on the left, because it fills reason before the right side reads it. A
  // refusal with reason 16 still gives true; a refusal with another reason, or with the initial 0,
  // gives false.
  return ShouldDisplayOfferForProduct(u"chrome", reason) || reason == kBrowserOfferStillShown;
}
