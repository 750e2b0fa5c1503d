/*
 * Builds the details part of a program's row in the rule list by cloning template elements of the
 * page and filling in their texts. FillRuleDetails empties the details, inserts the level and port
 * lines that suit the rule, and then lets ShowCatchAllLine add or remove the line for other
 * connections and write the row's summary. No state is kept between calls: the result depends on
 * the arguments, the page's templates and the firewall's current mode. Templates or elements that
 * are not found are skipped.
 */
#include "firewall/ui/rules/AppRuleDetails.h"

#include "app/base/runtime/CheckedFormat.h"
#include "crt/Format.h"
#include "engine/interfaces/IZemroFirewall.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/resources/UiResourceModules.h"

namespace app_rules {
namespace {

using htmlayout::dom::element;

constexpr UINT kPacketRulesDecide = 801;
constexpr UINT kFollowsModeFormat = 803;
constexpr char16_t kPortDropdown[] = u"widget[type=\"select-dropdown\"]";

// Returns 0 for "no name" when there is no firewall, GetMode fails or the mode lies outside 1 to
// 3. Mode 1 gives 397 and mode 3 gives 399.
UINT ModeNameId(IZemroFirewall* firewall) {
  DWORD mode = 0;
  if (firewall == nullptr || firewall->GetMode(&mode) != 0) {
    return 0;
  }
  constexpr UINT kModeNames[] = {397, 398, 399};
  return mode >= 1 && mode <= 3 ? kModeNames[mode - 1] : 0;
}

void SetTextIn(const element& container, const char16_t* selector, const std::u16string& text) {
  element found = container.is_valid() ? container.find_first(selector) : element();
  if (found.is_valid()) {
    found.set_text(text.c_str(), text.size());
  }
}

// A clone of the page's template inserted into the details without the template's id; false without it.
bool InsertTemplate(const element& list, element details, std::u16string_view id, UINT index) {
  const element source = GetElementByIdInSameWindow(list, id);
  if (!source.is_valid()) {
    return false;
  }
  element clone = source.clone();
  // With the id left on, the page would hold two elements of that id and a later search for the
  // template could find this filled copy.
  clone.remove_attribute("id");
  details.insert(clone, index);
  return true;
}

void ShowPorts(element dropdown, const std::u16string& ports) {
  element caption = dropdown.is_valid() ? dropdown.child(0) : element();
  if (!caption.is_valid()) {
    return;
  }
  caption.set_text(ports.c_str(), ports.size());
  caption.remove_attribute("ids");
  // The ports shown must also be among the dropdown's options, so a specification of the program's
  // own is added to them.
  EnsurePortOption(dropdown, ports);
}

// The side is a further attribute test joined to the selector: "[inbound]" gives
// widget[type="select-dropdown"][inbound].
element DropdownIn(const element& details, const char16_t* side) {
  return details.find_first((std::u16string(kPortDropdown) + side).c_str());
}

}  // namespace

RuleState RuleStateOf(const Zfw::CZfwApplication& application) {
  // The values are matched by position. Swapping the two port specifications would show local
  // ports as remote ones.
  return {application.GetSimpleRulePosition(), application.GetCatchAllAnswer(), application.GetLocalPortSpec(),
          application.GetRemotePortSpec()};
}

// Answers 1 and 5 share one text, and an unknown answer gives an empty one.
std::u16string CatchAllText(int answer, IZemroFirewall* firewall) {
  switch (answer) {
    case 1:
    case 5:
      return htmlui::LanguageString(526);
    case 2:
      return htmlui::LanguageString(449);
    case 3:
      return htmlui::LanguageString(450);
    case 4:
      return htmlui::LanguageString(524);
    case eFW_CatchAll_FollowMode: {
      // The current mode's name goes into the format: mode 2 puts text 398 into text 803. Without
      // a known mode the result is empty.
      const UINT mode = ModeNameId(firewall);
      return mode != 0 ? FormatCheckedW(htmlui::LanguageString(kFollowsModeFormat), htmlui::LanguageString(mode))
                       : std::u16string();
    }
    default:
      return {};
  }
}

// Rule 1 has a summary for every answer, as ShowCatchAllLine blanks the row's rule name for it.
// Other rules have one only for answers 2 and 3.
std::u16string CatchAllSummary(int rule, int answer) {
  if (rule == 1) {
    return htmlui::LanguageString(answer == 3 ? 553 : answer == 2 ? 554 : 552);
  }
  return answer == 3 ? htmlui::LanguageString(550) : answer == 2 ? htmlui::LanguageString(551) : std::u16string();
}

void FillRuleDetails(const element& list, const element& row, const RuleState& rule, IZemroFirewall* firewall) {
  element details = row.is_valid() ? row.find_first(u".rule_details") : element();
  if (!details.is_valid()) {
    return;
  }
  // Removes the lines of an earlier call, which would otherwise pile up with the ones inserted
  // below.
  details.set_text(u"");
  const bool hasLocal = !rule.localPorts.empty();
  const bool hasRemote = !rule.remotePorts.empty();
  // With packet rules in charge, one sentence replaces all level, port and catch-all lines, and
  // the row's summary is cleared.
  if (rule.rule == eFW_SimpleRule_PacketRules) {
    const std::u16string text = htmlui::LanguageString(kPacketRulesDecide);
    details.set_text(text.c_str(), text.size());
    SetTextIn(row, u".catchall", u"");
    return;
  }
  if ((rule.rule == 2 || rule.rule == 4) && hasRemote) {
    // These levels name the remote ports in their own line.
    if (InsertTemplate(list, details, rule.rule == 2 ? u"level_1a" : u"level_3a", 0)) {
      ShowPorts(details.find_first(kPortDropdown), rule.remotePorts);
    }
  } else if (rule.rule != 1) {
    // Template ids run one behind the rule: rule 3 uses "level_2". The ports line goes below the
    // level line at index 1, or to index 0 when that template is missing.
    const bool levelLine = InsertTemplate(list, details, crt::FormatW(u"level_%d", rule.rule - 1), 0);
    if ((hasLocal || hasRemote) && InsertTemplate(list, details, u"ports_selection", levelLine ? 1 : 0)) {
      if (hasLocal) {
        ShowPorts(DropdownIn(details, u"[inbound]"), rule.localPorts);
      }
      if (hasRemote) {
        ShowPorts(DropdownIn(details, u"[outbound]"), rule.remotePorts);
      }
    }
  }
  // Hiding the line also clears the summary an earlier level left.
  ShowCatchAllLine(list, row, rule.rule != 6 || hasLocal || hasRemote, rule.rule, rule.catchAll, firewall);
  // Searched only after the templates are in, since the emptied details hold nothing but what was
  // inserted above. With ports already shown, the button to specify them is hidden.
  element specify = details.find_first(u".flat_btn[name=\"specify_ports\"]");
  if ((hasLocal || hasRemote) && specify.is_valid()) {
    specify.set_attribute("hidden", u"");
  }
}

// Works on freshly filled details as well as on ones already shown. With show false it removes the
// line and clears the summary; FillRuleDetails asks for that with rule 6 when no ports are set.
void ShowCatchAllLine(const element& list, const element& row, bool show, int rule, int answer,
                      IZemroFirewall* firewall) {
  element details = row.is_valid() ? row.find_first(u".rule_details") : element();
  element line = details.is_valid() ? details.find_first(u".other") : element();
  if (!show) {
    SetTextIn(row, u".catchall", u"");
    if (line.is_valid()) {
      line.destroy();
    }
    return;
  }
  const element source = GetElementByIdInSameWindow(list, rule == 1 ? u"other_connections2" : u"other_connections1");
  if (source.is_valid() && details.is_valid()) {
    // A line already there is reused, so another call changes its answer instead of appending a
    // second line.
    if (!line.is_valid()) {
      line = source.clone();
      line.remove_attribute("id");
      details.append(line);
    }
    element answerBox = line.find_first(u".has_dropdown");
    if (answerBox.is_valid()) {
      const std::u16string text = CatchAllText(answer, firewall);
      answerBox.set_text(text.c_str(), text.size());
      // The number is kept beside the translated text, so the answer can be read back without
      // comparing texts.
      answerBox.set_attribute("value", crt::FormatW(u"%d", answer).c_str());
    }
  }
  SetTextIn(row, u".catchall", CatchAllSummary(rule, answer));
  if (rule == 1) {
    SetTextIn(row, u".rule_name", u"");
  }
}

// Accepts the dropdown itself or something inside it, such as its caption, and gives an empty
// element when neither applies.
element PortDropdownOf(const element& target) {
  if (!target.is_valid()) {
    return {};
  }
  return target.test(kPortDropdown) ? target : target.find_nearest_parent(kPortDropdown);
}

std::u16string AllPortsText(const element& dropdown) {
  const element all = dropdown.find_first(u"option[value=\"all\"]");
  return all.is_valid() ? all.text() : std::u16string();
}

// Adds the ports as a new option unless they are there already. "80,443" is appended once with
// that text as its value, and a second call finds the value and stops. The dropdown must be valid,
// which ShowPorts checks beforehand.
void EnsurePortOption(const element& dropdown, const std::u16string& text) {
  const element all = dropdown.find_first(u"option[value=\"all\"]");
  // The option for all ports has the value "all", so it is compared by its visible text, unlike
  // the options below.
  if (text.empty() || (all.is_valid() && all.text() == text)) {
    return;
  }
  for (const element& option : dropdown.find_all(u"option")) {
    const char16_t* value = option.get_attribute("value");
    if (value != nullptr && text == value) {
      return;
    }
  }
  element popup = dropdown.find_first(u"popup");
  if (!popup.is_valid()) {
    return;
  }
  element option = element::create("option", text.c_str());
  popup.append(option);
  option.set_attribute("value", text.c_str());
}

}  // namespace app_rules
