/*
 * Runs product installations and the mobile security check on threads of their own. For each, the
 * start member hands a thread function to its helper object, and that function finds the
 * application again through RunningApp before it calls the helper's Run.
 */
#include <memory>
#include <string>
#include <utility>

#include "app/object/MobileSecurityCheck.h"
#include "app/object/ProductInstallations.h"
#include "app/object/RunningApp.h"
#include "app/object/Zm5_App.h"
#include "crt/ErrorCodes.h"
#include "htmlui/commands/ParamMap.h"

bool Zm5_App::StartProductInstallation(const ParamMap& parameters) {
  return productInstallations_->Start(parameters, &Zm5_App::InstallProductThread);
}

bool Zm5_App::ProductInstallationRunning() { return productInstallations_->Running(); }

DWORD Zm5_App::InstallProductThread(void* parameters) {
  // Ownership is taken before anything can return, so the map is freed even when there is no
  // running application.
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
