/*
 * Stands in for a real behaviour in tests: the overrides append each command, notification and
 * data message to public vectors that a test reads afterwards. The test also decides, through
 * takesCommands, whether a command counts as handled.
 */
#pragma once

// A shared behaviour that keeps what reaches its command and notification operations.

#include <functional>
#include <string>
#include <vector>

#include "behaviors/ZmBehav.h"
#include "notify/core/CMessage.h"

namespace behaviors::testing {

struct OfferedCommand {
  // An owned copy, since the view handed to OnCommand need not outlive the call.
  std::u16string name;
  HELEMENT element = nullptr;
  HELEMENT target = nullptr;
};

class RecordingBehavior : public ZmBehav {
 public:
  explicit RecordingBehavior(const char* name = "test_behavior")
      : ZmBehav(name, HANDLE_BEHAVIOR_EVENT | HANDLE_METHOD_CALL) {}

  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override {
    offered.push_back({std::u16string(name), element, target});
    // Runs after the offer is stored but before the answer is given, so a test can sample other
    // state at that very moment.
    if (onCommand) {
      onCommand();
    }
    return takesCommands;
  }
  void OnChannelNotify(HELEMENT element, AppEvent event) override {
    notified.emplace_back(element, static_cast<int>(EventCode(event)));
  }
  void OnChannelData(HELEMENT element, const CMessage& message) override { data.emplace_back(element, message.Type()); }

  bool takesCommands = false;
  std::function<void()> onCommand;
  std::vector<OfferedCommand> offered;
  std::vector<std::pair<HELEMENT, int>> notified;
  std::vector<std::pair<HELEMENT, int>> data;
};

}  // namespace behaviors::testing
