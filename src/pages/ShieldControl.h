#pragma once

// What the status pages share about one shield: its control state, its start, the stop commands with their
// durations, the words shown for its state and its display name. Every shield but the firewall is reached
// through its provider object; the firewall through the firewall interface.

#include <optional>
#include <string>
#include <string_view>

#include "crt/WinTypes.h"

class IZemroCore;
class IZemroFirewall;

// The shield's state as the buttons of the pages see it: 0 inactive (also without an engine or a provider),
// 1 waiting (also when the engine cannot tell), 2 paused, 3 started.
DWORD GetShieldControlState(IZemroCore* core, IZemroFirewall* firewall, std::u16string_view name);

// Starts the shield, first setting it to run from now on when `enable` is set. The start's status, or nothing
// when there is no provider or firewall to start.
std::optional<DWORD> StartShield(IZemroCore* core, IZemroFirewall* firewall, std::u16string_view name, bool enable);

// A stop command of the pages and the duration (0: none) and permanence it stops a shield with.
struct ShieldStopCommand {
  std::u16string_view word;
  DWORD duration;
  DWORD permanent;
};
// Null for a word that is no stop command (exact comparison).
const ShieldStopCommand* FindShieldStopCommand(std::u16string_view word);

// The word the pages show for a state; nothing for a state without one, so the element keeps its last word.
std::optional<std::u16string_view> ShieldStateWord(DWORD state);
// What the provider page shows without an engine or a provider.
inline constexpr std::u16string_view kUnknownShieldStateWord = u"UNKNOWN";

// A text of the suite's base-language module; empty when it has none.
std::u16string BaseLanguageString(UINT id);
// The shield's name as the suite's base-language module gives it; empty when it has none.
std::u16string ShieldDisplayName(std::u16string_view name);
