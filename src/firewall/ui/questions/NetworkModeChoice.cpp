/*
 * Maps the page's word to a mode number; the confirmation is asked only after the word proved to
 * be "public", so other words never trigger it.
 */
#include "firewall/ui/questions/NetworkModeChoice.h"

#include "engine/interfaces/ZfwRecords.h"

std::optional<int32_t> ChosenNetworkMode(std::u16string_view word, bool withFriends,
                                         const std::function<bool()>& confirmPublic) {
  if (word == u"private") {
    return static_cast<int32_t>(withFriends ? zfw::kModeHome : zfw::kModeWork);
  }
  if (word == u"public" && confirmPublic()) {
    return static_cast<int32_t>(zfw::kModeAirport);
  }
  return std::nullopt;
}
