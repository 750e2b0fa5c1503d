#pragma once

// The developer's test words of the main window: with the UI value "developer" set they show dialogs, toasters
// and notification handlers with fixed sample data. They run only for commands the program posts itself or that
// come from its own pages (the window's page and its contents pages); from any other document they are ordinary
// unknown words.

#include <optional>
#include <string>

#include "htmlui/commands/ZmHtm_Command.h"

class Zm5_App;
class Zm5_MainWnd;

class DeveloperVerbs {
 public:
  explicit DeveloperVerbs(Zm5_MainWnd& window);

  // Whether the word was handled; nothing when it is no developer word here, or one that goes on to the frame.
  std::optional<bool> Run(const std::u16string& verb, ZmHtm_Command& command);

 private:
  bool IsDeveloperMode() const;
  static bool ComesFromOwnPage(const ZmHtm_Command& command);

  Zm5_MainWnd& window_;
  Zm5_App* app_;
};
