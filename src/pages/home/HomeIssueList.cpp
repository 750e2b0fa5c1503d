/*
 * Turns the engine's four status words into issue item names, a colour, a text id and the commands
 * that resolve the issues, without touching engine or page itself. BuildIssueNames appends in a
 * fixed order, and as the status box takes items from the front, that order is also their
 * priority. Later steps look at what earlier ones left in the same list: the firewall step
 * searches it for shields_off, and the green step counts it.
 */
#include "pages/home/HomeIssueList.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace home {
namespace {

constexpr uint32_t kFlagShieldsOff = 0x1;
constexpr uint32_t kFlagFirewallOff = 0x2;
constexpr uint32_t kFlagAntispamOff = 0x4;
constexpr uint32_t kFlagAutoUpdateOff = 0x20;
constexpr uint32_t kFlagDefinitionsOld = 0x80;
constexpr uint32_t kFlagIncompatible = 0x100;
constexpr uint32_t kFlagInconsistent = 0x400;
constexpr uint32_t kFlagSecureDns = 0x800;
constexpr uint32_t kFlagServiceStopped = 0x1000;
// A mask of bits 16 to 27, not a single flag: the tests against zero make one set bit enough.
constexpr uint32_t kFlagSomeShieldsOff = 0x0FFF0000;
constexpr uint32_t kSecondRebootRequired = 0x8;
constexpr uint32_t kSecondWrongTime = 0x10;
constexpr uint32_t kUpdateDefinitions = 0x8;
constexpr uint32_t kUpdateProgram = 0x10;
constexpr size_t kStatusBoxItems = 3;

uint32_t WordAt(const BYTE* record, size_t index) {
  uint32_t word = 0;
  // Copied bytewise, since a BYTE pointer promises no alignment for a 32-bit read. Index 3 reads
  // bytes 12 to 15, so ReadStatusWords needs a record of at least 16 bytes.
  std::memcpy(&word, record + index * sizeof(word), sizeof(word));
  return word;
}

// Each row adds its item when its flag bit is set.
struct FlagItem {
  uint32_t bit;
  const char16_t* item;
};

void AppendFlagItems(std::vector<std::u16string>& items, uint32_t word, std::initializer_list<FlagItem> rows) {
  for (const FlagItem& row : rows) {
    if ((word & row.bit) != 0) {
      items.emplace_back(row.item);
    }
  }
}

void AppendFirewallItems(std::vector<std::u16string>& items, const StatusWords& words, const IssueFacts& facts) {
  if (!facts.firewallInterface) {
    // Without the interface the flag word speaks for the firewall, as one more shield; the item is shown once.
    if ((words.flags & kFlagFirewallOff) != 0 && facts.firewallWanted &&
        std::find(items.begin(), items.end(), u"shields_off") == items.end()) {
      items.emplace_back(u"shields_off");
    }
    // Going on would be wrong here: firewallFilters is still false without an interface, so
    // firewall_off would be added as well.
    return;
  }
  if (!facts.firewallFilters && facts.firewallWanted) {
    items.emplace_back(u"firewall_off");
  }
  if (facts.internetLock) {
    items.emplace_back(u"net_lock_on");
  }
}

void AppendGreenItems(std::vector<std::u16string>& items, const IssueFacts& facts) {
  const bool firewallOk = facts.firewallInstalled && facts.firewallInterface && facts.firewallEnabled;
  // Each pair holds a plain pointer to its text, which gives the three one common type to loop
  // over. Items only fill up the box: with silent_mode_on already listed and both facts true,
  // shields_ok and firewall_ok go in and version_ok no longer fits.
  for (const auto& [ok, item] : {std::pair{facts.shieldInstalled, u"shields_ok"}, std::pair{firewallOk, u"firewall_ok"},
                                 std::pair{true, u"version_ok"}}) {
    if (items.size() < kStatusBoxItems && ok) {
      items.emplace_back(item);
    }
  }
}

}  // namespace

