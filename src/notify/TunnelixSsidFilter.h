#pragma once

// The networks for which the VPN's auto-connect toasters stay away, kept as one setting: the network names
// separated by "$". This is the one reader of that list.

#include <string_view>

inline constexpr const char16_t* kTunnelixToasterExcludedSsidsUrl =
    u"zemrocfg://zemro5/Tunnelix/DontShowTunnelixToasterForSSID";

// True when the list holds the name exactly (case-sensitive, the name compared as the engine gave it); a list
// that cannot be read or is empty excludes nothing.
bool IsSsidExcludedFromTunnelixToasters(std::u16string_view networkName);
