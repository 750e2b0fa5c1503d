#pragma once

// The application object's share in remote-content requests: the service's current base address, which
// the domain resolver sets on its own thread, and the values taken once at start-up. Registered for the
// process while it lives, so the request builder finds it from any caller.

#include <cstdint>
#include <string>

#include "app/base/runtime/ProductState.h"
#include "app/base/runtime/Zm5_EngineInterfaces.h"
#include "app/object/IpmDomainResolver.h"
#include "crt/Lock.h"
#include "crt/ThreadSafety.h"
#include "remotecontent/IpmRequestSource.h"

class PartnerOffers;

class AppIpmRequestSource final : public remotecontent::IpmRequestSource {
 public:
  AppIpmRequestSource(const Zm5_EngineInterfaces& engine, ProductState& product, PartnerOffers& offers);
  ~AppIpmRequestSource() override;
  AppIpmRequestSource(const AppIpmRequestSource&) = delete;
  AppIpmRequestSource& operator=(const AppIpmRequestSource&) = delete;

  bool IsEngineConnected() const override;
  std::u16string GetIpmBaseUrl() const override;
  remotecontent::IpmStartValues GetIpmStartValues() const override;
  IZemroCore* EngineCore() const override;
  IZemroLog* EngineLog() const override;
  std::u16string GetUiLanguageCode() const override;
  std::u16string GetMachineIdText() const override;
  bool ShouldShowChromeOffer() const override;
  bool IsComponentInstalled(const std::u16string& component) const override;
  int32_t GetEditionType() const override;

  // Empty until the domain resolver has chosen the service's address.
  IpmDomainAddress& BaseUrl() { return baseUrl_; }
  void SetIpmStartValues(const remotecontent::IpmStartValues& values);

 private:
  const Zm5_EngineInterfaces& engine_;
  ProductState& product_;
  PartnerOffers& offers_;
  IpmDomainAddress baseUrl_;
  mutable crt::Mutex lock_;
  remotecontent::IpmStartValues startValues_ ZM_GUARDED_BY(lock_);
};
