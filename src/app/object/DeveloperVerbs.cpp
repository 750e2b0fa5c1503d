/*
 * Looks a command word up in a fixed table and runs the function stored beside it, which opens a
 * dialog, raises a popup or calls a notification handler with sample values. Run tests its
 * conditions first, then hands the matching function one Call holding the window, the app and the
 * command, and passes that function's Outcome straight back to its caller. Popups take two routes:
 * SendToaster sends the request to the tray window and waits for it, while Queue gives it to the
 * toaster manager directly. The page texts come from PoolText by id and are filled in before the
 * request is built.
 */
#include "app/object/DeveloperVerbs.h"

#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "app/base/conditions/CommandSourceTrust.h"
#include "app/base/runtime/CheckedFormat.h"
#include "app/base/runtime/TaskPool.h"
#include "app/dialogs/ZmDlg_ControlRemoteComputer.h"
#include "app/dialogs/ZmDlg_RebootReminder.h"
#include "app/dialogs/alert/ZmDlg_Alert.h"
#include "app/object/AppNotifications.h"
#include "app/object/AppTasks.h"
#include "app/object/NotificationShortForms.h"
#include "app/object/RunningApp.h"
#include "app/object/Zm5_App.h"
#include "app/object/Zm5_MainWnd.h"
#include "crt/Format.h"
#include "crt/Utf.h"
#include "firewall/ui/questions/ZfwDlg_Question.h"
#include "hlengine/WindowApi.h"
#include "htmlui/accessibility/accesskeys.h"
#include "htmlui/commands/ParamMap.h"
#include "htmlui/dialogs/ZmHtm_DlgRemoteContent.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/CWinThread.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/TrayRequestRecords.h"
#include "notify/core/TrayWindowMessages.h"
#include "notify/core/ZmPopupEventHandler.h"
#include "notify/core/ZmPopupManager.h"
#include "notify/core/ZmPopupMessageParams.h"
#include "notify/core/ZmRemoteContentDialogParams.h"
#include "notify/toasters/PopupWithChildFrameFactory.h"
#include "remotecontent/requests/IpmRequestUrl.h"
#include "settings/ZmDlg_Consent.h"
#include "suite/base/Base.h"
#include "tools/remoteassistance/ZmBehav_RemoteAssistance.h"
#include "utilities/LinguisticCase.h"
#include "win32/MultimediaTimers.h"
#include "win32/Window.h"

