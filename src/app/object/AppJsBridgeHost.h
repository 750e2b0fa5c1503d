/*
 * Declares the link between page calls and the application's objects, which it holds by reference
 * and does not own. Construction registers the object and destruction withdraws it, so what is
 * passed in must outlive it. The class stores no answers, so each call asks the object behind it
 * again.
 */
#pragma once

// The page bridge's host in the running program: the application's engine, product state, offers, counters,
// tray queue, UI extensions and usage tracking. It is the process's host while it lives.

#include <cstdint>
#include <string>

#include "browser/bridge/JsBridgeHost.h"

// Forward declarations are enough here, as these types appear only as references.
class CSystemTray;
class CUiExtensionEventsPoller;
class PartnerOffers;
class UIApp;
class ZmAppContext;
class ZmAppServices;

class AppJsBridgeHost final : public JsBridgeHost {
 public:
  AppJsBridgeHost(ZmAppContext& context, ZmAppServices& services, UIApp& ui, CSystemTray& tray, PartnerOffers& offers,
                  CUiExtensionEventsPoller& uiExtensions);
  ~AppJsBridgeHost() override;
  // The registration holds this object's address, so a copy would not be the registered host.
  AppJsBridgeHost(const AppJsBridgeHost&) = delete;
  AppJsBridgeHost& operator=(const AppJsBridgeHost&) = delete;

  ZmAppContext& Context() override { return context_; }
  bool IsComponentInstalled(const std::u16string& component) override;
  bool IsAnyComponentInstalled(const std::u16string& components) override;
  bool EvaluateUiCondition(const std::u16string& keyword) override;
  // `reason` goes on by reference, so it can be filled beside the returned verdict.
  bool ShouldDisplayOfferForProduct(const std::u16string& name, DWORD& reason) override;
  bool GetPupDetectionState() override;
  void SetPupDetectionState(bool on) override;
  DWORD GetStatisticsCounter(const std::u16string& name, DWORD period) override;
  int LoadUiValue(LPCWSTR name, void* buffer, DWORD size) override;
  std::u16string FormatCounterMessage(const std::u16string& format, DWORD value) override;
  void PostTrayCommand(const std::u16string& command, HWND owner) override;
  DWORD RunUiExtensionCommandAsync(const std::u16string& method, const std::u16string& argument) override;
  int ShowMessageBox(const std::u16string& text) override;
  UsageTracker& Tracker() override;
  WORD GetUILanguage() override;

 private:
  ZmAppContext& context_;
  ZmAppServices& services_;
  UIApp& ui_;
  CSystemTray& tray_;
  PartnerOffers& offers_;
  CUiExtensionEventsPoller& uiExtensions_;
};
