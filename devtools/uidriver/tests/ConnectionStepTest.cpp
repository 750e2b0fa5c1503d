// The connection step: the change it hands to the simulated firewall, and the journal line that ends its wait.

#include "ConnectionStep.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "crt/Utf.h"

namespace uidriver {
namespace {

TEST(ConnectionStepTest, AStepNamesItsChangeAndDescription) {
  struct Row {
    const char16_t* line;
    const char* change;
    const char* description;
  };
  const Row rows[] = {
      {u"driver:connection:AddConnection:{\"key\": 9, \"remote\": \"1.2.3.4:80\"}", "AddConnection",
       "{\"key\": 9, \"remote\": \"1.2.3.4:80\"}"},
      {u"driver:connection:RemoveConnection:{\"key\": 9}", "RemoveConnection", "{\"key\": 9}"},
      {u"driver:connection:AddConnection:", nullptr, nullptr},
      {u"driver:connection::{\"key\": 9}", nullptr, nullptr},
      {u"driver:connection:AddConnection", nullptr, nullptr},
      {u"driver:statistics_sample:WebShield;1;5", nullptr, nullptr},
  };
  for (const Row& row : rows) {
    std::string error;
    const std::optional<ConnectionChange> change = ParseConnectionStep(row.line, error);
    SCOPED_TRACE(crt::Utf16ToUtf8(row.line));
    // An assertion, because a change returned for a row that expects none would be compared with a
    // null pointer below.
    ASSERT_EQ(change.has_value(), row.change != nullptr);
    EXPECT_EQ(error.empty(), row.change != nullptr);
    if (change) {
      EXPECT_EQ(change->change, row.change);
      EXPECT_EQ(change->description, row.description);
    }
  }
}

// The reset has the same form as the poll, and the third line reports the added connection itself;
// neither may end the wait.
TEST(ConnectionStepTest, OnlyAPollOfTheConnectionsEndsTheWait) {
  EXPECT_TRUE(IsConnectionPoll("Firewall::PollConnections(1) -> 0"));
  EXPECT_FALSE(IsConnectionPoll("Firewall::ResetConnections(1) -> 0"));
  EXPECT_FALSE(IsConnectionPoll("Connections:AddConnection({\"key\": 9}) -> 0"));
}

}  // namespace
}  // namespace uidriver
