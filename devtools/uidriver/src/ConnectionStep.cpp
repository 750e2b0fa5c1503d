/*
 * Recognizes connection steps by their prefix, splits them into change and description, and picks
 * out poll lines in the journal.
 */
#include "ConnectionStep.h"

#include "crt/Utf.h"

namespace uidriver {
namespace {

constexpr std::u16string_view kConnectionStep = u"driver:connection:";
// The parenthesis belongs to the prefix, so a function whose name merely begins this way does not
// match.
constexpr std::string_view kPoll = "Firewall::PollConnections(";

}  // namespace

bool IsConnectionStep(std::u16string_view line) { return line.starts_with(kConnectionStep); }

std::optional<ConnectionChange> ParseConnectionStep(std::u16string_view line, std::string& error) {
  if (!IsConnectionStep(line)) {
    error = "unknown driver step";
    return std::nullopt;
  }
  const std::string rest = crt::Utf16ToUtf8(line.substr(kConnectionStep.size()));
  const size_t colon = rest.find(':');
  // Only the first colon splits, so those inside the JSON stay in the description; an empty half
  // is refused.
  if (colon == std::string::npos || colon == 0 || colon + 1 == rest.size()) {
    error = "the connection step names a change and a description: <AddConnection>:<{\"key\": 1, ...}>";
    return std::nullopt;
  }
  return ConnectionChange{rest.substr(0, colon), rest.substr(colon + 1)};
}

bool IsConnectionPoll(std::string_view journalLine) { return journalLine.starts_with(kPoll); }

}  // namespace uidriver
