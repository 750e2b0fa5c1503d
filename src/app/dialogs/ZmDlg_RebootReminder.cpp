/*
 * Runs the restart question and turns the page's verbs into a dialog result. On both "later" paths
 * postponeChoice is set before EndDialog, so a caller that gets 2 can read the delay's index from
 * the member.
 */
#include "app/dialogs/ZmDlg_RebootReminder.h"

#include <charconv>
#include <string>

#include "crt/Utf.h"
#include "htmlui/commands/ZmHtm_Command.h"

namespace {

constexpr INT_PTR kRestartNow = 6;
constexpr INT_PTR kRemindLater = 2;

bool IsChoice(int32_t choice) { return choice >= 0 && choice <= kRebootReminderLastChoice; }

}  // namespace

int32_t RebootPostponeChoice(const json::value& value) {
  if (value.is_int()) {
    const int32_t choice = value.get(-1);
    return IsChoice(choice) ? choice : kRebootReminderOneDay;
  }
  const std::string text = crt::Utf16ToUtf8(value.get_string());
  int32_t choice = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), choice);
  // from_chars also accepts a number followed by other text, so the end check is what rejects "3
  // days". "3" gives 3, while "7" parses but is out of range and gives 4.
  if (error != std::errc() || end != text.data() + text.size() || text.empty() || !IsChoice(choice)) {
    return kRebootReminderOneDay;
  }
  return choice;
}

ZmDlg_RebootReminder::ZmDlg_RebootReminder() {
  NeverRestoreSavedSize();
  gatherValuesOnOk = false;
}

INT_PTR ZmDlg_RebootReminder::DoModal() { return DoModalPage(u"IDR_HTM_DIALOG_REBOOT_REMINDER"); }

bool ZmDlg_RebootReminder::HandleHtmlCommand(ZmHtm_Command& command) {
  const std::u16string verb = command.GetVerbText();
  if (verb == u"restartnow") {
    EndDialog(kRestartNow);
    return true;
  }
  if (verb == u"postpone") {
    // Without the "options" control the verb still counts as handled, and the dialog stays open.
    Postpone();
    return true;
  }
  if (verb == u"close") {
    postponeChoice = kRebootReminderOneDay;
    EndDialog(kRemindLater);
    return true;
  }
  return ZmHtm_DlgTopmost::HandleHtmlCommand(command);
}

void ZmDlg_RebootReminder::Postpone() {
  const htmlayout::dom::element options = GetElementW(u"options");
  if (!options.is_valid()) {
    return;
  }
  postponeChoice = RebootPostponeChoice(options.get_value());
  EndDialog(kRemindLater);
}
