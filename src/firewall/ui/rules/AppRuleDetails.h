#pragma once

// The rule details of an application row: the words for the application's level, its port specifications in
// two dropdowns, and the answer for the connections no level rule covers, built from the page's templates.

#include <string>

#include "engine/interfaces/ZfwApplication.h"
#include "hlengine/DomElement.h"

class IZemroFirewall;

namespace app_rules {

// The editable state of an application rule, as SetSimpleRulePosition takes it.
struct RuleState {
  int rule = 0;
  int catchAll = 0;
  std::u16string localPorts;
  std::u16string remotePorts;
};

RuleState RuleStateOf(const Zfw::CZfwApplication& application);

// The words for a catch-all answer; answer 6 names the firewall's current mode and is empty when the firewall
// names none (`firewall` may be null).
std::u16string CatchAllText(int answer, IZemroFirewall* firewall);
// The row's summary of the catch-all answer under its level.
std::u16string CatchAllSummary(int rule, int answer);

// Rebuilds the row's `.rule_details` from the rule.
void FillRuleDetails(const htmlayout::dom::element& list, const htmlayout::dom::element& row, const RuleState& rule,
                     IZemroFirewall* firewall);
// Adds, updates or removes the row's catch-all line and its summary.
void ShowCatchAllLine(const htmlayout::dom::element& list, const htmlayout::dom::element& row, bool show, int rule,
                      int answer, IZemroFirewall* firewall);

// The port dropdown `element` is or lies in; none outside one.
htmlayout::dom::element PortDropdownOf(const htmlayout::dom::element& element);
// The text of the dropdown's "all" option; none without one.
std::u16string AllPortsText(const htmlayout::dom::element& dropdown);
// Offers `text` as an option of the dropdown once: never the empty text or the "all" option's text. Options are
// compared by walking them, so a typed text holding quotes cannot break the match.
void EnsurePortOption(const htmlayout::dom::element& dropdown, const std::u16string& text);

}  // namespace app_rules