namespace {

// The tray window's requests whose handlers come with the tray: a toaster, a remote-content dialog, a certificate
// question, a remote-content toaster.
constexpr UINT kTrayShowRemoteContent = 0x83EE;
constexpr UINT kTrayAskCertificate = 0x83F6;
constexpr UINT kTrayShowRemoteToaster = 0x8401;
constexpr int32_t kCertificateExceptionAlert = 8;

// The template a toaster gets when the caller of Toaster names no other page.
constexpr char16_t kToasterPage[] = u"IDR_HTM_TASKBAR_POPUP";
constexpr char16_t kNagScreenPage[] = u"IDR_HTM_DIALOG_NAG_SCREEN";
// The two flag sets differ in a single bit: 131 is 128 + 2 + 1, 129 is 128 + 1.
constexpr UINT kSkinnedFlags = 131;
constexpr UINT kPlainFlags = 129;
// Set by VirusAlert and QueueNamedPopup; the other popup requests built here keep the flags their
// type starts with.
constexpr int32_t kAlertFlags = 54;
constexpr DWORD kOnSecureDesktop = 1;

// A word's outcome: handled (true), refused (false), or nothing: the frame's handler has it too.
using Outcome = std::optional<bool>;

// Gathers what a handler may need, so that all handlers share one signature and fit one table. It
// holds references only and lives on Run's stack for a single call, so work that outlasts the call
// must not capture it; the posted tasks below copy just their text.
struct Call {
  Zm5_MainWnd& window;
  Zm5_App& app;
  ZmHtm_Command& command;
};

using Handler = Outcome (*)(Call&);

// Many table entries end in "call(), kHandled": the comma drops the callee's result, so the word
// counts as handled whatever the callee returned. The word tunelixonlineerror differs: there a
// status of 0 gives handled and any other status gives refused.
constexpr Outcome kHandled = true;

// Plain dialogs, message boxes and the other modal windows.

Outcome RunPage(const char16_t* page, UINT flags, CWnd* parent, const ZmHtm_Base::ParamMap& arguments = {}) {
  // The dialog is a local object, which works because the modal call returns only after the dialog
  // has closed. With no arguments given, the page gets an empty map.
  ZmHtm_Dialog dialog(flags, parent);
  dialog.DoModalPageWithArgs(page, arguments);
  return kHandled;
}

Outcome ShowMessage(std::u16string_view text, UINT type, UINT countDownButton) {
  // A string view need not end in a terminator, so the text is copied into a string first; that
  // temporary lives until the message box returns. The flag after countDownButton is derived from
  // it: the short sample passes 0 and gets false, the long one passes 2 and gets true.
  ZmHtmMessageBox(std::u16string(text).c_str(), type, countDownButton, countDownButton != 0, nullptr);
  return kHandled;
}

// Kind and page are chosen independently by the caller: kind 1 goes with both the rootkit page and
// the suspicious-file page, kind 0 with the virus page and kind 3 with the threat page.
Outcome RunAlert(Zm5_App& app, int32_t kind, const char16_t* page) {
  ZmDlg_Alert alert(app, kind, nullptr, nullptr);
  alert.DoModalPage(page);
  return kHandled;
}

// The dialog is modeless and outlives this function, so it is made on the heap and told to destroy
// and delete itself when closed. Until the window exists the unique_ptr owns it.
Outcome ShowRemoteComputerDialog(BYTE tryLaterAllowed, BYTE finished, const char16_t* state) {
  auto dialog = std::make_unique<ZmDlg_ControlRemoteComputer>(tryLaterAllowed, finished, u"WORKSTATION-07", state);
  dialog->destroyOnClose = true;
  dialog->deleteAfterDestroy = true;
  // When creation fails the unique_ptr still owns the object and frees it on return. After success
  // the ownership has to be released, or the object would be deleted twice. The word counts as
  // handled either way.
  if (dialog->CreateModeless()) {
    // The window deletes its object when it is destroyed.
    ZmDlg_ControlRemoteComputer* shown = dialog.release();
    shown->ShowWindow(SW_SHOWNORMAL);
    ::SetFocus(shown->GetSafeHwnd());
  }
  return kHandled;
}

// Requests for the tray window; it serves them while the call lasts, so the records may live on the stack.

void SendToTray(Zm5_App& app, UINT message, WPARAM wParam, LPARAM lParam) {
  // Without a tray window the request is dropped silently, and the callers still report their word
  // as handled.
  if (const HWND tray = app.TrayIcon().GetSafeHwnd()) {
    SendMessageW(tray, message, wParam, lParam);
  }
}

// Gives an empty text when no handler supplies the id, dropping whatever the call may have left in
// html, so callers need no failure test of their own.
std::u16string PoolText(ZmAppServices& services, const char16_t* id) {
  std::u16string html;
  return services.CallOptionalHandler2(id, html) ? html : std::u16string();
}

// Fills only the fields common to the popups here. Callers that need flags, a lifetime, named
// texts or an event handler set them on the returned request before passing it on.
ZmPopupMessageParams Toaster(const std::u16string& text, const std::u16string& secondText, int32_t type,
                             const char16_t* page = kToasterPage) {
  ZmPopupMessageParams request;
  request.text = text.c_str();
  request.secondText = secondText.c_str();
  request.messageType = type;
  request.templateId = page;
  return request;
}

// The request may be a temporary built in the argument list: it lives until the whole call
// expression ends, which is after SendMessageW has returned.
Outcome SendToaster(Zm5_App& app, const ZmPopupMessageParams& request) {
  SendToTray(app, WM_ZM_SHOW_MESSAGE_POPUP, 0, reinterpret_cast<LPARAM>(&request));
  return kHandled;
}

// The word also serves as the id of the pool text, so an entry's word and that id have to change
// together.
Outcome VpnToaster(Call& call, const char16_t* word, UINT secondText, int32_t type) {
  if (!call.app.WindowsReady()) {
    // Answers false rather than nothing: the word is known but refused for now, so it does not go
    // on to the frame's handler.
    return false;
  }
  return SendToaster(call.app, Toaster(PoolText(call.app, word), htmlui::LanguageString(secondText), type));
}

Outcome Broadcast(ZmAppContext& context, AppEvent event, LPARAM value) {
  context.BroadcastNotification(event, value);
  return kHandled;
}

Outcome Queue(ZmAppServices& services, const ZmPopupParams& request) {
  // Goes to the toaster manager without passing through the tray window, so unlike SendToaster it
  // does not depend on the tray having a window.
  services.GetToasterManager()->ShowOrQueue(request);
  return kHandled;
}

ZmPopupMessageParams VirusAlert(Zm5_App& app, const char16_t* file) {
  std::u16string second = htmlui::LanguageString(152);
  // Only the first placeholder is replaced, and a string without one is used as it is. The 6 is
  // the length of "%TYPE%". A string "%TYPE% found" would become "VIRUS found" and, after the
  // upper-casing below, "VIRUS FOUND".
  if (const size_t type = second.find(u"%TYPE%"); type != std::u16string::npos) {
    second.replace(type, 6, u"VIRUS");
  }
  MakeUpperLinguistic(second);
  // The pool text receives its values by position: the file first, then the detection's name. A
  // changed pool text has to keep that order.
  ZmPopupMessageParams request =
      Toaster(FormatCheckedW(PoolText(app, u"popup_virus_blocked"), file, u"Win32:Sample-A [Trj]"), second, 3,
              u"IDR_HTM_TASKBAR_POPUP_VIR_FOUND");
  request.flags = kAlertFlags;
  request.initParam = u"1234";
  request.lifeTimeSeconds = 20;
  return request;
}

// The pending sample popup keeps its handler for the whole run: the queue holds only a pointer to it.
class PendingPopupHandler final : public ZmPopupEventHandler {
 public:
  // Reason 0 passes silently; any other reason is reported in a message box.
  void OnClosed(int reason) override {
    if (reason != 0) {
      ZmHtmMessageBox(u"popup event handler: on popup error", MB_OK, 0, false, nullptr);
    }
  }
};

// The handler is created on the first call, and each later call returns the same object.
PendingPopupHandler& PendingHandler() {
  static PendingPopupHandler handler;
  return handler;
}

// Tools.

Outcome MeasureDrawSpeed(Call& call) {
  htmlayout::dom::element root = call.window.GetRootElement();
  if (!root.is_valid()) {
    ZmHtmMessageBox(u"root not valid", MB_OK, 0, false, nullptr);
  }
  LARGE_INTEGER start{};
  LARGE_INTEGER end{};
  QueryPerformanceCounter(&start);
  // An invalid root is reported above but does not end the measurement: update() is skipped and
  // only the window update is timed. With a valid root both calls fall inside the span.
  if (root.is_valid()) {
    root.update();
  }
  HTMLayoutUpdateWindow(call.window.GetHwnd());
  QueryPerformanceCounter(&end);
  // The span is in raw performance-counter ticks, not milliseconds. At a counter frequency of
  // 10,000,000 per second a shown 30,000 would be 3 ms, and an int would hold about 214 seconds.
  const auto span = static_cast<int>(end.QuadPart - start.QuadPart);
  ZmHtmMessageBox(crt::FormatW(u"call to HTMLayoutUpdateWindow. time span: %d", span).c_str(), MB_OK, 0, false,
                  nullptr);
  return kHandled;
}

// Runs whatever command stands in the page element with the given id, as if the page had sent it.
Outcome RunTypedCommand(Call& call, const char16_t* id, bool onlyText) {
  const json::value typed = call.window.GetValue(id);
  // With onlyText set, a value that is not a string ends the word here as handled, before a
  // command is built. Without it the value's get_string() result is used, whatever the value's
  // type.
  if (onlyText && !typed.is_string()) {
    return kHandled;
  }
  ZmHtm_Command command(typed.get_string(), nullptr, &call.window);
  // The window has the first say; Execute is the fallback for commands it does not take.
  if (!call.window.HandleHtmlCommand(command)) {
    command.Execute(call.window.GetHwnd());
  }
  return kHandled;
}

Outcome ShowRemoteContentTyped(Call& call) {
  std::u16string url = call.window.GetValue(u"remote_content_to_show").get_string();
  // An empty input falls back to a fixed local file, so the word shows its dialog without anything
  // typed.
  if (url.empty()) {
    url = u"c:\\test.htm";
  }
  ZmHtm_DlgRemoteContent dialog(url.c_str(), u"", true, kPlainFlags, -1);
  dialog.DoModalPage(kNagScreenPage);
  return kHandled;
}

Outcome ShowUrlOfElement2(Call&) {
  std::u16string url;
  // The address is written into url and then only displayed; this function opens nothing with it.
  BuildIpmRequestUrl(url, 2);
  ZmHtmMessageBox(url.c_str(), MB_OK, 0, false, nullptr);
  return kHandled;
}

Outcome PostTaskShowingMessage(bool toWorker) {
  // The text names the thread that posts, not the one that shows the box: for toWorker it reads
  // "data from GUI thread". The tasks capture it by copy because they may run after this function
  // has returned and its locals are gone.
  const std::u16string data = toWorker ? u"data from GUI thread" : u"data from WORKER thread";
  if (toWorker) {
    PostWorkerTask(
        [data] { ZmHtmMessageBox((u"I'm a worker thread with " + data).c_str(), MB_OK, 0, false, nullptr); });
  } else {
    PostGuiTask([data] { ZmHtmMessageBox((u"I'm in gui thread with " + data).c_str(), MB_OK, 0, false, nullptr); });
  }
  // Nothing is returned, so run_worker_task and run_gui_task also reach the frame's handler after
  // the task was posted.
  return std::nullopt;
}

// Null when the window has no such behavior or it is of another type; the callers test for that
// and still report their word as handled.
ZmBehav_RemoteAssistance* RemoteAssistance(Call& call) {
  return dynamic_cast<ZmBehav_RemoteAssistance*>(GetWindowBehavior(kRemoteAssistanceBehavior, call.window.GetHwnd()));
}

// The sites dialog on the library's current list, when the library gives one.
Outcome ShowRemoteControlSites(Call& call) {
  if (ZmBehav_RemoteAssistance* assistance = RemoteAssistance(call)) {
    // The entry is a function pointer that may be null. In that case the dialog is still shown,
    // with a null list.
    const ZraUpdateWksItemsTableForCurrentSession sites = assistance->Library().entries().updateWksItemsTable;
    // Receives the user's choice, which is then dropped: picking a site here starts no session.
    uint32_t chosen = kNoSiteSelected;
    assistance->ShowSitesDialog(&chosen, sites != nullptr ? sites() : nullptr);
  }
  return kHandled;
}

Outcome ShowRemoteControlProgress(Call& call) {
  if (ZmBehav_RemoteAssistance* assistance = RemoteAssistance(call)) {
    // The tick count serves as a changing number, so that dialogs opened at different times can be
    // told apart. The formatted string is a temporary that lives until the call returns.
    assistance->ShowProgressDialog(crt::FormatW(u"machine no. %lu)", GetTickCount()).c_str());
  }
  return kHandled;
}

Outcome InterruptRemoteAssistance(Call& call) {
  if (ZmBehav_RemoteAssistance* assistance = RemoteAssistance(call)) {
    assistance->AbortAndEndSession();
  }
  return kHandled;
}

Outcome AskConsent(Call&) {
  // The callback gets the address of this local, so the call must not return before the callback
  // is done with it. The path is a sample only, and the result of the question is not used.
  ZmConsentRequest request;
  request.requester = u"C:\\windows\\system32\\mmc.exe";
  CallOnSecureDesktop(&ConsentDialogCallback, &request, kOnSecureDesktop);
  return kHandled;
}

// Seven sample scans in turn. The scan's 16-byte id gives the scan's four identification words, its first word
// the toaster's owner; the answer ids are 1 and 2.
Outcome StartSampleSandboxScan(Call& call) {
  static std::atomic<int> next = 0;
  // The atomic counter keeps the turns distinct even when calls overlap. The first call gives scan
  // 0, which means id 1 and the path c:\aaa1.exe; the seventh gives scan 6, id 7 and c:\aaa7.exe;
  // the eighth starts again at id 1.
  const int scan = next++ % 7;
  std::array<BYTE, 16> id{};
  id[0] = static_cast<BYTE>(scan + 1);
  std::array<int32_t, 4> words{};
  // Copying the bytes avoids reading a byte array through an int pointer. On the little-endian
  // platform id byte 0 is the low byte of the first word, so scan 0 gives the words 1, 0, 0, 0,
  // and the first word equals the scan's number.
  std::memcpy(words.data(), id.data(), id.size());
  call.app.Notifications().OnAutoSandboxScanStarted(words[0], words[1], words[2], words[3], words[0], 1, 2,
                                                    crt::FormatW(u"c:\\aaa%d.exe", scan + 1).c_str(), 0);
  return kHandled;
}

// A counter cycling 0..7 names the scan (owner counter + 1, as the sample scans number theirs): an even count
// ends its scan, an odd one blocks its program.
Outcome ReportSampleScanProgress(Call& call) {
  static std::atomic<int> next = 0;
  const int counter = next++ % 8;
  // Counter 0 sends owner 1 with the value 1 and ends that scan; counter 3 sends owner 4 with the
  // value 3 and blocks its program. The owner has to match the first word StartSampleSandboxScan
  // passed, or the report meets no sample toaster.
  call.app.Notifications().OnAutoSandboxScanProgress(counter + 1, counter % 2 == 0 ? 1 : 3, counter);
  return kHandled;
}

// The detection notifications as the engine sends them, with sample texts.
Outcome AskBehaviorShieldQuestion(Call& call) {
  // The handler needs a place for the user's answer. It starts at 0 and is dropped afterwards,
  // here and in the next two functions, so no choice has an effect through this caller.
  int32_t answer = 0;
  call.app.Notifications().OnBehaviorShieldAlert(FALSE, u"big-brother.exe", u"watching", u"pictures", 0, 0, 0, &answer);
  return kHandled;
}

// The flag is the only difference between the two words that come here: test_snx_question passes 0
// and test_popup_autosnx passes 1.
Outcome AskAutoSandboxQuestion(Call& call, int32_t toasterFlag) {
  int32_t answer = 0;
  call.app.Notifications().OnAutoSandboxQuestion(u"c:\\sample.exe", u"", u"", 0, &answer, toasterFlag);
  return kHandled;
}

Outcome AskFileReputationOnDownload(Call& call) {
  int32_t answer = 0;
  call.app.Notifications().OnFileReputationOnDownload(0, 0, 0, 0, &answer);
  return kHandled;
}

// Modeless, so the verb returns at once; the exception block stays empty.
Outcome AskCertificate(Call& call) {
  TrayDialogRequest request;
  request.kind = kTrayDialogAlertOther;
  request.page = u"IDR_HTM_DIALOG_SSL_SECURITY_EXCEPTION";
  request.first = kCertificateExceptionAlert;
  SendToTray(call.app, kTrayAskCertificate, 0, reinterpret_cast<LPARAM>(&request));
  return kHandled;
}

Outcome ShowRemoteContentNag(Call& call) {
  ZmRemoteContentDialogParams request;
  // The field carries the name of a built-in page here, not a web address.
  request.url = kNagScreenPage;
  request.visible = 1;
  request.elementId = 86;
  SendToTray(call.app, kTrayShowRemoteContent, 0, reinterpret_cast<LPARAM>(&request));
  return kHandled;
}

// Needs no record: both numbers travel in the message's own parameters, the element in wParam and
// the kind in lParam, so nothing has to stay alive for the tray.
Outcome ShowRemoteToaster(Call& call, WPARAM element, LPARAM kind) {
  SendToTray(call.app, kTrayShowRemoteToaster, element, kind);
  return kHandled;
}

Outcome QueueInfoPopup(Call& call) {
  ZmPopupMessageParams request = Toaster(
      u"A long sample body that fills the popup's text area over several lines, so that the caption above "
      u"it keeps its fixed height while the body grows and wraps.",
      u"caption area - fixed height", 0);
  return Queue(call.app, request);
}

Outcome QueuePendingPopup(Call& call) {
  // With the remote template the text field holds an address instead of a text from the pool.
  ZmPopupMessageParams request = Toaster(u"https://ipm.zemro.com/api/?action=1&p_elm=59", u"", kNoPopupMessageType,
                                         u"IDR_HTM_TASKBAR_POPUP_REMOTE");
  request.deferrable = 1;
  request.lifeTimeSeconds = 5;
  request.eventHandler = &PendingHandler();
  request.SetFactory(GetPopupWithChildFrameFactory());
  return Queue(call.app, request);
}

// Here word is the id of the pool text, which need not equal the table's word: test_hardened_alert
// asks for hardened_mode_alert.
Outcome QueueNamedPopup(Call& call, const char16_t* word, const std::u16string& second, int32_t type,
                        std::initializer_list<std::pair<const char16_t*, const char16_t*>> named) {
  ZmPopupMessageParams request = Toaster(PoolText(call.app, word), second, type);
  request.flags = kAlertFlags;
  // The pairs are stored by name rather than position, so their order does not matter. A name
  // given twice would keep its last value.
  for (const auto& [name, value] : named) {
    request.namedTexts[name] = value;
  }
  return Queue(call.app, request);
}

Outcome QueueRemoteConnectionToaster(Call& call, bool slave) {
  const std::u16string pool =
      PoolText(call.app, slave ? u"toaster_remote_connection_slave" : u"toaster_remote_connection_master");
  // The slave text has places for a user and a computer, in that order. The master text is used as
  // it stands, without being run through the formatter.
  const std::u16string text = slave ? FormatCheckedW(pool, u"sample.user@example.com", u"OFFICE-PC") : pool;
  return Queue(call.app, Toaster(text, u"", kNoPopupMessageType, u"IDR_HTM_TASKBAR_POPUP_REMOTE_CONTROL"));
}

// One table entry. run is a plain function pointer, so a lambda used here cannot capture anything
// and has to take all it needs from its Call.
struct Word {
  std::u16string_view word;
  Handler run;
};

// The size must match the number of entries. Too small does not compile; too large leaves entries
// with an empty word and a null function, which an empty verb would match and call. The first
// match wins, so a word listed twice would never reach its second entry.
constexpr std::array<Word, 77> kWords = {{
    {u"demo_html_skinned", [](Call& c) { return RunPage(u"IDR_HTM_DIALOG_SKIN", kSkinnedFlags, &c.window); }},
    {u"test_virus_alert", [](Call&) { return RunPage(u"IDR_HTM_DIALOG_ALERT_VIR_FOUND", kSkinnedFlags, nullptr); }},
    {u"test_consent", AskConsent},
    {u"test_infoaskprog", [](Call& c) { return c.app.Notifications().OnUpdateResult(0), kHandled; }},
    {u"test_flash_not_installed",
     [](Call& c) { return SendToaster(c.app, Toaster(PoolText(c.app, u"flash_not_installed"), u"", 0)); }},
    {u"test_zrc_start", [](Call& c) { return Broadcast(c.app, AppEvent::kRemoteAssistance, 0xFFFF0000); }},
    {u"test_zrc_stop", [](Call& c) { return Broadcast(c.app, AppEvent::kRemoteAssistance, 1); }},
    {u"test_rc",
     [](Call& c) {
       // Passes the page itself as markup, with its style sheets taken from the resources, and 0
       // as the last argument. The word test_show_popup_question does the reverse: null for the
       // markup and 85 at the end.
       return RaiseShowDialogRequest(c.app.Notifications(), kSkinnedFlags,
                                     u"<html><head><style>@import url(res:constants.css);@import "
                                     u"url(res:dialog.css);@import url(res:parent_wnd.css);@import "
                                     u"url(res:std_buttons.css);</style></head><body>test</body></html>",
                                     0),
              kHandled;
     }},
    {u"test_infoaskvps", [](Call& c) { return c.app.Notifications().OnUpdateResult(2), kHandled; }},
    {u"test_infovpsupdated", [](Call& c) { return c.app.Notifications().OnUpdateResult(3), kHandled; }},
    {u"test_infoprogupdated", [](Call& c) { return c.app.Notifications().OnUpdateResult(4), kHandled; }},
    {u"test_infonewupdated", [](Call& c) { return c.app.Notifications().OnUpdateResult(5), kHandled; }},
    {u"test_infoupdateerror", [](Call& c) { return c.app.Notifications().OnUpdateResult(6), kHandled; }},
    {u"test_infofooldvps", [](Call& c) { return c.app.Notifications().OnUpdateResult(8), kHandled; }},
    {u"test_remote_control_sites", ShowRemoteControlSites},
    {u"test_messagebox_short", [](Call&) { return ShowMessage(u"the title \t some short text, yes.", 65, 0); }},
    {u"test_messagebox_long",
     [](Call&) {
       return ShowMessage(
           u"the title \t A long message.\nIt has several lines of sample text.\nThe third line "
           u"asks a question.\nShall the box count down?",
           35, 2);
     }},
    {u"test_fw_network_detected",
     [](Call& c) { return RaiseNetworkDetected(c.app.Notifications(), u"Sample network"), kHandled; }},
    {u"test_fw_profile_change",
     [](Call& c) { return RaiseFirewallProfileChanged(c.app.Notifications(), 3), kHandled; }},
    {u"test_fw_rule_applied",
     [](Call& c) {
       return RaiseFirewallRuleApplied(c.app.Notifications(), u"{79b58fbf-a58e-4ea3-85be-3a86eb7c63bd}", 1), kHandled;
     }},
    {u"test_infomessage", [](Call&) { return kHandled; }},
    {u"exit_process",
     [](Call&) -> Outcome {
       // This only posts the quit message. The function therefore returns normally, and by
       // answering nothing lets the frame's handler have the word as well.
       AfxPostQuitMessage(0);
       return std::nullopt;
     }},
    {u"test_rootkit_found", [](Call& call) { return RunAlert(call.app, 1, u"IDR_HTM_DIALOG_ALERT_RK_FOUND"); }},
    {u"run_worker_task", [](Call&) { return PostTaskShowingMessage(true); }},
    {u"run_gui_task", [](Call&) { return PostTaskShowingMessage(false); }},
    {u"test_suspfile_found", [](Call& call) { return RunAlert(call.app, 1, u"IDR_HTM_DIALOG_ALERT_SUSP_FOUND"); }},
    {u"test_behavior_question", AskBehaviorShieldQuestion},
    {u"test_snx_question", [](Call& c) { return AskAutoSandboxQuestion(c, 0); }},
    {u"test_suspicious", [](Call& call) { return RunAlert(call.app, 3, u"IDR_HTM_DIALOG_ALERT_THREAT_DETECTED"); }},
    {u"tunnelixtoasteraskforautoconnect",
     [](Call& c) { return VpnToaster(c, u"tunnelixtoasteraskforautoconnect", 61293, 8); }},
    {u"tunnelixtoasternotifyautoconnected",
     [](Call& c) { return VpnToaster(c, u"tunnelixtoasternotifyautoconnected", 61294, 2); }},
    {u"tunnelixtoasternotifyautoconnectfailed",
     [](Call& c) { return VpnToaster(c, u"tunnelixtoasternotifyautoconnectfailed", 61295, 5); }},
    {u"tunnelixtoasternotifyautodisconnected",
     [](Call& c) { return VpnToaster(c, u"tunnelixtoasternotifyautodisconnected", 61296, 8); }},
    {u"tunnelixtoasternotifyautoreconnecting",
     [](Call& c) { return VpnToaster(c, u"tunnelixtoasternotifyautoreconnecting", 61375, 8); }},
    {u"tunelixonlineerror", [](Call& c) -> Outcome { return c.app.Notifications().OnTunnelixError(0, 16) == 0; }},
    {u"skipfastresultstoaster", [](Call& c) { return c.app.Notifications().OnSkipfastResult(0, 0), kHandled; }},
    {u"skipfastrebootmessage", [](Call& c) { return c.app.Notifications().OnSkipfastResult(3, 0), kHandled; }},
    {u"skipfast_error_toaster", [](Call& c) { return c.app.Notifications().OnSkipfastResult(0, 3), kHandled; }},
    {u"test_fw_alert",
     [](Call& c) {
       ZfwDlg_Question question(c.app, nullptr, nullptr);
       question.DoModalPage(kFirewallQuestionPage);
       return kHandled;
     }},
    {u"test_filerep_dialog", AskFileReputationOnDownload},
    {u"test_ssl_security_exception", AskCertificate},
    {u"test_virus", [](Call& call) { return RunAlert(call.app, 0, u"IDR_HTM_DIALOG_ALERT_VIR_FOUND"); }},
    {u"test_popup_info", QueueInfoPopup},
    {u"test_popup_pending", QueuePendingPopup},
    {u"test_popup_behavior_sh",
     [](Call& c) {
       // The three values fill the pool text by position: the program, what it does, and the
       // target.
       return SendToaster(c.app, Toaster(FormatCheckedW(PoolText(c.app, u"popup_behavior_sh"), u"big-brother.exe",
                                                        u"watching", u"my friends pictures folder"),
                                         htmlui::LanguageString(4035), 5));
     }},
    {u"test_popup_progress",
     [](Call& c) {
       // "0%" goes in as a value and not as part of the pattern, so its percent sign is not read
       // as a format.
       return SendToaster(
           c.app,
           Toaster(FormatCheckedW(PoolText(c.app, u"popup_scan_progress"), u"Quick scan", u"running", u"0%"), u"", 4));
     }},
    {u"test_custom_logo", [](Call& c) { return c.window.RefreshCustomLogo(), kHandled; }},
    {u"test_download_file",
     [](Call& c) {
       // Builds a command of its own and executes it at once, without offering it to the window's
       // HandleHtmlCommand first as RunTypedCommand does.
       ZmHtm_Command(u"app:open_ipm_url:59", nullptr, &c.window).Execute(c.window.GetHwnd());
       return kHandled;
     }},
    {u"test_dialog_with_remote_content", ShowRemoteContentTyped},
    {u"test_zrc_progress", ShowRemoteControlProgress},
    {u"test_interrupt_zrc", InterruptRemoteAssistance},
    {u"test_popup_alert", [](Call& c) { return Queue(c.app, VirusAlert(c.app, u"c:\\sample\\eicar.com")); }},
    {u"test_popup_alert1", [](Call& c) { return Queue(c.app, VirusAlert(c.app, u"c:\\sample\\other.exe")); }},
    {u"test_popup_virus_pup_detections",
     [](Call& c) {
       return QueueNamedPopup(c, u"popup_virus_pup_detections", u"", 3,
                              {{u"file", u"C:\\Windows\\system32\\notepad1.exe"}});
     }},
    {u"test_popup_reboot_reminder",
     [](Call&) {
       ZmDlg_RebootReminder reminder;
       reminder.DoModal();
       return kHandled;
     }},
    {u"test_toaster_remote_connection_slave", [](Call& c) { return QueueRemoteConnectionToaster(c, true); }},
    {u"test_toaster_remote_connection_master", [](Call& c) { return QueueRemoteConnectionToaster(c, false); }},
    {u"dialog_control_remote_computer_type1",
     [](Call&) { return ShowRemoteComputerDialog(0, 0, u"Starting a remote control"); }},
    {u"dialog_control_remote_computer_type2",
     [](Call&) { return ShowRemoteComputerDialog(0, 1, u"Connection was denied"); }},
    {u"dialog_control_remote_computer_type3",
     [](Call&) { return ShowRemoteComputerDialog(1, 1, u"It is not possible to connect to selected workstation"); }},
    {u"dialog_control_remote_computer_type4",
     [](Call&) { return ShowRemoteComputerDialog(1, 1, u"Connection timed out"); }},
    {u"test_hardened_domainrep_alert",
     [](Call& c) {
       return QueueNamedPopup(c, u"hardened_domainrep_alert", u"domainrep detection", 5,
                              {{u"program", u"c:\\sample\\browser.exe"}, {u"source", u"http://malware.example"}});
     }},
    {u"test_hardened_alert",
     [](Call& c) {
       return QueueNamedPopup(c, u"hardened_mode_alert", u"", 5, {{u"file", u"c:\\sample\\unknown.exe"}});
     }},
    {u"test_popup_snx_infopopup", [](Call& c) { return c.app.Notifications().OnSandboxInfo(1), kHandled; }},
    {u"test_popup_autosnx", [](Call& c) { return AskAutoSandboxQuestion(c, 1); }},
    {u"test_popup_autosnx_scan", StartSampleSandboxScan},
    {u"test_popup_autosnx_scan_complete", ReportSampleScanProgress},
    {u"MeasureDrawSpeed", MeasureDrawSpeed},
    {u"test_geturlparam", ShowUrlOfElement2},
    {u"run_zmcommand", [](Call& c) { return RunTypedCommand(c, u"test_zmcommand", false); }},
    {u"test_suppleid_html_dlg",
     [](Call&) {
       return RunPage(
           u"IDR_HTM_DIALOG_FW_PACKET_RULES", kSkinnedFlags, nullptr,
           {{u"guid", u"****TEST GUID****"}, {u"fullPath", u"****TEST PATH****"}, {u"appName", u"****APP NAME****"}});
     }},
    {u"test_remote_content_nag", ShowRemoteContentNag},
    {u"test_show_popup_question",
     [](Call& c) { return RaiseShowDialogRequest(c.app.Notifications(), 0, nullptr, 85), kHandled; }},
    {u"test_vps_updated_remote_popup", [](Call& c) { return ShowRemoteToaster(c, 80, 3); }},
    {u"test_dummy_chromium_toaster", [](Call& c) { return ShowRemoteToaster(c, 10000, 20); }},
    {u"test_support_dialog",
     [](Call&) { return RunPage(u"IDR_HTM_DIALOG_SUPPORT_CONFIRMATION", kPlainFlags, nullptr); }},
    {u"zm_command_test_button", [](Call& c) { return RunTypedCommand(c, u"zm_command_test_input", true); }},
}};

}  // namespace

