/*
 * Runs the remote-assistance page: it loads the session library, reads the two ticket fields,
 * opens the request and provide dialogs and starts or aborts sessions. Attaching the page
 * initialises the library once, and commands and keys then lead to the dialogs. StartRequest and
 * StartProvide reset the log, set the state and call the library. The state drives the page's
 * buttons through UpdateButtons. The status log, the ticket and the dialog windows are shared
 * under one lock, so reports can be added while a dialog reads them.
 */
#include "tools/remoteassistance/ZmBehav_RemoteAssistance.h"

#include <array>
#include <string>

#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/elements/IsEditableElement.h"
#include "htmlui/resources/UiResourceModules.h"
#include "modules/Modules.h"
#include "suite/common/SuiteFolders.h"
#include "suite/rpch/ZmvxRpch.h"
#include "suite/settings/Settings.h"
#include "tools/remoteassistance/DialogProvide.h"
#include "tools/remoteassistance/DialogRequest.h"
#include "tools/remoteassistance/RemoteAssistanceHost.h"
#include "tools/remoteassistance/VncSHtmlSubclasser.h"
#include "tools/remoteassistance/ZmDlg_ZrcConnectionStatus.h"
#include "utilities/TextHelpers.h"
#include "win32/Clipboard.h"
#include "win32/GlobalMemory.h"
#include "win32/HotKeys.h"
#include "win32/Recorders.h"
#include "win32/Window.h"

using htmlayout::dom::element;

namespace {

constexpr UINT kLibraryMissingText = 364;
constexpr UINT kIncompleteTicketText = 530;
constexpr char16_t kLibraryName[] = u"kdwZra.dll";
constexpr DWORD kCommonStore = 2;
constexpr DWORD kLogPathCapacity = 260;
constexpr DWORD kServerAddressCapacity = 4000;
// The pairing service under the maker's domain.
constexpr char16_t kDefaultZrcServer[] = u"https://zrc.zemro.com";
constexpr DWORD kZrcSettingsChanged = 0x40027;

constexpr char16_t kBody[] = u"ra_body";
constexpr char16_t kRequestButton[] = u"ra_request";
constexpr char16_t kProvideButton[] = u"ra_provide";
constexpr char16_t kFirstTicketField[] = u"zra_ticket_1";
constexpr char16_t kSecondTicketField[] = u"zra_ticket_2";
constexpr size_t kTicketPartLength = 4;
// Two parts of four characters and the dash between them: nine in all.
constexpr size_t kTicketLength = 2 * kTicketPartLength + 1;
constexpr char16_t kRequestPage[] = u"IDR_HTM_DIALOG_REMOTE_ASSISTANCE_REQUEST";
constexpr char16_t kProvidePage[] = u"IDR_HTM_DIALOG_REMOTE_ASSISTANCE_PROVIDE";

constexpr UINT kBackspaceKey = 8;
constexpr UINT kEnterKey = 13;
constexpr UINT kPasteKey = 86;

std::u16string LibraryPath() { return std::u16string(GetProgramModulePath()) + u"\\" + kLibraryName; }

// A missing field reads as empty text, which then counts as an incomplete ticket part.
std::u16string ValueOf(const element& field) {
  return field.is_valid() ? field.get_value().get_string() : std::u16string();
}

bool IsTicketPart(const std::u16string& text) { return text.size() == kTicketPartLength; }

void Focus(element field) {
  if (field.is_valid()) {
    field.set_state(STATE_FOCUS);
  }
}

}  // namespace

// One set of codes for the whole process, made on the first call. The behaviour's constructor has
// the library fill it, and the viewer's frame reads it when a command button is pressed.
ViewerCommandCodes& RemoteAssistanceCommandCodes() {
  static ViewerCommandCodes codes;
  return codes;
}

int32_t RunSystemComponentCallback(int32_t component) {
  // The caller gets only 0 or -1; the exact failure value is not passed on.
  return ZmvxRpcRunSystemComponent(1, static_cast<DWORD>(component), 0) == 0 ? 0 : -1;
}

// Adds a separator only where the folder lacks one: "C:\Logs" and "a.log" give "C:\Logs\a.log",
// and "C:\Logs\" gives the same. Without a folder the setting stands alone.
std::string RemoteAssistanceLogPath(const std::u16string& folder, const std::u16string& setting) {
  if (folder.empty()) {
    return ToUtf8(setting);
  }
  if (folder.ends_with(u'\\') || folder.ends_with(u'/')) {
    return ToUtf8(folder + setting);
  }
  return ToUtf8(folder + u"\\" + setting);
}

