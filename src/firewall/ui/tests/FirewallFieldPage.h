#pragma once

// A page of the firewall's small field behaviours in an engine window, with the packed language module loaded
// so the level texts come from the program's own strings.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "crt/Clock.h"
#include "hlengine/DomElement.h"
#include "hlengine/EventHandler.h"
#include "hlengine/testing/EngineWindow.h"
#include "htmlui/testing/EnginePrefix.h"

namespace firewalltest {

class FirewallFieldPage {
 public:
  // Elements whose style names one of `behaviors` get that handler.
  using Behaviors = std::map<std::string, htmlayout::event_handler*>;

  explicit FirewallFieldPage(std::string_view html, Behaviors behaviors = {});
  ~FirewallFieldPage();
  FirewallFieldPage(const FirewallFieldPage&) = delete;
  FirewallFieldPage& operator=(const FirewallFieldPage&) = delete;

  HWND Hwnd() const { return window_.Hwnd(); }
  // The window's test clock, which its timers follow.
  crt::ManualClock& Clock() { return window_.Clock(); }
  std::filesystem::path ProgramFolder() const { return prefix_.ProgramFolder(); }
  htmlayout::dom::element Find(std::u16string_view id) const;
  // The attribute's value, "(none)" without it.
  std::u16string Attribute(std::u16string_view id, const char* name) const;

 private:
  htmlui::testing::EnginePrefix prefix_;
  Behaviors behaviors_;
  hlengine::testing::EngineWindow window_;
};

}  // namespace firewalltest