// The app is looked up once, here. If there is none at this moment, the pointer stays null for the
// object's life and Run turns down every word. The window is held by reference and must outlive
// this object.
DeveloperVerbs::DeveloperVerbs(Zm5_MainWnd& window) : window_(window), app_(RunningApp()) {}

std::optional<bool> DeveloperVerbs::Run(const std::u16string& verb, ZmHtm_Command& command) {
  // The null test has to come first, because IsDeveloperMode dereferences app_. A failed condition
  // gives the same answer as an unknown word, so the caller cannot tell the two apart.
  if (app_ == nullptr || !ComesFromOwnPage(command) || !IsDeveloperMode()) {
    return std::nullopt;
  }
  for (const Word& word : kWords) {
    // The comparison is exact, case included: "MeasureDrawSpeed" matches, "measuredrawspeed" does
    // not.
    if (verb == word.word) {
      Call call{window_, *app_, command};
      return word.run(call);
    }
  }
  return std::nullopt;
}

// Read for every word, so setting it takes effect without a restart.
bool DeveloperVerbs::IsDeveloperMode() const {
  int32_t developer = 0;
  ZmAppServices& services = *app_;
  // LoadUiValue reports success with 0. A value that cannot be read counts as switched off, and
  // any value other than 0 counts as switched on.
  if (services.LoadUiValue(u"developer", &developer, sizeof developer) != 0) {
    return false;
  }
  return developer != 0;
}

