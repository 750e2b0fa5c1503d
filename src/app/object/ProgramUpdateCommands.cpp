/*
 * Maps command words to small adapter functions that take what they need from a command and
 * forward it to ProgramUpdates or MobileSecurityCheck. The adapters keep no state: the host passed
 * to each call carries references to both objects.
 */
#include "app/object/ProgramUpdateCommands.h"

#include "app/object/MobileSecurityCheck.h"
#include "app/object/ProgramUpdates.h"
#include "hlengine/DomElement.h"
#include "htmlui/commands/ZmHtm_Command.h"

namespace app {
namespace {

using Host = ProgramUpdateCommandHost;

// A page the remote-content service sent never installs without the user seeing it.
bool FromRemoteContent(const ZmHtm_Command& command) {
  const htmlayout::dom::element source(command.SourceElement());
  return source.is_valid() && source.find_nearest_parent(u"frame.ipm_frame, #remote_content").is_valid();
}

void UpdateProgram(Host& host, ZmHtm_Command&) { host.updates.UpdateProgram(); }

void UpdateProgramOrShowInterstitial(Host& host, ZmHtm_Command&) { host.updates.UpdateProgramOrShowInterstitial(); }

void InstallLanguage(Host& host, ZmHtm_Command& command) {
  const auto& tokens = command.Tokens();
  // The id is the third token; with fewer the command does nothing. Whether the text is a valid id
  // is checked later, in ProgramUpdates::InstallLanguage.
  if (tokens.size() > 2) {
    host.updates.InstallLanguage(tokens[2], command.Window());
  }
}

void InstallFromUrl(Host& host, ZmHtm_Command& command) {
  // The origin is worked out here because ProgramUpdates receives only the parameters and cannot
  // see the source element. A true flag turns a silent request into one with a dialog.
  host.updates.InstallFromUrl(command.Params(), FromRemoteContent(command));
}

void InstallDropbox(Host& host, ZmHtm_Command&) { host.updates.InstallDropbox(); }

void InstallMobileSecurity(Host& host, ZmHtm_Command&) { host.mobileSecurity.Start(); }

}  // namespace

ZmHostCommandTable<ProgramUpdateCommandHost> ProgramUpdateCommands() {
  // Callers send these exact words, so a spelling, intersititial included, cannot be changed here
  // alone.
  static constexpr ZmHostCommand<Host> kCommands[] = {
      {u"update_program", &UpdateProgram},
      {u"update_program_or_show_intersititial", &UpdateProgramOrShowInterstitial},
      {u"install_language", &InstallLanguage},
      {u"install_from_url", &InstallFromUrl},
      {u"install_dropbox", &InstallDropbox},
      {u"install_mobile_security", &InstallMobileSecurity},
  };
  return kCommands;
}

}  // namespace app
