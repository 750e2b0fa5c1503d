#pragma once

// The application object's share in remote-content requests: the service's current base address, which
// the domain resolver sets on its own thread, and the values taken once at start-up. Registered for the
// process while it lives, so the request builder finds it from any caller.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "app/base/runtime/ProductState.h"
#include "app/base/runtime/Zm5_EngineInterfaces.h"
#include "app/object/IpmDomainResolver.h"
#include "crt/Lock.h"
#include "crt/ThreadSafety.h"
#include "remotecontent/requests/IpmRequestSource.h"

class PartnerOffers;
class ZmApp;

class AppIpmRequestSource final : public remotecontent::IpmRequestSource {
 public:
  AppIpmRequestSource(ZmApp& app, const Zm5_EngineInterfaces& engine, ProductState& product, PartnerOffers& offers);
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
  int32_t GetFlashPlayerVersion() const override;
  // The newest frame that is visible and enabled, read under the window-list lock so that a frame closing
  // meanwhile is not read after it went.
  std::optional<remotecontent::IpmTopmostFrame> GetTopmostFrame() const override;
  bool IsComponentInstalled(const std::u16string& component) const override;
  int32_t GetEditionType() const override;

  // Empty until the domain resolver has chosen the service's address.
  IpmDomainAddress& BaseUrl() { return baseUrl_; }
  void SetIpmStartValues(const remotecontent::IpmStartValues& values);
  // Measured on the user-interface thread, once the tray window can parent a hidden player.
  void SetFlashPlayerVersion(int32_t version) { flashVersion_ = version; }

 private:
  ZmApp& app_;
  const Zm5_EngineInterfaces& engine_;
  ProductState& product_;
  PartnerOffers& offers_;
  IpmDomainAddress baseUrl_;
  mutable crt::Mutex lock_;
  remotecontent::IpmStartValues startValues_ ZM_GUARDED_BY(lock_);
  std::atomic<int32_t> flashVersion_{0};
};
