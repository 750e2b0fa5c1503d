#pragma once

// The page commands that update the program or install a language or another product. Argument 1 is the token
// after the command word; each handler does nothing without the application object.

#include "htmlui/ZmAppContext.h"

namespace app {

void UpdateProgram(ZmAppContext& context, ZmHtm_Command& command);
void UpdateProgramOrShowInterstitial(ZmAppContext& context, ZmHtm_Command& command);
// install_language:<language id>
void InstallLanguage(ZmAppContext& context, ZmHtm_Command& command);
// install_from_url(url=…, hash=…, silent=1, ask=0)
void InstallFromUrl(ZmAppContext& context, ZmHtm_Command& command);
void InstallDropbox(ZmAppContext& context, ZmHtm_Command& command);

}  // namespace app
