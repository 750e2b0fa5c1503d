/*
 * Runs test alerts for recipient rows and keeps a row's placeholder in step with its channel, on
 * top of the plain property list. The "test" command reads the current row into a record and marks
 * its button as loading, then a worker makes the engine call. The GUI thread gets back only the
 * window handle, the button's UID, the result and the message; it composes the text, shows it and
 * then frees the button. The "loadingid" mark spans the whole trip, so a start that fails has to
 * reset it as well.
 */
#include "settings/behaviors/list/ZmBehav_PropertyListAlerts.h"

#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "app/base/runtime/TaskPool.h"
#include "engine/interfaces/IZemroCore.h"
#include "hlengine/EventTypes.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/elements/SuiteErrorText.h"
#include "htmlui/resources/UiResourceModules.h"
#include "settings/behaviors/list/AlertTestRecord.h"
#include "settings/behaviors/list/ListElementHelpers.h"
#include "win32/Messages.h"
#include "win32/Recorders.h"
#include "win32/Window.h"

using htmlayout::dom::element;

namespace {

constexpr std::u16string_view kTestCommand = u"test";
constexpr DWORD kEngineMessageSize = 260;
constexpr DWORD kNoCore = 127;
constexpr const char16_t* kTestButtonSelector = u"div[name=\"test\"]";

// The id of the list's placeholder text for a channel; none for a channel the list does not know.
const char16_t* PlaceholderId(std::u16string_view channel) {
  if (channel == u"SMTP" || channel == u"MAPI") {
    return u"#no_val_email";
  }
  if (channel == u"PRNT") {
    return u"#no_val_printer";
  }
  return channel == u"WINPOPUP" ? u"#no_val_net" : nullptr;
}

// An unknown channel or a list without the text yields an empty string, which the caller still
// writes and so clears the previous channel's placeholder.
std::u16string PlaceholderFor(const element& list, std::u16string_view channel) {
  const char16_t* id = PlaceholderId(channel);
  const element source = id != nullptr ? list.find_first(id) : element();
  return source.is_valid() ? source.text() : std::u16string();
}

void SetLoading(element& button, bool loading) { button.set_attribute("loadingid", loading ? u"1" : u"0"); }

// The button is looked up again: its row or its page may be gone by the time the test ends.
void ReleaseTestButton(HWND window, UINT uid) {
  if (uid == 0 || !::IsWindow(window)) {
    return;
  }
  if (element button = element::element_by_uid(window, uid); button.is_valid()) {
    SetLoading(button, false);
  }
}

void ShowOutcome(HWND window, UINT uid, DWORD result, const std::u16string& engineMessage) {
  UINT type = 0;
  const std::u16string text = ZmBehav_PropertyListAlerts::OutcomeText(result, engineMessage, type);
  ZmHtmMessageBox(text.c_str(), type, 0, false, nullptr);
  ReleaseTestButton(window, uid);
}

}  // namespace

ZmBehav_PropertyListAlerts::ZmBehav_PropertyListAlerts(ZmAppContext& application)
    : ZmBehav_PropertyList(application, "ZmBehav_PropertyListAlerts", kListEvents) {}

BOOL ZmBehav_PropertyListAlerts::handle_event(HELEMENT he, BEHAVIOR_EVENT_PARAMS& event) {
  // The base list accepts the selection event with HANDLED set as well, so its cell refresh and
  // change notice do not depend on this step leaving the event alone.
  if (event.cmd == (SELECT_SELECTION_CHANGED | SINKING)) {
    const element table = GetTable(he);
    element row = table.is_valid() ? table.find_first(u"tr:current") : element();
    if (row.is_valid()) {
      const element option = element(event.heTarget).parent().find_first(u"option:current");
      const std::u16string placeholder = PlaceholderFor(element(he), listhelpers::Attribute(option, "value"));
      if (element recipient = row.find_first(u".edit_cur_item"); recipient.is_valid()) {
        recipient.set_attribute("novalue", placeholder.c_str());
      }
      return TRUE;
    }
  }
  return ZmBehav_PropertyList::handle_event(he, event);
}

bool ZmBehav_PropertyListAlerts::OnCommand(std::u16string_view name, HELEMENT he, HELEMENT target) {
  if (name == kTestCommand) {
    const element table = GetTable(he);
    const element row = table.is_valid() ? table.find_first(u"tr:current") : element();
    if (row.is_valid()) {
      StartTest(row);
      return true;
    }
  }
  return ZmBehav_PropertyList::OnCommand(name, he, target);
}

// A failure joins the general text and the error's own text; only kAlertExplained adds the
// engine's message, so result 127 gives two parts and 0x7FFF4011 three.
std::u16string ZmBehav_PropertyListAlerts::OutcomeText(DWORD result, std::u16string_view engineMessage, UINT& type) {
  if (result == 0) {
    type = MB_ICONINFORMATION;
    return htmlui::LanguageString(kTestSentText);
  }
  type = MB_ICONERROR;
  std::u16string text = htmlui::LanguageString(kTestFailedText) + u'\n' + htmlui::ErrorTextOf(result);
  if (result == kAlertExplained) {
    text += u'\n';
    text += engineMessage;
  }
  return text;
}

void ZmBehav_PropertyListAlerts::StartTest(const element& row) {
  auto record = std::make_unique<AlertTestRecord>();
  if (!FillAlertTestRecord(row, *record)) {
    return;
  }
  element button = row.find_first(kTestButtonSelector);
  // A button still at "1" belongs to a running test, so the second request is dropped without a
  // message.
  if (listhelpers::Attribute(button, "loadingid") == u"1") {
    return;
  }
  if (button.is_valid()) {
    SetLoading(button, true);
    record->window = button.get_element_hwnd(false);
    record->testButton = button.get_element_uid();
  }
  try {
    ZmAppContext& context = Application();
    // The shared pointer keeps the lambda copyable, which a captured unique_ptr would not. The
    // context is held by reference and has to outlive the task.
    context.Tasks().PostToWorker([&context, record = std::shared_ptr<AlertTestRecord>(std::move(record))]() mutable {
      RunTest(context, std::move(record));
    });
  } catch (const std::system_error&) {
    if (button.is_valid()) {
      SetLoading(button, false);
    }
  }
}

// Runs on the worker and touches no page element; the window and UID are only passed along.
void ZmBehav_PropertyListAlerts::RunTest(ZmAppContext& context, std::shared_ptr<AlertTestRecord> record) {
  char16_t message[kEngineMessageSize] = {};
  IZemroCore* core = context.Core();
  const DWORD result =
      core != nullptr ? core->SendTestAlert(record->channel, record->recipient, message, kEngineMessageSize) : kNoCore;
  // Copied out first, because the record is let go before the result is posted.
  const HWND window = record->window;
  const UINT uid = record->testButton;
  record.reset();
  // The message is copied into a string, as the local buffer ends with this function.
  context.Tasks().PostToGui([window, uid, result, engineMessage = std::u16string(message)] {
    ShowOutcome(window, uid, result, engineMessage);
  });
  context.PostToTrayWindow(WM_KICKIDLE);
}
