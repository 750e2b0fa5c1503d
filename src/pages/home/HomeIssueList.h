#pragma once

// The home page's status summary as plain data: the engine's status words and the facts read beside them
// decide which issue items the page shows, in which order, and how many fit the status box.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "crt/WinTypes.h"

namespace home {

inline constexpr uint32_t kStateGreen = 0;
inline constexpr uint32_t kStateRed = 2;
inline constexpr uint32_t kStateGray = 3;

// Words 0-3 of the engine's status record.
struct StatusWords {
  uint32_t state = 0;
  uint32_t flags = 0;
  uint32_t secondFlags = 0;
  uint32_t updateFlags = 0;
};

StatusWords ReadStatusWords(const BYTE* record);

// What the issue list reads beside the status words.
struct IssueFacts {
  bool antispamOnPowerbar = true;
  // Empty when the setting could not be read.
  std::optional<int32_t> selfDefense;
  bool firewallInstalled = false;
  bool firewallInterface = false;
  // Both the power bar's and the settings' firewall values are nonzero.
  bool firewallWanted = true;
  // The firewall's state says it filters (firewall_off) and its switch says it is on (firewall_ok).
  bool firewallFilters = false;
  bool firewallEnabled = false;
  bool internetLock = false;
  bool silentMode = false;
  bool shieldInstalled = false;
};

struct IssueList {
  std::vector<std::u16string> items;
  // More than three items on a page that is not green: two in the status box, all of them in the summary.
  bool moreMode = false;
  size_t shownInStatusBox = 3;
};

IssueList BuildIssueNames(const StatusWords& words, const IssueFacts& facts);

const char16_t* StateColour(uint32_t state);
UINT StatusTextId(uint32_t state);

// The commands that resolve every issue the words name, in the order they run.
std::vector<std::u16string> ResolveAllCommands(const StatusWords& words);

}  // namespace home