// On failure the caller's text is left as it was. Once the clipboard is open, every path closes it
// again. The data handle belongs to the clipboard, so it is unlocked but not freed.
bool ReadClipboardText(std::u16string& text, HELEMENT element) {
  if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(GetElementRootHwndOf(element))) {
    return false;
  }
  bool read = false;
  if (const HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const auto* bytes = static_cast<const char*>(GlobalLock(data))) {
      text = FromUtf8(bytes, -1);
      GlobalUnlock(data);
      read = true;
    }
  }
  CloseClipboard();
  return read;
}

ZmBehav_RemoteAssistance::ZmBehav_RemoteAssistance(ZmAppContext& context, RemoteAssistanceHost& host)
    : ZmBehav(kRemoteAssistanceBehavior, HANDLE_KEY | HANDLE_TIMER | HANDLE_BEHAVIOR_EVENT),
      context_(context),
      host_(host),
      library_(LibraryPath()) {
  // An entry can be null, so it is tested before the call. Without the command codes the shared
  // set keeps its initial values.
  const ZraLibrary::Entries& entries = library_.entries();
  if (entries.getCmdCodes != nullptr) {
    ViewerCommandCodes& codes = RemoteAssistanceCommandCodes();
    entries.getCmdCodes(&codes.fullScreen, &codes.fileTransfer, &codes.ctrlAltDel);
  }
  if (entries.registerExternalSrv != nullptr) {
    entries.registerExternalSrv(&RunSystemComponentCallback);
  }
}

ZmBehav_RemoteAssistance::~ZmBehav_RemoteAssistance() = default;

void ZmBehav_RemoteAssistance::InitZraLibrary() {
  // The page can attach many times, but the set-up below runs once. Without the library the flag
  // stays false.
  if (libraryInitialised_ || !library_.IsLoaded()) {
    return;
  }
  const ZraLibrary::Entries& entries = library_.entries();
  std::array<char16_t, kLogPathCapacity> setting{};
  if (IZemroCore* core = context_.Core()) {
    core->GetPropertyString(settings_keys::kRemoteAssistanceLogFilePath, setting.data(), kLogPathCapacity);
  }
  // Ensures an end to the text even if the setting filled the whole buffer. Without a core the
  // setting stays empty.
  setting.back() = u'\0';
  libraryLogPath_ = RemoteAssistanceLogPath(fsGetZemroLogPath(), setting.data());
  // The skin must exist before init, which receives it as the callbacks object. It has two base
  // classes, so the cast selects the one the library is given. The log path is a member, so its
  // characters outlive this call.
  viewerSkin_ = std::make_unique<VncSHtmlSubclasser>(host_);
  entries.init(1, static_cast<ZRASubClassCallbacks*>(viewerSkin_.get()), libraryLogPath_.c_str());
  if (entries.setZrcServer != nullptr) {
    std::array<char16_t, kServerAddressCapacity> address{};
    // A failed read and an empty setting both lead to the default address.
    if (kdw::settings::GetProperty(kCommonStore, u"Common", u"ZRCServerURL", kDefaultZrcServer, address.data(),
                                   kServerAddressCapacity) != 0 ||
        address[0] == u'\0') {
      std::u16string_view(kDefaultZrcServer).copy(address.data(), address.size() - 1);
    }
    entries.setZrcServer(address.data());
  }
  libraryInitialised_ = true;
}

void ZmBehav_RemoteAssistance::attached(HELEMENT element) {
  pageElement_ = element;
  attached_ = true;
  SubscribeToNotification(AppEvent::kRemoteAssistanceEnded, element);
  if (library_.IsLoaded()) {
    InitZraLibrary();
    UpdateButtons();
    return;
  }
  DisablePage();
}

// Without the library nothing here can work: the page says so once per opening.
void ZmBehav_RemoteAssistance::DisablePage() {
  element body = GetElementByIdInSameWindowOf(pageElement_, kBody);
  if (body.is_valid()) {
    body.set_attribute("disabled", u"");
    body.update();
  }
  // UpdateButtons disables both buttons in any state but idle, so another state is borrowed for
  // that one call and then put back. No session is started.
  state_ = kProviding;
  UpdateButtons();
  state_ = kIdle;
  host_.ShowMessage(crt::FormatW(htmlui::LanguageString(kLibraryMissingText).c_str(), kLibraryName), MB_ICONERROR,
                    context_.MainWindowHandle());
}

