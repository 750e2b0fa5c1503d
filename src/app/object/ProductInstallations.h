#pragma once

// The partner-product installation: one thread at a time, which owns its parameter map. It works on its own copy
// of the product, so the offer checks the UI thread runs meanwhile never see its brand codes, and it counts as a
// running installation, so the program's exit gives it time: an offer tool cut off half-way leaves the product
// half installed.

#include "crt/Lock.h"
#include "crt/ThreadSafety.h"
#include "crt/WinTypes.h"
#include "win32/UniqueHandle.h"

class CSystemTray;
class ParamMap;
class PartnerOffers;
class ZmAppContext;
namespace kdw::offering {
class Product;
}  // namespace kdw::offering

class ProductInstallations {
 public:
  ProductInstallations(ZmAppContext& context, CSystemTray& tray, PartnerOffers& offers, crt::Mutex& appLock)
      : context_(context), tray_(tray), offers_(offers), appLock_(appLock) {}
  ProductInstallations(const ProductInstallations&) = delete;
  ProductInstallations& operator=(const ProductInstallations&) = delete;

  // Starts the installation's thread on a copy of the parameters, which it owns; false when one runs or it cannot
  // start.
  bool Start(const ParamMap& parameters);
  bool Running();
  // The thread's body: 160 without parameters, else the installation's result. The next may start, and the exit's
  // wait for the installations ends, as it ends.
  DWORD Run(const ParamMap* parameters);

 private:
  static DWORD InstallProductThread(void* start);
  DWORD Install(const ParamMap& parameters);
  void FinishBrowserOperation(const kdw::offering::Product& product, bool reactivation);
  void End();

  ZmAppContext& context_;
  CSystemTray& tray_;
  PartnerOffers& offers_;
  crt::Mutex& appLock_;
  // Set by Start, cleared by the thread as it ends.
  win32::UniqueHandle thread_ ZM_GUARDED_BY(appLock_);
};