StatusWords ReadStatusWords(const BYTE* record) {
  return {WordAt(record, 0), WordAt(record, 1), WordAt(record, 2), WordAt(record, 3)};
}

IssueList BuildIssueNames(const StatusWords& words, const IssueFacts& facts) {
  IssueList list;
  std::vector<std::u16string>& items = list.items;
  // In the gray state neither this item nor self_defense_off is listed.
  if ((words.flags & kFlagServiceStopped) != 0 && words.state != kStateGray) {
    items.emplace_back(u"service_off");
  }
  if ((words.flags & kFlagShieldsOff) != 0) {
    items.emplace_back(u"shields_off");
  } else if ((words.flags & kFlagSomeShieldsOff) != 0) {
    items.emplace_back(u"some_shields_off");
  }
  if ((words.flags & kFlagAntispamOff) != 0 && facts.antispamOnPowerbar) {
    items.emplace_back(u"antispam_off");
  }
  AppendFlagItems(items, words.flags,
                  {{kFlagAutoUpdateOff, u"autoupdate_off"},
                   {kFlagDefinitionsOld, u"defs_out_of_date"},
                   {kFlagIncompatible, u"incompat"},
                   {kFlagInconsistent, u"inconsist"},
                   {kFlagSecureDns, u"secure_dns_cant_run"}});
  AppendFlagItems(items, words.secondFlags,
                  {{kSecondRebootRequired, u"reboot_required"}, {kSecondWrongTime, u"wrong_time"}});
  // An empty selfDefense does not compare equal to 0, so a setting that could not be read adds no
  // item.
  if (words.state != kStateGray && facts.selfDefense == 0) {
    items.emplace_back(u"self_defense_off");
  }
  if (facts.firewallInstalled) {
    AppendFirewallItems(items, words, facts);
  }
  if (facts.silentMode) {
    items.emplace_back(u"silent_mode_on");
  }
  AppendFlagItems(items, words.updateFlags, {{kUpdateProgram, u"version_outdated"}});
  if (words.state == kStateGreen) {
    AppendGreenItems(items, facts);
  }
  // Five items on a red page give moreMode with two in the box; exactly three items all fit, and
  // moreMode stays false.
  list.moreMode = items.size() > kStatusBoxItems && words.state != kStateGreen;
  list.shownInStatusBox = list.moreMode ? kStatusBoxItems - 1 : kStatusBoxItems;
  return list;
}

const char16_t* StateColour(uint32_t state) {
  switch (state) {
    case kStateGreen:
      return u"green";
    case kStateRed:
      return u"red";
    case kStateGray:
      return u"gray";
    // State 1 and values without a constant both end here, as they do in StatusTextId, so colour
    // and text stay in step.
    default:
      return u"yellow";
  }
}

UINT StatusTextId(uint32_t state) {
  switch (state) {
    case kStateGreen:
      return 8430;
    case kStateRed:
      return 8340;
    case kStateGray:
      return 8045;
    default:
      return 6138;
  }
}

std::vector<std::u16string> ResolveAllCommands(const StatusWords& words) {
  std::vector<std::u16string> commands;
  // One command answers all four kinds of flag, so it is added once however many of them are set.
  if ((words.flags & (kFlagShieldsOff | kFlagFirewallOff | kFlagAntispamOff | kFlagSomeShieldsOff)) != 0) {
    commands.emplace_back(u"app:shields_on");
  }
  if ((words.flags & kFlagAutoUpdateOff) != 0) {
    commands.emplace_back(u"app:auto_update_on");
  }
  // With both update bits set only the program update is queued.
  if ((words.updateFlags & kUpdateProgram) != 0) {
    commands.emplace_back(u"{load_page:page_update}{click_button:#update_program}");
  } else if ((words.updateFlags & kUpdateDefinitions) != 0) {
    commands.emplace_back(u"{load_page:page_update}{click_button:#update_definitions}");
  }
  if ((words.flags & kFlagInconsistent) != 0) {
    commands.emplace_back(u"app:repair");
  }
  return commands;
}

}  // namespace home
