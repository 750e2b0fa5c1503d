#include <memory>
#include <string>
#include <utility>

#include "app/object/MobileSecurityCheck.h"
#include "app/object/PartnerOffers.h"
#include "app/object/ProductInstallations.h"
#include "app/object/RunningApp.h"
#include "app/object/Zm5_App.h"
#include "crt/ErrorCodes.h"
#include "htmlui/commands/ParamMap.h"

void Zm5_App::InitOfferManager() { offers_->Init(); }

void Zm5_App::SetUpOfferManager(const std::u16string& toolFolder) { offers_->SetUp(toolFolder); }

void Zm5_App::UseOfferManager(std::shared_ptr<kdw::offering::ProductManager> manager) {
  offers_->Use(std::move(manager));
}

bool Zm5_App::ShouldDisplayOfferForProduct(const std::u16string& name, DWORD& reason) {
  return offers_->ShouldDisplayOfferForProduct(name, reason);
}

bool Zm5_App::ShouldShowChromeOffer() { return offers_->ShouldShowChromeOffer(); }

bool Zm5_App::StartProductInstallation(const ParamMap& parameters) {
  return productInstallations_->Start(parameters, &Zm5_App::InstallProductThread);
}

bool Zm5_App::ProductInstallationRunning() { return productInstallations_->Running(); }

DWORD Zm5_App::InstallProductThread(void* parameters) {
  const std::unique_ptr<ParamMap> owned(static_cast<ParamMap*>(parameters));
  Zm5_App* app = RunningApp();
  if (app == nullptr) {
    return ERROR_INVALID_FUNCTION;
  }
  return app->productInstallations_->Run(owned.get());
}

void Zm5_App::StartMobileSecurityCheck() { mobileSecurity_->Start(&Zm5_App::InstallMobileSecurityThread); }

bool Zm5_App::MobileSecurityCheckRunning() { return mobileSecurity_->Running(); }

DWORD Zm5_App::InstallMobileSecurityThread(void*) {
  Zm5_App* app = RunningApp();
  if (app == nullptr) {
    return ERROR_INVALID_FUNCTION;
  }
  return app->mobileSecurity_->Run();
}
