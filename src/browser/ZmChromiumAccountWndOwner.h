#pragma once

// The account portal's web-content window; pages ask for it by the class name "ZmChromiumAccountWnd". Its
// browser client sends the installation's identification headers to the account hosts, and the portal's page
// gets three functions of its own beside the general ones: pairing the installation with the signed-in account,
// starting remote control of another of the account's computers, and unpairing. Only the main frame of an
// account host's page may call those three.

#include <string>
#include <vector>

#include "browser/ZmChromiumWnd.h"
#include "browser/interfaces/CefWindowParams.h"

class AccountWindowHost;

inline constexpr char16_t kAccountPairDeviceFunction[] = u"AccountPairDevice";
inline constexpr char16_t kStartRemoteControlFunction[] = u"StartRemoteControl";
inline constexpr char16_t kUnpairDeviceFunction[] = u"UnpairDevice";
// The remote-assistance component, without which no remote control starts.
inline constexpr char16_t kRemoteAssistanceComponent[] = u"zis_cmp_zra";

class ZmChromiumAccountWndOwner : public ZmChromiumWnd {
 public:
  ZmChromiumAccountWndOwner(const CefWindowParams& params, AccountWindowHost& host);
  ~ZmChromiumAccountWndOwner() override;

  // The general names, then the portal's three.
  void GetFunctionNames(std::vector<std::u16string>& names) override;
  // The portal's three by their exact names: handled whatever they did (refused callers excepted); every other
  // name goes to the general bridge.
  bool ExecuteFunction(const std::u16string& name, const CefRefPtr<CefListValue>& arguments,
                       const CefRefPtr<CefListValue>& results) override;
  // As every window's, with the account client in place of the general one.
  HWND Create(const CefWindowCreateParams& request) override;
  using ZmChromiumWnd::Create;

 private:
  // Whether the browser's main frame shows a page of an account host.
  bool IsAccountPageShown() const;
  void PairDevice(const CefRefPtr<CefListValue>& arguments, const CefRefPtr<CefListValue>& results);
  void StartRemoteControl(const CefRefPtr<CefListValue>& arguments);
  void UnpairDevice();

  AccountWindowHost& host_;
};