void ZmBehav_RemoteAssistance::detached(HELEMENT element) {
  // Cleared first, so that a session event arriving later finds no page and UpdateButtons returns
  // at once.
  pageElement_ = nullptr;
  attached_ = false;
  if (IsSubscribed()) {
    UnsubscribeFromNotification(element);
  }
  ZmBehav::detached(element);
}

BOOL ZmBehav_RemoteAssistance::handle_key(HELEMENT element, KEY_PARAMS& params) {
  const htmlayout::dom::element target(params.target);
  const char16_t* id = target.is_valid() ? target.get_attribute("id") : nullptr;
  // The ticket fields get the key first. If they do not use it up, the buttons are brought up to
  // date and Enter in an editable field acts like the provide button, but only while that button
  // is enabled.
  if (id != nullptr &&
      (std::u16string_view(id) == kFirstTicketField || std::u16string_view(id) == kSecondTicketField) &&
      HandleTicketKey(element, params)) {
    return TRUE;
  }
  UpdateButtons();
  if (params.key_code == kEnterKey && params.cmd == KEY_DOWN && target.is_valid() && IsEditableElement(target)) {
    const htmlayout::dom::element provide = GetElementByIdInSameWindowOf(params.target, kProvideButton);
    if (provide.is_valid() && provide.get_attribute("disabled") == nullptr) {
      ShowProvideDialog(params.target);
      return TRUE;
    }
  }
  return ZmBehav::handle_key(element, params);
}

// True when the key was dealt with here; typed characters are upper-cased in the event itself.
bool ZmBehav_RemoteAssistance::HandleTicketKey(HELEMENT, KEY_PARAMS& params) {
  const htmlayout::dom::element target(params.target);
  const std::u16string_view id = target.get_attribute("id");
  // If the clipboard holds no whole ticket, the key goes on and the field pastes by itself.
  if (params.key_code == kPasteKey && (params.alt_state & CONTROL_KEY_PRESSED) != 0 && PasteTicket(params.target)) {
    return true;
  }
  // Caught on the way down to the field, so the changed code is what the field receives: "g", 103,
  // becomes 71, "G". Letters and digits pass, and other characters are swallowed by returning
  // true. Backspace in an empty second field moves the focus back to the first.
  if (params.cmd == (KEY_CHAR | SINKING)) {
    const UINT character = params.key_code;
    if (character == kBackspaceKey) {
      if (id == kSecondTicketField && ValueOf(target).empty()) {
        Focus(GetElementByIdInSameWindowOf(params.target, kFirstTicketField));
      }
    } else if (character >= u'a' && character <= u'z') {
      params.key_code = character - u'a' + u'A';
    } else if (!(character >= u'A' && character <= u'Z') && !(character >= u'0' && character <= u'9')) {
      return true;
    }
  }
  // By the time the key is marked as handled, the field's value includes the new character. The
  // fourth one in the first field moves the focus to the second.
  if ((params.cmd & HANDLED) != 0 && id == kFirstTicketField && IsTicketPart(ValueOf(target))) {
    Focus(GetElementByIdInSameWindowOf(params.target, kSecondTicketField));
  }
  return false;
}

// A whole ticket on the clipboard fills both fields as it is; any other text is an ordinary paste.
bool ZmBehav_RemoteAssistance::PasteTicket(HELEMENT field) {
  std::u16string text;
  // The length is tested before the dash, so the index is within the text. "AB12-CD34" has nine
  // characters with the dash at index 4 and splits into "AB12" and "CD34".
  if (!ReadClipboardText(text, field) || text.size() != kTicketLength || text[kTicketPartLength] != u'-') {
    return false;
  }
  htmlayout::dom::element first = GetElementByIdInSameWindowOf(field, kFirstTicketField);
  htmlayout::dom::element second = GetElementByIdInSameWindowOf(field, kSecondTicketField);
  if (first.is_valid()) {
    first.set_value(json::value(text.substr(0, kTicketPartLength)));
  }
  if (second.is_valid()) {
    second.set_value(json::value(text.substr(kTicketPartLength + 1)));
  }
  // Needed here because handle_key returns before its own update when the paste was taken.
  UpdateButtons();
  return true;
}

bool ZmBehav_RemoteAssistance::OnHtmCommand(ZmHtm_Command& command) {
  OnConnectionAnswer(command);
  // The command is only looked at; false lets it go on to other handlers.
  return false;
}

