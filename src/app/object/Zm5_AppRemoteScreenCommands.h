#pragma once

// The page commands that show remote content or a web page in the program's own windows. Argument 1 and 2 are
// the tokens after the command word; each handler does nothing without the application object.

#include "htmlui/ZmAppContext.h"

namespace app {

// show_nagscreen(element=…): modal, unless the element's address cannot be built.
void ShowNagScreen(ZmAppContext& context, ZmHtm_Command& command);
// overlay_screen(element=… or url=…): the answer goes to the command's results under "return".
void ShowOverlayScreen(ZmAppContext& context, ZmHtm_Command& command);
// remote_content_screen:<element> or remote_content_screen(element=…, suppress_slilent_mode): queued.
void ShowRemoteContentScreen(ZmAppContext& context, ZmHtm_Command& command);
// chromium_nag(element=… or url=…, title=…, HeaderColorAlwaysBlack)
void ShowBrowserDialog(ZmAppContext& context, ZmHtm_Command& command);
// From a row holding the detection's "file_name", "vir_name" and "proc".
void ShowVirusDetails(ZmAppContext& context, ZmHtm_Command& command);
void ShowVpsDetails(ZmAppContext& context, ZmHtm_Command& command);
// load_chromium:<element id>:<page>
void LoadChromium(ZmAppContext& context, ZmHtm_Command& command);

}  // namespace app
