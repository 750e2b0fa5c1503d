/*
 * Forwards page commands, which arrive with the general ZmAppContext, to the Zm5_App object behind
 * it. Each handler converts the context first and then makes one call on the application; the
 * arguments inside the command are passed on unread.
 */
#include "app/object/Zm5_AppWebPageCommands.h"

#include "app/object/Zm5_App.h"

namespace app {
namespace {

// The cast is checked at run time: a context that is some other kind of object gives null, so a
// handler has to test the result before it calls through it.
Zm5_App* Application(ZmAppContext& context) { return dynamic_cast<Zm5_App*>(&context); }

}  // namespace

void OpenUrl(ZmAppContext& context, ZmHtm_Command& command) {
  if (Zm5_App* application = Application(context)) {
    application->OpenUrlCommand(command);
  }
}

void OpenIpmUrl(ZmAppContext& context, ZmHtm_Command& command) {
  if (Zm5_App* application = Application(context)) {
    application->OpenIpmUrl(command);
  }
}

void OpenPrivacyPolicy(ZmAppContext& context, ZmHtm_Command&) {
  if (Zm5_App* application = Application(context)) {
    application->OpenPrivacyPolicy();
  }
}

void ShareOnTwitter(ZmAppContext& context, ZmHtm_Command& command) {
  if (Zm5_App* application = Application(context)) {
    application->ShareOnTwitter(command);
  }
}

void LaunchChrome(ZmAppContext& context, ZmHtm_Command&) {
  if (Zm5_App* application = Application(context)) {
    application->LaunchChrome();
  }
}

void InstallChrome(ZmAppContext& context, ZmHtm_Command& command) {
  if (Zm5_App* application = Application(context)) {
    application->InstallChrome(command);
  }
}

void InstallProduct(ZmAppContext& context, ZmHtm_Command& command) {
  if (Zm5_App* application = Application(context)) {
    application->InstallProduct(command);
  }
}

}  // namespace app
