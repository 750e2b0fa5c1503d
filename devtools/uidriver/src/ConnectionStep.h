#pragma once

// "driver:connection:<change>:<description>" changes the simulated firewall's connections through its control
// export ("AddConnection", "ChangeConnection" or "RemoveConnection" with a JSON connection description) and waits
// until the program has polled the firewall after it: then an open connections list shows the change, and the
// step's pictures show it. A step of that kind repeated waits one more poll each, so a row marked new can be seen
// to lose its mark.

#include <optional>
#include <string>
#include <string_view>

namespace uidriver {

struct ConnectionChange {
  std::string change;
  std::string description;
};

bool IsConnectionStep(std::u16string_view line);
// Nothing, with `error` saying why, for any other step or one without a change and a description.
std::optional<ConnectionChange> ParseConnectionStep(std::u16string_view line, std::string& error);
// Whether a journal line is the program's poll of the firewall's connections.
bool IsConnectionPoll(std::string_view journalLine);

}  // namespace uidriver
