#pragma once

// The page commands that open web pages or start a partner product's installation. Argument 1 is the token
// after the command word; each handler does nothing without the application object.

#include "htmlui/ZmAppContext.h"

namespace app {

// open_url[:<address or element number>]; without an argument the source element's "url" with the page's
// "url_param" fields.
void OpenUrl(ZmAppContext& context, ZmHtm_Command& command);
// open_ipm_url:<element number>
void OpenIpmUrl(ZmAppContext& context, ZmHtm_Command& command);
void OpenPrivacyPolicy(ZmAppContext& context, ZmHtm_Command& command);
// twitter:infection
void ShareOnTwitter(ZmAppContext& context, ZmHtm_Command& command);
void LaunchChrome(ZmAppContext& context, ZmHtm_Command& command);
// install_chrome(…) and install_product(product=…, brandCode=…, silentInstall=1, makeDefaultBrowser=1)
void InstallChrome(ZmAppContext& context, ZmHtm_Command& command);
void InstallProduct(ZmAppContext& context, ZmHtm_Command& command);

}  // namespace app
