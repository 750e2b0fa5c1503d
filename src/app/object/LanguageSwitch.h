#pragma once

// The user interface's language: its module's file, and the switch to another language while the program runs,
// which the tray's language refresh, the settings and the language installer ask for.

#include <string>

#include "crt/WinTypes.h"

class ZmApp;
class ZmAppContext;
struct HtmlSetupState;

// The language module of a language id, relative to the program's folder.
std::u16string LanguageModulePath(DWORD language);

class LanguageSwitch {
 public:
  // `app`: the application base, whose help file and master style sheet follow the language.
  LanguageSwitch(ZmAppContext& context, ZmApp& app, const HtmlSetupState& html)
      : context_(context), app_(app), html_(html) {}

  // True when the language module was switched: the engine is told, the help file, the template pool and (when
  // the writing direction changed) the master style sheet follow, and every page hears of it. On failure a message
  // and the old language kept.
  bool Load(int language);
  // The help file of the UI language, in the suite's language folder.
  void UpdateHelpFilePath();

 private:
  ZmAppContext& context_;
  ZmApp& app_;
  const HtmlSetupState& html_;
};
