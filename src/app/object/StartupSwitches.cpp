#include "app/object/StartupSwitches.h"

#include <iterator>
#include <string_view>

#include "crt/CaseFold.h"

namespace {

struct Switch {
  std::u16string_view text;
  bool StartupSwitches::*flag;
};

// Every switch starts the program without its window; the flag, when there is one, says what to do instead.
constexpr Switch kSwitches[] = {
    {u"/nogui", nullptr},
    {u"/welcome", &StartupSwitches::welcome},
    {u"/silent", nullptr},
    {u"/welcome_pre_reboot", &StartupSwitches::welcomeBeforeReboot},
    {u"/sdmoorbrowser", &StartupSwitches::sandmoorBrowser},
    {u"/vpn", &StartupSwitches::vpn},
};

}  // namespace

void ParseCommandLine(const std::vector<std::u16string>& arguments, StartupSwitches& switches) {
  for (const std::u16string& argument : arguments) {
    for (const Switch& known : kSwitches) {
      if (crt::EqualsIgnoreAsciiCase(argument, known.text)) {
        switches.showUi = false;
        if (known.flag != nullptr) {
          switches.*known.flag = true;
        }
      }
    }
  }
}
