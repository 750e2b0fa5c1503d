#pragma once

// The recipients the suite sends its alerts to, one row per recipient with its channel (SMTP or MAPI mail, a
// printer, a network message). The recipient's placeholder follows the chosen channel, and "test" sends a test
// alert through the engine off the UI thread; the row's test button carries "loadingid" "1" while its test runs,
// so one row never runs two tests at once. The outcome comes back to the UI thread, which shows it in a message
// box and frees the button again if it is still there.

#include <memory>
#include <string>
#include <string_view>

#include "crt/WinTypes.h"
#include "settings/behaviors/list/ZmBehav_PropertyList.h"

struct AlertTestRecord;
class ZmAppContext;

class ZmBehav_PropertyListAlerts : public ZmBehav_PropertyList {
 public:
  static constexpr UINT kTestSentText = 61329;
  static constexpr UINT kTestFailedText = 61330;
  static constexpr DWORD kAlertExplained = 0x7FFF4011;

  explicit ZmBehav_PropertyListAlerts(ZmAppContext& application);

  // A new channel in the current row gives its recipient the channel's placeholder.
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) override;
  // "test" on the current row.
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;

  // UI thread: the outcome of a test in the words the user reads, with the message-box type.
  static std::u16string OutcomeText(DWORD result, std::u16string_view engineMessage, UINT& type);

 private:
  void StartTest(const htmlayout::dom::element& row);
  static void RunTest(ZmAppContext& context, std::shared_ptr<AlertTestRecord> record);
};
