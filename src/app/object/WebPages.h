#pragma once

// Opening web pages for the user and starting partner products: open_url[:<element number or address>] (without an
// argument the source element's "url", with the page's "url_param" fields, through the engine's browser when the
// element has "use_chrome"), open_ipm_url:<element number>, privacy_policy, twitter:infection, launch_chrome,
// install_chrome(…) and install_product(product=…, …).

#include <functional>
#include <string>
#include <utility>

#include "htmlui/ZmAppContext.h"

class ParamMap;

class WebPages {
 public:
  // Starts the partner-product installation the parameters name; false when one runs or it cannot start.
  using InstallationStart = std::function<bool(const ParamMap& parameters)>;

  WebPages(ZmAppContext& context, ZmAppServices& services, InstallationStart startInstallation)
      : context_(context), services_(services), startInstallation_(std::move(startInstallation)) {}
  virtual ~WebPages() = default;
  WebPages(const WebPages&) = delete;
  WebPages& operator=(const WebPages&) = delete;

  // Opens an address, cut to 2048 characters, through the shell; only web and mail addresses open, anything else
  // opens nothing and the UI log says so. OpenInUsersBrowser (BrowserAddresses.h) prefers the engine's browser
  // launcher.
  virtual void OpenUrlViaShell(const std::u16string& url);
  void OpenUrlCommand(ZmHtm_Command& command);
  void OpenIpmUrl(ZmHtm_Command& command);
  void OpenPrivacyPolicy();
  void ShareOnTwitter(ZmHtm_Command& command);
  void LaunchChrome();
  void InstallChrome(ZmHtm_Command& command);
  void InstallProduct(ZmHtm_Command& command);

 private:
  ZmAppContext& context_;
  ZmAppServices& services_;
  InstallationStart startInstallation_;
};

ZmHostCommandTable<WebPages> WebPageCommands();