// True means the name is known, not that something happened: start_session without the library
// still returns true.
bool ZmBehav_RemoteAssistance::OnCommand(std::u16string_view name, HELEMENT element, HELEMENT) {
  if (name == u"ra_cancel") {
    AbortAndEndSession();
  } else if (name == kRequestButton) {
    ShowRequestDialog();
  } else if (name == kProvideButton) {
    ShowProvideDialog(element);
  } else if (name == u"start_session") {
    if (library_.IsLoaded()) {
      library_.entries().startZrcSession(static_cast<ZRCWksNotifier*>(this), 1, 1);
    }
  } else if (name == u"zrc_settings") {
    const INT_PTR result = host_.RunZrcSettingsDialog();
    // Sent however the dialog ended; the core is signalled only after OK.
    context_.BroadcastNotification(AppEvent::kProtectionChanged, 0);
    IZemroCore* core = context_.Core();
    if (result == IDOK && core != nullptr) {
      core->SignalEvent(kZrcSettingsChanged, 1);
    }
  } else {
    return false;
  }
  return true;
}

// The session is already over when this arrives, so it does the same clean-up as
// AbortAndEndSession but does not call the library's abort.
void ZmBehav_RemoteAssistance::OnChannelNotify(HELEMENT, AppEvent event) {
  if (event != AppEvent::kRemoteAssistanceEnded) {
    return;
  }
  UnregisterEndSessionHotKey();
  state_ = kIdle;
  UpdateButtons();
  EndRemoteControl();
}

void ZmBehav_RemoteAssistance::AbortAndEndSession() {
  if (const ZraAbortCurrentSession abort = library_.entries().abortCurrentSession) {
    // The library must be initialised before the abort call. The clean-up after this block runs
    // even when there is no abort entry.
    InitZraLibrary();
    abort();
  }
  UnregisterEndSessionHotKey();
  state_ = kIdle;
  UpdateButtons();
  EndRemoteControl();
}

void ZmBehav_RemoteAssistance::UnregisterEndSessionHotKey() {
  if (const HWND tray = host_.TrayWindow()) {
    UnregisterHotKey(tray, kRaEndSessionHotKey);
  }
}

// Outside idle both buttons are disabled. In idle, request is enabled and provide needs exactly
// four characters in both ticket fields: "AB12" with "CD3" leaves it disabled. Without a page or
// with either button missing, nothing changes.
void ZmBehav_RemoteAssistance::UpdateButtons() {
  if (!attached_ || pageElement_ == nullptr) {
    return;
  }
  element request = GetElementByIdInSameWindowOf(pageElement_, kRequestButton);
  element provide = GetElementByIdInSameWindowOf(pageElement_, kProvideButton);
  if (!request.is_valid() || !provide.is_valid()) {
    return;
  }
  if (state_ != kIdle) {
    request.set_attribute("disabled", u"");
    provide.set_attribute("disabled", u"");
  } else {
    request.remove_attribute("disabled");
    if (IsTicketPart(ValueOf(GetElementByIdInSameWindowOf(pageElement_, kFirstTicketField))) &&
        IsTicketPart(ValueOf(GetElementByIdInSameWindowOf(pageElement_, kSecondTicketField)))) {
      provide.remove_attribute("disabled");
    } else {
      provide.set_attribute("disabled", u"");
    }
  }
  request.update();
  provide.update();
}

// A failed read or a value of 0 leaves the earlier speed in place.
void ZmBehav_RemoteAssistance::ReadSpeed() {
  int32_t speed = 0;
  IZemroCore* core = context_.Core();
  if (core != nullptr && core->GetPropertyInt(settings_keys::kRemoteAssistanceSpeed, &speed) == 0 && speed != 0) {
    speed_ = speed;
  }
}

void ZmBehav_RemoteAssistance::ShowRequestDialog() {
  ReadSpeed();
  DialogRequest dialog(*this);
  // Returns when the dialog is over, so the local object lives as long as its window. Afterwards
  // the recorded window is cleared, so no later status is posted to it.
  dialog.DoModalPage(kRequestPage);
  UpdateButtons();
  SetOpenRequestDialog(nullptr);
}

bool ZmBehav_RemoteAssistance::StartRequest() {
  ResetSession();
  // Set before the library call, so a report that arrives during the call already finds the
  // session requesting. A missing entry or a nonzero result puts it back to idle.
  state_ = kRequesting;
  const ZraRequestRemoteAssistance request = library_.entries().requestRemoteAssistance;
  if (request == nullptr || request(static_cast<ZRAWksNotifier*>(this), 1, speed_, 0) != 0) {
    state_ = kIdle;
    return false;
  }
  return true;
}

