#pragma once

// The networks for which the VPN's auto-connect toasters stay away, kept as one setting: each network name followed
// by "$". This is the one reader and writer of that list.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crt/WinTypes.h"

class IZemroCore;

// The names in stored order, empty pieces dropped (a missing last "$" or doubled ones read the same); a list never
// written is empty. Nothing when the stored text is too long to read whole: writing over it would lose its names.
std::optional<std::vector<std::u16string>> ReadTunnelixToasterExcludedSsids();

// True when the list holds the name exactly (case-sensitive, the name compared as the engine gave it); a list
// that cannot be read or is empty excludes nothing.
bool IsSsidExcludedFromTunnelixToasters(std::u16string_view networkName);

// Each name followed by "$", through the engine's settings; the engine's status. A list the reader could not
// take whole is not written (ERROR_INSUFFICIENT_BUFFER): it would lose every name at once.
DWORD WriteTunnelixToasterExcludedSsids(IZemroCore& core, const std::vector<std::u16string>& names);

// Add appends the name when the list lacks it, Remove drops its first occurrence; true when the list was written.
// An empty name, one holding "$" that the list could not keep apart, or one that would make the list too long to
// read changes nothing.
bool AddSsidToTunnelixToasterExclusions(IZemroCore& core, std::u16string_view networkName);
bool RemoveSsidFromTunnelixToasterExclusions(IZemroCore& core, std::u16string_view networkName);