// The program's own documents are the window's page, loaded from the resources as text (no address, or a "res:"
// one), and the pages of its "contents" frame, which the window fills only with "res:" pages. Any other frame may
// show remote content, so an element inside one does not count, whatever address the frame's page came from.
bool DeveloperVerbs::ComesFromOwnPage(const ZmHtm_Command& command) {
  const htmlayout::dom::element source(command.SourceElement());
  // A command without a source element did not come from a document; those the program posts
  // itself are accepted here.
  if (!source.is_valid()) {
    return true;
  }
  const std::u16string document = DocumentUrlOf(source);
  if (!document.empty() && !document.starts_with(u"res:")) {
    return false;
  }
  // Climbs through all ancestors, because one foreign frame at any depth is enough to refuse. An
  // element inside the frame "contents" passes; one in a frame "news" nested in "contents" does
  // not. A frame without an id counts as foreign.
  for (htmlayout::dom::element up = source.parent(); up.is_valid(); up = up.parent()) {
    const char* tag = up.get_element_type();
    const char16_t* id = up.get_attribute("id");
    // Both pointers may be null, and a string view must not be built from null, so each is tested
    // before it is compared.
    if (tag != nullptr && std::string_view(tag) == "frame" &&
        (id == nullptr || std::u16string_view(id) != u"contents")) {
      return false;
    }
  }
  return true;
}