void ZmBehav_RemoteAssistance::ShowProvideDialog(HELEMENT element) {
  DialogProvide dialog(*this);
  dialog.ticketPart1 = ValueOf(GetElementByIdInSameWindowOf(element, kFirstTicketField));
  dialog.ticketPart2 = ValueOf(GetElementByIdInSameWindowOf(element, kSecondTicketField));
  // Checked again here, since the dialog gets its ticket from the fields as they are now. An
  // incomplete ticket brings a message and no dialog.
  if (IsTicketPart(dialog.ticketPart1) && IsTicketPart(dialog.ticketPart2)) {
    ReadSpeed();
    dialog.DoModalPage(kProvidePage);
    UpdateButtons();
  } else {
    host_.ShowMessage(htmlui::LanguageString(kIncompleteTicketText), MB_ICONERROR, nullptr);
  }
  SetOpenProvideDialog(nullptr);
}

bool ZmBehav_RemoteAssistance::StartProvide(const std::u16string& ticket) {
  ResetSession();
  state_ = kProviding;
  std::string utf8 = ToUtf8(ticket);
  {
    // The lock covers only the copy into the member. Holding it during the library call would
    // block a callback on another thread that needs the log or the ticket.
    const crt::MutexLock lock(lock_);
    ticket_ = utf8;
  }
  const ZraProvideRemoteAssistance provide = library_.entries().provideRemoteAssistance;
  // An empty ticket fails before the library is called.
  if (provide == nullptr || ticket.empty() || provide(utf8.c_str(), static_cast<ZRAWksNotifier*>(this), 0) != 0) {
    state_ = kIdle;
    return false;
  }
  return true;
}

void ZmBehav_RemoteAssistance::ResetSession() {
  state_ = kIdle;
  // Done before the lock is taken, as the page needs no guarding; only the log is shared.
  UpdateButtons();
  const crt::MutexLock lock(lock_);
  statusLog_.clear();
}

void ZmBehav_RemoteAssistance::AppendStatus(const char16_t* text) {
  if (text == nullptr) {
    return;
  }
  const crt::MutexLock lock(lock_);
  statusLog_ += text;
  statusLog_ += u"<br/>";
  // Still under the lock, because PostToDialogs reads both window handles. Posting does not wait
  // for the dialogs, so a dialog that wants the log cannot block this call.
  PostToDialogs(kRaStatusChanged, 0);
}

// Takes no lock itself, so the caller must hold it. A null handle means that kind of dialog is not
// open.
void ZmBehav_RemoteAssistance::PostToDialogs(UINT message, WPARAM wParam) const {
  for (const HWND dialog : {requestDialog_, provideDialog_}) {
    if (dialog != nullptr) {
      PostMessageW(dialog, message, wParam, 0);
    }
  }
}

// Returns a copy made under the lock, so the caller can use it while new lines are added.
std::u16string ZmBehav_RemoteAssistance::StatusLog() const {
  const crt::MutexLock lock(lock_);
  return statusLog_;
}

std::string ZmBehav_RemoteAssistance::Ticket() const {
  const crt::MutexLock lock(lock_);
  return ticket_;
}

HWND ZmBehav_RemoteAssistance::OpenRequestDialog() const {
  const crt::MutexLock lock(lock_);
  return requestDialog_;
}

HWND ZmBehav_RemoteAssistance::OpenProvideDialog() const {
  const crt::MutexLock lock(lock_);
  return provideDialog_;
}

// Null records that no request dialog is open.
void ZmBehav_RemoteAssistance::SetOpenRequestDialog(HWND window) {
  const crt::MutexLock lock(lock_);
  requestDialog_ = window;
}

void ZmBehav_RemoteAssistance::SetOpenProvideDialog(HWND window) {
  const crt::MutexLock lock(lock_);
  provideDialog_ = window;
}

// Made when first asked for and then kept, so the workstation name counts at the moment of making;
// later calls return the same dialog.
ZmHtm_Dialog& ZmBehav_RemoteAssistance::GetControlDialog() {
  if (controlDialog_ == nullptr) {
    controlDialog_ = host_.MakeControlDialog(workstationName_);
  }
  return *controlDialog_;
}

void ZmBehav_RemoteAssistance::EndControlDialog() {
  ZmHtm_Dialog& dialog = GetControlDialog();
  // The dialog may exist without a window, even made just now by the call above, and then there is
  // nothing to end.
  if (dialog.GetSafeHwnd() != nullptr) {
    dialog.EndDialog(0);
  }
}
