/*
 * Carries the update and installation commands of pages over to the application object.
 * InstallLanguage and InstallFromUrl read the command and hand on what they find in it; the others
 * need only the context.
 */
#include "app/object/Zm5_AppUpdateCommands.h"

#include "app/object/Zm5_App.h"
#include "hlengine/DomElement.h"
#include "htmlui/commands/ZmHtm_Command.h"

namespace app {
namespace {

// Gives null for a context of another type, which the handlers test for.
Zm5_App* Application(ZmAppContext& context) { return dynamic_cast<Zm5_App*>(&context); }

// A page the remote-content service sent never installs without the user seeing it.
bool FromRemoteContent(const ZmHtm_Command& command) {
  const htmlayout::dom::element source(command.SourceElement());
  // The element's nearest matching ancestor decides; without a valid source element the answer is
  // false.
  return source.is_valid() && source.find_nearest_parent(u"frame.ipm_frame, #remote_content").is_valid();
}

}  // namespace

void UpdateProgram(ZmAppContext& context, ZmHtm_Command&) {
  if (Zm5_App* application = Application(context)) {
    application->UpdateProgram();
  }
}

void UpdateProgramOrShowInterstitial(ZmAppContext& context, ZmHtm_Command&) {
  if (Zm5_App* application = Application(context)) {
    application->UpdateProgramOrShowInterstitial();
  }
}

void InstallLanguage(ZmAppContext& context, ZmHtm_Command& command) {
  Zm5_App* application = Application(context);
  const auto& tokens = command.Tokens();
  // The id is at index 2, so the size is tested before it is read.
  if (application != nullptr && tokens.size() > 2) {
    application->InstallLanguage(tokens[2], command.Window());
  }
}

void InstallFromUrl(ZmAppContext& context, ZmHtm_Command& command) {
  if (Zm5_App* application = Application(context)) {
    // The origin is worked out here, where the command is at hand; the member gets only the flag,
    // and it rules out a silent installation.
    application->InstallFromUrl(command.Params(), FromRemoteContent(command));
  }
}

void InstallDropbox(ZmAppContext& context, ZmHtm_Command&) {
  if (Zm5_App* application = Application(context)) {
    application->InstallDropbox();
  }
}

}  // namespace app
