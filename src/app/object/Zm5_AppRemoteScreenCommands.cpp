/*
 * Carries page commands over to the application object. Each handler casts the context it is given
 * and calls the application's member of the same name, passing the command on where that member
 * needs it; no state is kept here.
 */
#include "app/object/Zm5_AppRemoteScreenCommands.h"

#include "app/object/Zm5_App.h"

namespace app {
namespace {

// The cast gives null for a context that is not a Zm5_App, so each handler must test the result
// before it forwards.
Zm5_App* Application(ZmAppContext& context) { return dynamic_cast<Zm5_App*>(&context); }

}  // namespace

void ShowNagScreen(ZmAppContext& context, ZmHtm_Command& command) {
  if (Zm5_App* application = Application(context)) {
    application->ShowNagScreen(command);
  }
}

void ShowOverlayScreen(ZmAppContext& context, ZmHtm_Command& command) {
  if (Zm5_App* application = Application(context)) {
    application->ShowOverlayScreen(command);
  }
}

void ShowRemoteContentScreen(ZmAppContext& context, ZmHtm_Command& command) {
  if (Zm5_App* application = Application(context)) {
    application->ShowRemoteContentScreen(command);
  }
}

void ShowBrowserDialog(ZmAppContext& context, ZmHtm_Command& command) {
  if (Zm5_App* application = Application(context)) {
    application->ShowBrowserDialog(command);
  }
}

void ShowVirusDetails(ZmAppContext& context, ZmHtm_Command& command) {
  if (Zm5_App* application = Application(context)) {
    application->ShowVirusDetails(command);
  }
}

// The command is left unnamed because the member takes no arguments, unlike the other handlers
// here.
void ShowVpsDetails(ZmAppContext& context, ZmHtm_Command&) {
  if (Zm5_App* application = Application(context)) {
    application->ShowVpsDetails();
  }
}

void LoadChromium(ZmAppContext& context, ZmHtm_Command& command) {
  if (Zm5_App* application = Application(context)) {
    application->LoadChromium(command);
  }
}

}  // namespace app
