/*
 * Runs page commands on behalf of the application: runCommand looks the verb up in the
 * application's command table and runs the matching row, while RunUiExtensionCommand hands verb
 * and arguments to the extensions poller. False means that the command was not taken.
 */
#include <string>

#include "app/object/AppCommandHosts.h"
#include "app/object/AppCommands.h"
#include "app/object/Zm5_App.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/CUiExtensionEventsPoller.h"
#include "win32/MessageQueue.h"

// Without the window there is nobody to act on the message; a null window would make it a thread message.
void Zm5_App::PostToTrayWindow(UINT message) {
  if (const HWND tray = systemTray_->GetSafeHwnd()) {
    PostMessageW(tray, message, 0, 0);
  }
}

bool Zm5_App::runCommand(ZmHtm_Command& command) {
  const std::u16string* word = command.GetVerb();
  if (word == nullptr) {
    return false;
  }
  const app::AppCommandRow* found = app::FindAppCommand(app::AppCommands(), *word);
  if (found == nullptr) {
    return false;
  }
  found->Run(*this, *commandHosts_, command);
  return true;
}

bool Zm5_App::RunUiExtensionCommand(ZmHtm_Command& command) {
  const std::u16string* word = command.GetVerb();
  if (word == nullptr) {
    return false;
  }
  std::u16string arguments;
  const auto& tokens = command.Tokens();
  // Arguments start at index 2, and each is followed by a tab, the last one too: a and b become a,
  // tab, b, tab. True below means handed over, not finished.
  for (size_t index = 2; index < tokens.size(); ++index) {
    arguments += tokens[index] + u'\t';
  }
  uiExtensions_->RunCommandAsync(word->c_str(), arguments.c_str());
  return true;
}
