#pragma once

// What the program's command line asks of this start. Switches only set flags, so their order does not
// matter; arguments the program does not know are ignored.

#include <string>
#include <vector>

struct StartupSwitches {
  bool showUi = true;
  bool welcome = false;
  bool welcomeBeforeReboot = false;
  bool sandmoorBrowser = false;
  bool vpn = false;
};

// `arguments` are those after the program's name; each is compared whole, without regard to letter case.
void ParseCommandLine(const std::vector<std::u16string>& arguments, StartupSwitches& switches);
