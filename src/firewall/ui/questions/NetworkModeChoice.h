#pragma once

// The firewall mode a new network gets from the word its question page chose: private (with or without the
// friends' sharing) or public, which could cut a remote user off and is confirmed first.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

// None for a missing or unknown word, or a public mode the user did not confirm: the mode stays as it was.
std::optional<int32_t> ChosenNetworkMode(std::u16string_view word, bool withFriends,
                                         const std::function<bool()>& confirmPublic);
