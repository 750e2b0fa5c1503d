#pragma once

// A page of the firewall's small field behaviours in an engine window, with the packed language module loaded
// so the level texts come from the program's own strings.

#include <string>
#include <string_view>

#include "hlengine/DomElement.h"
#include "hlengine/testing/EngineWindow.h"
#include "htmlui/testing/EnginePrefix.h"

namespace firewalltest {

class FirewallFieldPage {
 public:
  explicit FirewallFieldPage(std::string_view html);
  ~FirewallFieldPage();
  FirewallFieldPage(const FirewallFieldPage&) = delete;
  FirewallFieldPage& operator=(const FirewallFieldPage&) = delete;

  HWND Hwnd() const { return window_.Hwnd(); }
  htmlayout::dom::element Find(std::u16string_view id) const;
  // The attribute's value, "(none)" without it.
  std::u16string Attribute(std::u16string_view id, const char* name) const;

 private:
  htmlui::testing::EnginePrefix prefix_;
  hlengine::testing::EngineWindow window_;
};

}  // namespace firewalltest
