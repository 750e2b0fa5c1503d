/*
 * Shows an HTML page as a modal or modeless dialog and ties its commands, keys, placement and
 * remembered states to the window. Opening stores the page name, OnInitDialog attaches the page,
 * and OnDocumentComplete places and titles the window once the root document is there. WindowProc
 * offers a message to HandleBeforeEngine, in frameless windows to the HTML engine, then to
 * HandleAfterEngine and last to CDialog. Commands reach HandleHtmlCommand, and the verbs that
 * close the dialog end in EndWith. The page name without its first eight characters forms the key
 * for saved placement and element states.
 */
#include "htmlui/dialogs/ZmHtm_Dialog.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "browser/interfaces/CefWindowParams.h"
#include "crt/Clock.h"
#include "crt/Format.h"
#include "gdi/Gdi.h"
#include "hlengine/ElementApi.h"
#include "hlengine/EventApi.h"
#include "hlengine/WindowApi.h"
#include "hlrender/Geometry.h"
#include "htmlui/ZmApp.h"
#include "htmlui/accessibility/HideAccessKeys.h"
#include "htmlui/accessibility/HtmlKeys.h"
#include "htmlui/accessibility/ScreenReader.h"
#include "htmlui/commands/HtmlCommandDispatch.h"
#include "htmlui/commands/ZmBehavCommandRecord.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/elements/BoundValues.h"
#include "htmlui/elements/FindFirstMatchingDeep.h"
#include "htmlui/elements/IsPointInElement.h"
#include "htmlui/elements/SuiteErrorText.h"
#include "htmlui/windows/CMMTimer.h"
#include "htmlui/windows/FitRectToWorkArea.h"
#include "htmlui/windows/FramelessBorderHitTest.h"
#include "settings/interfaces/ZmCfg_Item.h"
#include "suite/log/LogModule.h"
#include "utilities/SystemFacts.h"
#include "win32/Display.h"
#include "win32/Input.h"
#include "win32/MessageQueue.h"
#include "win32/Recorders.h"
#include "win32/VirtualKeys.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

constexpr size_t kPageNameOffset = 8;
constexpr DWORD kFailureLogLevel = 3;
// The states an element keeps per page: current, checked, expanded, collapsed.
constexpr UINT kRememberedStates = 0x660;
constexpr UINT kPlacementAfterToggle = ~0x2DU;
constexpr UINT kSizablePlacement = 0x3F;
constexpr UINT kFixedPlacement = 0x3C;
constexpr LONG kOptimalWidth = 795;
constexpr LONG kOptimalHeight = 560;
constexpr LONG kFrameAllowance = 2;
constexpr LONG kMaximizedOffset = -8;
constexpr int kListSearchDepth = 10;
constexpr UINT WM_ZM_CONTEXT_MENU = WM_APP + 2;
constexpr UINT WM_ZM_ENGINE_NOTIFICATION = WM_APP + 1;
// Posted to itself by a modeless dialog that ended inside its own message handling.
constexpr UINT WM_ZM_DESTROY_AFTER_HANDLING = WM_USER + 0x101;
constexpr UINT kSelectAllEnd = 0x7FFFFFFF;
constexpr std::u16string_view kScanResultsPage = u"IDR_HTM_DIALOG_SCAN_RESULTS";

// "IDR_HTM_DIALOG_SCAN_RESULTS" gives "DIALOG_SCAN_RESULTS". A name of eight characters or fewer
// gives an empty text, because the offset is held to the length and substr cannot throw.
std::u16string WithoutFirst8(std::u16string_view page) {
  return std::u16string(page.substr(std::min(kPageNameOffset, page.size())));
}

std::u16string AttributeText(const htmlayout::dom::element& element, const char* name) {
  const char16_t* value = element.is_valid() ? element.get_attribute(name) : nullptr;
  return value != nullptr ? std::u16string(value) : std::u16string();
}

bool HasAttribute(const htmlayout::dom::element& element, const char* name) {
  return element.is_valid() && element.get_attribute(name) != nullptr;
}

RECT WorkArea() {
  RECT area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

LONG Width(const RECT& rect) { return rect.right - rect.left; }
LONG Height(const RECT& rect) { return rect.bottom - rect.top; }

// Tests the element itself and up to nine ancestors, so a list further out is not noticed.
bool IsInsideList(htmlayout::dom::element element) {
  for (int level = 0; level < kListSearchDepth && element.is_valid(); ++level, element = element.parent()) {
    if (element.test(u".list")) {
      return true;
    }
  }
  return false;
}

using CommandOperation = void (ZmHtm_Dialog::*)(ZmHtm_Command&);

struct VerbEntry {
  std::u16string_view verb;
  CommandOperation operation;
};

// HandleHtmlCommand walks this table, so a new verb needs an entry here and a public member with
// the CommandOperation signature. Verbs are compared exactly, including case.
constexpr VerbEntry kVerbs[] = {
    {u"close", &ZmHtm_Dialog::OnCommandClose},
    {u"ok", &ZmHtm_Dialog::OnCommandOk},
    {u"cancel", &ZmHtm_Dialog::OnCommandCancel},
    {u"abort", &ZmHtm_Dialog::OnCommandAbort},
    {u"retry", &ZmHtm_Dialog::OnCommandRetry},
    {u"ignore", &ZmHtm_Dialog::OnCommandIgnore},
    {u"continue", &ZmHtm_Dialog::OnCommandContinue},
    {u"yes", &ZmHtm_Dialog::OnCommandYes},
    {u"no", &ZmHtm_Dialog::OnCommandNo},
    {u"expand_bottom", &ZmHtm_Dialog::OnCommandExpandBottom},
    {u"more_less", &ZmHtm_Dialog::OnCommandMoreLess},
    {u"minimize", &ZmHtm_Dialog::OnCommandMinimize},
    {u"maximize_restore", &ZmHtm_Dialog::OnCommandMaximizeRestore},
    {u"reload_page", &ZmHtm_Dialog::OnCommandReloadPage},
};

}  // namespace

// A value of 0 names no window and is accepted; otherwise the window must still exist, or the
// parameters that came with the message are not read.
bool IsBrowserReadyMessageCurrent(LPARAM lParam) { return lParam == 0 || ::IsWindow(reinterpret_cast<HWND>(lParam)); }

BEGIN_MESSAGE_MAP(ZmHtm_Dialog, CDialog)
ON_WM_KEYDOWN()
ON_WM_NCHITTEST()
ON_WM_SIZE()
ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

ZmHtm_Dialog::ZmHtm_Dialog(UINT windowFlags, CWnd* parent)
    : CDialog(htmlui::kHtmlDialogTemplate, parent), windowFlags_(windowFlags) {
  if (ZmApp* app = GetZmApp()) {
    app->screenReaderFlag = DetectScreenReader() != 0;
  }
  ClearFlagsForScreenReader();
  placementFlags = IsSizable() ? kSizablePlacement : kFixedPlacement;
}

// The window goes while the whole object still answers it, so its states and placement are saved.
ZmHtm_Dialog::~ZmHtm_Dialog() {
  if (m_hWnd != nullptr) {
    // DestroyWindow leads to PostNcDestroy, which would otherwise delete the object a second time
    // from inside its own destructor.
    deleteAfterDestroy = false;
    DestroyWindow();
  }
}

void ZmHtm_Dialog::ClearFlagsForScreenReader() {
  ZmApp* app = GetZmApp();
  if (app != nullptr && app->IsScreenReaderActive()) {
    windowFlags_ &= ~kDialogScreenReaderCleared;
  }
}

BOOL ZmHtm_Dialog::PreCreateWindow(CREATESTRUCTW& create) {
  create.dwExStyle &= ~WS_EX_CLIENTEDGE;
  create.style &= ~WS_BORDER;
  return CDialog::PreCreateWindow(create);
}

BOOL ZmHtm_Dialog::PreTranslateMessage(MSG* message) {
  // The page's own keys reach the engine instead of the dialog manager.
  if (IsFrameless() && (message->message == WM_KEYDOWN || message->message == WM_CHAR)) {
    return FALSE;
  }
  return CDialog::PreTranslateMessage(message);
}

void ZmHtm_Dialog::PostNcDestroy() {
  CDialog::PostNcDestroy();
  if (deleteAfterDestroy) {
    // Nothing may touch the object after this; PostNcDestroy is the last call MFC makes for a
    // destroyed window.
    delete this;
  }
}

INT_PTR ZmHtm_Dialog::RunModal() {
  modal_ = true;
  // Subclasses run their own page from DoModal, which would come back here.
  const INT_PTR result = CDialog::DoModal();
  modal_ = false;
  return result;
}

INT_PTR ZmHtm_Dialog::DoModalPage(std::u16string_view page) {
  pageName_ = page;
  return RunModal();
}

INT_PTR ZmHtm_Dialog::DoModalPageWithArgs(std::u16string_view page, const ParamMap& arguments) {
  // The arguments are stored with the page's name before the dialog runs, so they are in place
  // when the page loads.
  const std::u16string pageKey(page);
  for (const auto& [name, value] : arguments) {
    SetArg(name, value, &pageKey);
  }
  return DoModalPage(page);
}

INT_PTR ZmHtm_Dialog::DoModalPageWithParams(std::u16string_view page, bool gatherValues, LPCWSTR initParam1,
                                            LPCWSTR initParam2, std::u16string_view contextId) {
  gatherValuesOnOk = gatherValues;
  SetInitPageParams(initParam1 != nullptr ? initParam1 : u"", initParam2 != nullptr ? initParam2 : u"");
  SetContext(ContextType(), contextId);
  return DoModalPage(page);
}

INT_PTR ZmHtm_Dialog::DoModalHtml(const BYTE* html, size_t length) {
  SetHtmlText(std::string_view(reinterpret_cast<const char*>(html), length));
  // The text replaces a named page, and HasHtmlText keeps OnInitDialog from ending the dialog
  // because no page was found.
  pageName_.clear();
  return RunModal();
}

BOOL ZmHtm_Dialog::CreatePage(std::u16string_view page, UINT windowFlags) {
  windowFlags_ = windowFlags;
  // The new flags replace those the constructor had already adjusted, so the exclusions for a
  // screen reader are applied again.
  ClearFlagsForScreenReader();
  pageName_ = page;
  modal_ = false;
  // A dialog object shown again closes its new window as it closed the last one.
  destroyPosted_ = false;
  return Create(htmlui::kHtmlDialogTemplate, m_pParentWnd);
}

BOOL ZmHtm_Dialog::CreatePageWithArgs(std::u16string_view page, const ParamMap& arguments) {
  const std::u16string pageKey(page);
  for (const auto& [name, value] : arguments) {
    SetArg(name, value, &pageKey);
  }
  return CreatePage(page, windowFlags_);
}

BOOL ZmHtm_Dialog::OnInitDialog() {
  CDialog::OnInitDialog();
  if (IsSizable()) {
    ModifyStyle(0, WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
  } else {
    ModifyStyle(WS_THICKFRAME, WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
  }
  if ((windowFlags_ & kDialogLayered) != 0) {
    ModifyStyleEx(0, WS_EX_LAYERED);
  }
  // A modeless dialog stays open even when its page is missing, as does one that was given its
  // HTML as text.
  if (AttachHtml(pageName_, nullptr, !IsFrameless(), m_hWnd) == kHtmlResourceMissing && modal_ && !HasHtmlText()) {
    EndWithMissingPage();
  }
  return TRUE;
}

// A modal loop over a window that shows nothing would leave the user a frozen program: the caller learns of the
// failure at once, and the log names the page that is missing.
void ZmHtm_Dialog::EndWithMissingPage() {
  logDebugA(kFailureLogLevel, "Dialog not shown: its page %s is in no resource module",
            crt::Utf16ToUtf8(pageName_).c_str());
  EndDialog(kDialogPageMissing);
}

// The page lives in the child window when there is one and otherwise in the dialog itself, so
// calls that ask the engine about the page need this handle and not m_hWnd.
HWND ZmHtm_Dialog::GetHwnd() const {
  const ZmHtm_Wnd* child = GetChildWnd();
  return child != nullptr ? child->GetSafeHwnd() : m_hWnd;
}

LRESULT ZmHtm_Dialog::OnDocumentComplete(UINT uid) {
  const LRESULT answer = ZmHtm_Base::OnDocumentComplete(uid);
  const htmlayout::dom::element root = GetRootElement();
  // Documents in frames complete here too; only the root document places and titles the window, or
  // a frame that loads later would move it again.
  if (!root.is_valid() || root.get_element_uid() != uid) {
    return answer;
  }
  RestorePlacement(kStoredPlacement);
  ReleaseCapture();
  UpdateWindowRegion();
  NotifyWinEvent(EVENT_OBJECT_FOCUS, GetHwnd(), static_cast<LONG>(uid), CHILDID_SELF);
  if (ZmHtm_Wnd* child = GetChildWnd()) {
    RECT client{};
    GetClientRect(&client);
    child->SetWindowPos(nullptr, 0, 0, Width(client), Height(client),
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  }
  htmlayout::dom::element title = GetElementW(u"title");
  if (HasAttribute(title, "IDS")) {
    SetWindowText(title.text().c_str());
  } else if (GetWindowTextLength() == 0) {
    TitleUntitledWindow(title);
  }
  CMMTimer::GetInstance().Register(m_hWnd);
  return answer;
}

// The desktop shows a window without a text with no title at all: it takes the caption's text, else the opener's
// "title" argument, which the caption then shows too, else the name of the page it shows.
void ZmHtm_Dialog::TitleUntitledWindow(htmlayout::dom::element& caption) {
  std::u16string text = caption.is_valid() ? caption.text() : std::u16string();
  if (text.empty()) {
    text = GetArg(u"title", &pageName_).value_or(std::u16string());
    if (caption.is_valid() && !text.empty()) {
      caption.set_text(text.c_str(), text.size());
    }
  }
  SetWindowText((text.empty() ? WithoutFirst8(pageName_) : text).c_str());
}

DWORD ZmHtm_Dialog::OnContentLoaded(UINT uid) {
  const DWORD answer = ZmHtm_Base::OnContentLoaded(uid);
  const htmlayout::dom::element document = htmlayout::dom::element::element_by_uid(GetHwnd(), uid);
  if (document.is_valid() && !document.parent().is_valid()) {
    RestoreElementStates(document);
  }
  return answer;
}

LRESULT ZmHtm_Dialog::OnControlCreated(NMHL_CREATE_CONTROL& record) {
  ZmHtm_Base::OnControlCreated(record);
  return 0;
}

// An element with a REG name is saved under page and name, for instance
// "DIALOG_SCAN_RESULTS:details". Two elements with one name share a key, so the last one saved
// wins; an empty name is not saved at all.
void ZmHtm_Dialog::SaveElementStates(HELEMENT root) {
  ZmApp* app = GetZmApp();
  if (app == nullptr || root == nullptr) {
    return;
  }
  for (const htmlayout::dom::element& element : htmlui::SelectInSubtree(root, 1, u"[REG]")) {
    const std::u16string name = AttributeText(element, "REG");
    if (!name.empty()) {
      const DWORD states = element.get_state() & kRememberedStates;
      const std::u16string key = crt::FormatW(u"%s:%s", WithoutFirst8(pageName_).c_str(), name.c_str());
      app->SaveUiValue(key.c_str(), &states, sizeof(states));
    }
  }
}

void ZmHtm_Dialog::RestoreElementStates(HELEMENT root) {
  ZmApp* app = GetZmApp();
  if (app == nullptr || root == nullptr) {
    return;
  }
  for (htmlayout::dom::element element : htmlui::SelectInSubtree(root, 1, u"[REG]")) {
    const std::u16string name = AttributeText(element, "REG");
    const std::u16string key = crt::FormatW(u"%s:%s", WithoutFirst8(pageName_).c_str(), name.c_str());
    DWORD states = 0;
    // LoadUiValue answers 0 on success, so an element without a stored value keeps the state the
    // page gave it. Stored bits are set on top of that state, and the mask keeps out bits that are
    // not remembered.
    if (!name.empty() && app->LoadUiValue(key.c_str(), &states, sizeof(states)) == 0) {
      element.set_state(states & kRememberedStates, 0, true);
    }
  }
}

// A live element answers first. Once the window is gone the copy kept by GatherIdValues is used,
// which makes values readable after a modal call has returned if gatherValuesOnOk was set. An
// unknown id gives an undefined value.
json::value ZmHtm_Dialog::GetValue(std::u16string_view id) const {
  if (GetHwnd() != nullptr) {
    const htmlayout::dom::element element = GetElementW(id);
    if (element.is_valid()) {
      return element.get_value();
    }
  }
  const auto kept = values_.find(std::u16string(id));
  return kept != values_.end() ? kept->second : json::value();
}

void ZmHtm_Dialog::GatherIdValues() {
  for (const htmlayout::dom::element& element : htmlui::SelectInSubtree(GetRootElement(), 1, u"[id]")) {
    // Elements without a behavior are passed over, as plain markup has no control value to keep.
    // For a repeated id the last value found replaces the earlier one.
    if (element.get_style_attribute("behavior") == nullptr) {
      continue;
    }
    json::value value = element.get_value();
    if (!value.is_undefined()) {
      values_[AttributeText(element, "id")] = std::move(value);
    }
  }
}

void ZmHtm_Dialog::LoadPage() { AttachHtml(pageName_, nullptr, !IsFrameless(), m_hWnd); }

// The dialog takes ownership. A second adapter under the same key destroys the first, and pointers
// that FindPendingAdapter gave out for it become invalid.
void ZmHtm_Dialog::AddPendingAdapter(std::u16string key, std::unique_ptr<ZmCfg_Item> adapter) {
  pendingAdapters_[std::move(key)] = std::move(adapter);
}

ZmCfg_Item* ZmHtm_Dialog::FindPendingAdapter(const std::u16string& key) const {
  const auto kept = pendingAdapters_.find(key);
  return kept != pendingAdapters_.end() ? kept->second.get() : nullptr;
}

// The first element with an invalid_value attribute decides. Its message comes from the element
// that message_id names, else from its own error_message attribute; without either text the check
// passes. Otherwise the message is shown, the element gets the focus and false keeps the dialog
// open.
bool ZmHtm_Dialog::Validate(HELEMENT root) {
  htmlayout::dom::element invalid = FindFirstMatchingDeep(root, u"*[invalid_value]");
  if (!invalid.is_valid()) {
    return true;
  }
  const htmlayout::dom::element messageElement = GetElementW(AttributeText(invalid, "message_id"));
  std::u16string message =
      HasAttribute(invalid, "message_id") && messageElement.is_valid() ? messageElement.text() : std::u16string();
  if (message.empty()) {
    message = AttributeText(invalid, "error_message");
  }
  if (message.empty()) {
    return true;
  }
  ZmHtmMessageBox(message.c_str(), MB_OK, 0, false, m_hWnd);
  invalid.set_state(STATE_FOCUS, 0, true);
  return false;
}

DWORD ZmHtm_Dialog::SavePendingAdapters() {
  DWORD firstFailure = ERROR_SUCCESS;
  // The loop goes on after a failure, so one setting does not hold back the others: results of 0,
  // 5 and 32 mean three attempts and a return of 5. The adapters stay in the map, so a second OK
  // saves them again.
  for (auto& [key, adapter] : pendingAdapters_) {
    const DWORD saved = adapter->Save();
    if (firstFailure == ERROR_SUCCESS) {
      firstFailure = saved;
    }
  }
  return firstFailure;
}

// A setting that could not be stored keeps the dialog open with its edits, so the user learns of it and
// the application does not announce settings that were not saved.
void ZmHtm_Dialog::OnOK() {
  if (!Validate(GetRootElement())) {
    return;
  }
  if (const DWORD failure = SavePendingAdapters()) {
    ZmHtmMessageBox(htmlui::ErrorTextOf(failure).c_str(), MB_OK | MB_ICONERROR, 0, false, m_hWnd);
    return;
  }
  EndWith(IDOK);
}

void ZmHtm_Dialog::OnCancel() { EndWith(IDCANCEL); }

// EndDialog stops a modal loop, but a modeless window would only be hidden, so it has to be
// destroyed as well. That is posted, because the command or key being handled still uses the
// object, and destroyPosted_ keeps a second ending from posting again.
void ZmHtm_Dialog::EndWith(int code) {
  EndDialog(code);
  if (!modal_ && destroyOnClose && !destroyPosted_ && m_hWnd != nullptr) {
    destroyPosted_ = true;
    PostMessage(WM_ZM_DESTROY_AFTER_HANDLING);
  }
}

bool ZmHtm_Dialog::HandleHtmlCommand(ZmHtm_Command& command) {
  const std::u16string* verb = command.GetVerb();
  if (verb == nullptr) {
    return false;
  }
  lastVerb_ = *verb;
  for (const VerbEntry& entry : kVerbs) {
    if (entry.verb == *verb) {
      std::invoke(entry.operation, this, command);
      return true;
    }
  }
  return false;
}

void ZmHtm_Dialog::OnCommandClose(ZmHtm_Command&) { OnCancel(); }

void ZmHtm_Dialog::OnCommandOk(ZmHtm_Command&) {
  // The values must be read while the page still exists: OnOK may end the dialog, after which
  // GetValue depends on these copies.
  if (gatherValuesOnOk) {
    GatherIdValues();
  }
  if (saveBoundValuesOnOk) {
    const htmlayout::dom::element root = GetRootElement();
    SaveBoundValues(root, 1);
    ZmApp* app = GetZmApp();
    if (FindFirstMatchingDeep(root, u"*[RW]").is_valid() && app != nullptr) {
      app->OnSettingsSaved();
    }
  }
  OnOK();
}

void ZmHtm_Dialog::OnCommandCancel(ZmHtm_Command&) { OnCancel(); }
void ZmHtm_Dialog::OnCommandAbort(ZmHtm_Command&) { EndWith(IDABORT); }
void ZmHtm_Dialog::OnCommandRetry(ZmHtm_Command&) { EndWith(IDRETRY); }
void ZmHtm_Dialog::OnCommandIgnore(ZmHtm_Command&) { EndWith(IDIGNORE); }
void ZmHtm_Dialog::OnCommandYes(ZmHtm_Command&) { EndWith(IDYES); }
void ZmHtm_Dialog::OnCommandNo(ZmHtm_Command&) { EndWith(IDNO); }
void ZmHtm_Dialog::OnCommandContinue(ZmHtm_Command&) { EndWith(IDCONTINUE); }

void ZmHtm_Dialog::OnCommandExpandBottom(ZmHtm_Command& command) {
  htmlayout::dom::element expandable = GetElementW(u"expandable");
  if (!expandable.is_valid()) {
    return;
  }
  const auto toggle = [](htmlayout::dom::element element) {
    if (element.is_valid()) {
      element.get_state(STATE_CHECKED) ? element.set_state(0, STATE_CHECKED) : element.set_state(STATE_CHECKED);
    }
  };
  toggle(expandable);
  toggle(htmlayout::dom::element(command.SourceElement()));
  ReplaceAfterToggle();
}

void ZmHtm_Dialog::ReplaceAfterToggle() {
  // The layout is brought up to date first, since RestorePlacement may measure the page and would
  // otherwise fit the window to the old content.
  GetRootElement().update(true);
  HTMLayoutUpdateWindow(GetHwnd());
  RestorePlacement(placementFlags & kPlacementAfterToggle);
}

// "detailed" turns into "simple" and any other non-empty mode into "detailed"; the source element
// is marked collapsed or expanded to match. When the holder sits inside a frame, the window is not
// placed again.
void ZmHtm_Dialog::OnCommandMoreLess(ZmHtm_Command& command) {
  htmlayout::dom::element source(command.SourceElement());
  htmlayout::dom::element holder = source.is_valid() ? source.find_nearest_parent(u"*[view_mode]") : source;
  const std::u16string mode = AttributeText(holder, "view_mode");
  if (mode.empty()) {
    return;
  }
  const bool detailed = mode == u"detailed";
  holder.set_attribute("view_mode", detailed ? u"simple" : u"detailed");
  source.set_state(detailed ? STATE_COLLAPSED : STATE_EXPANDED, detailed ? STATE_EXPANDED : STATE_COLLAPSED);
  if (!holder.find_nearest_parent(u"frame").is_valid()) {
    ReplaceAfterToggle();
  }
}

void ZmHtm_Dialog::OnCommandMaximizeRestore(ZmHtm_Command&) { ToggleMaximized(); }

void ZmHtm_Dialog::ToggleMaximized() {
  if (IsZoomed()) {
    ShowWindow(SW_RESTORE);
    SetFocus();
    ShowMaximizeState(false);
  } else {
    ShowWindow(SW_MAXIMIZE);
    ShowMaximizeState(true);
  }
}

// The page's button, not the window, tells which way a double click on the caption goes.
void ZmHtm_Dialog::MaximizeAsTheButtonShows() {
  const bool maximize = AttributeText(GetElementW(u"maximize_restore"), "image") == u"maximize";
  ShowWindow(maximize ? SW_MAXIMIZE : SW_RESTORE);
  ShowMaximizeState(maximize);
}

// The image names what the next click does, so a maximised window shows "restore".
// MaximizeAsTheButtonShows reads the same attribute back, so the two must agree on the words.
void ZmHtm_Dialog::ShowMaximizeState(bool maximized) {
  htmlayout::dom::element button = GetElementW(u"maximize_restore");
  if (button.is_valid()) {
    button.set_attribute("image", maximized ? u"restore" : u"maximize");
  }
}

void ZmHtm_Dialog::OnCommandMinimize(ZmHtm_Command&) { ShowWindow(SW_MINIMIZE); }

void ZmHtm_Dialog::OnCommandReloadPage(ZmHtm_Command&) { LoadPage(); }

void ZmHtm_Dialog::SetInactive(bool inactive) {
  if (!IsFrameless()) {
    return;
  }
  htmlayout::dom::element body = GetElementW(u"body");
  if (!body.is_valid()) {
    return;
  }
  if (inactive) {
    body.set_attribute("na", u"");
  } else {
    body.remove_attribute("na");
  }
}

BOOL ZmHtm_Dialog::handle_scripting_call(HELEMENT element, XCALL_PARAMS& params) {
  const std::string_view name = params.method_name != nullptr ? params.method_name : "";
  // The call counts as handled even when the argument is no string or names no element. When an
  // element is found, its whole text is selected so that typing replaces it.
  if (name == "SetFocus") {
    if (params.argc >= 1 && params.argv[0].t == T_STRING) {
      htmlayout::dom::element target = GetElementW(json::value::from(params.argv[0]).get_string());
      if (target.is_valid()) {
        target.set_state(STATE_FOCUS);
        TEXT_EDIT_SELECTION_PARAMS selectAll;
        selectAll.methodID = TEXT_EDIT_SET_SELECTION;
        selectAll.selection_start = 0;
        selectAll.selection_end = kSelectAllEnd;
        target.call_behavior_method(&selectAll);
      }
    }
    return TRUE;
  }
  if (name == "IsGuestAccount") {
    ValueCopy(&params.retval, &json::value(true).raw());
    return TRUE;
  }
  return ZmHtm_Base::handle_scripting_call(element, params);
}

void ZmHtm_Dialog::SavePlacement() {
  ZmApp* app = GetZmApp();
  // A minimised window reports a rectangle that is not its real place, so nothing is stored and
  // the last saved placement is kept.
  if (app == nullptr || IsIconic()) {
    return;
  }
  RECT window{};
  GetWindowRect(&window);
  const int32_t saved[4] = {window.left, window.top, window.right, window.bottom};
  app->SaveUiValue(crt::FormatW(u"rect_v8_%s", WithoutFirst8(pageName_).c_str()).c_str(), saved, sizeof(saved));
}

void ZmHtm_Dialog::UpdateWindowRegion() {
  // Either flag is enough. A region does not grow with its window, so it has to be set again after
  // a change of size, which the handling of WM_WINDOWPOSCHANGED does.
  if ((windowFlags_ & (kDialogRegion | kDialogRegionToo)) == 0) {
    return;
  }
  RECT client{};
  GetClientRect(&client);
  // The window owns the region from here on.
  ::SetWindowRgn(m_hWnd, CreateRectRgn(client.left, client.top, client.right, client.bottom), TRUE);
}

// Takes the first that applies: the initial size the body asks for, the fixed 795 by 560, the
// whole screen, or the least size the content needs. In the last case a window that is not
// frameless but has a thick frame gets 2 more each way, so 400 by 300 becomes 402 by 302.
void ZmHtm_Dialog::MeasurePage(LONG& width, LONG& height, bool& fullScreen) {
  const HWND html = GetHwnd();
  htmlayout::dom::element body = GetElementW(u"body");
  fullScreen = false;
  // Both attributes are needed; one alone is ignored. The size is put on the body just for the
  // measuring and taken off again, so the page can later follow the window's size.
  if (HasAttribute(body, "initial_width") && HasAttribute(body, "initial_height")) {
    body.set_style_attribute("width", AttributeText(body, "initial_width").c_str());
    body.set_style_attribute("height", AttributeText(body, "initial_height").c_str());
    body.update(true);
    width = static_cast<LONG>(HTMLayoutGetMinWidth(html));
    height = static_cast<LONG>(HTMLayoutGetMinHeight(html, static_cast<UINT>(width)));
    body.set_style_attribute("width", nullptr);
    body.set_style_attribute("height", nullptr);
    body.update(true);
  } else if (HasAttribute(body, "optimal_window_size")) {
    width = kOptimalWidth;
    height = kOptimalHeight;
  } else if (HasAttribute(body, "full_screen")) {
    width = GetSystemMetrics(SM_CXSCREEN);
    height = GetSystemMetrics(SM_CYSCREEN);
    fullScreen = true;
  } else {
    width = static_cast<LONG>(HTMLayoutGetMinWidth(html));
    height = static_cast<LONG>(HTMLayoutGetMinHeight(html, static_cast<UINT>(width)));
    if (!IsFrameless() && (GetStyle() & WS_THICKFRAME) != 0) {
      width += kFrameAllowance;
      height += kFrameAllowance;
    }
  }
}

// Takes the position from the stored rectangle if there is one and decides width and height
// separately. With the content and saved bits both set, a stored 100, 50, 900, 650 gives 800 by
// 600 without measuring; with nothing stored the page is measured instead. A dimension without its
// content bit keeps the window's present size.
void ZmHtm_Dialog::RestorePlacement(UINT flags) {
  if (flags == kStoredPlacement) {
    flags = placementFlags;
  }
  RECT rect{};
  GetWindowRect(&rect);
  LONG width = Width(rect);
  LONG height = Height(rect);
  bool contentWidth = (flags & kPlaceContentWidth) != 0;
  bool contentHeight = (flags & kPlaceContentHeight) != 0;
  bool saved = false;
  ZmApp* app = GetZmApp();
  if ((flags & (kPlaceSavedWidth | kPlaceSavedHeight | kPlaceSavedRect)) != 0 && app != nullptr) {
    int32_t stored[4] = {};
    const std::u16string name = crt::FormatW(u"rect_v8_%s", WithoutFirst8(pageName_).c_str());
    saved = app->LoadUiValue(name.c_str(), stored, sizeof(stored)) == 0;
    if (saved) {
      rect = RECT{stored[0], stored[1], stored[2], stored[3]};
      if (contentWidth && (flags & kPlaceSavedWidth) != 0) {
        width = Width(rect);
        contentWidth = false;
      }
      if (contentHeight && (flags & kPlaceSavedHeight) != 0) {
        height = Height(rect);
        contentHeight = false;
      }
    }
  }
  bool fullScreen = false;
  // Without a stored rectangle the page is measured even if neither dimension comes from it,
  // because MeasurePage also tells whether the page wants the full screen.
  if (contentWidth || contentHeight || !saved) {
    LONG measuredWidth = 0;
    LONG measuredHeight = 0;
    MeasurePage(measuredWidth, measuredHeight, fullScreen);
    width = contentWidth ? measuredWidth : width;
    height = contentHeight ? measuredHeight : height;
  }
  const RECT workArea = WorkArea();
  RECT placed{rect.left, rect.top, rect.left + width, rect.top + height};
  // A page 1200 high on a work area of 1040 is cut to 1040 before FitRectToWorkArea gets it. A
  // full-screen page skips this, since the work area leaves out the taskbar.
  if (!fullScreen) {
    placed.right = placed.left + std::min(width, Width(workArea));
    placed.bottom = placed.top + std::min(height, Height(workArea));
    FitRectToWorkArea(placed, workArea);
  }
  MoveWindow(&placed, TRUE);
  // A window without a stored place is centred on the screen if that is asked for; failing that,
  // centring on the parent applies, to a stored place as well.
  if (!saved && (flags & kPlaceCentreOnScreen) != 0) {
    CentreOnScreen();
  } else if ((flags & kPlaceCentreOnParent) != 0) {
    CenterWindow(m_pParentWnd);
  }
  SetForegroundWindow();
  if ((flags & kPlaceTopmost) != 0) {
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
}

void ZmHtm_Dialog::CentreOnScreen() {
  RECT window{};
  GetWindowRect(&window);
  const int x = (GetSystemMetrics(SM_CXSCREEN) - Width(window)) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - Height(window)) / 2;
  SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT ZmHtm_Dialog::OnNcHitTest(CPoint point) {
  // Windows sees no border on a frameless window, so it can be sized with the mouse only if its
  // edges are recognised here, before the page is asked.
  if (IsFrameless() && IsSizable()) {
    RECT window{};
    GetWindowRect(&window);
    if (const LRESULT border = FramelessBorderHitTest(window, point)) {
      return border;
    }
  }
  return HitTestPage(point);
}

// The order decides where areas overlap: content wins over the caption. The caption answers
// HTCAPTION, by which Windows drags the window, except over its buttons, which need ordinary mouse
// messages for their clicks. A point at 130 with the window's left edge at 100 is tested as 30.
LRESULT ZmHtm_Dialog::HitTestPage(CPoint point) {
  RECT window{};
  GetWindowRect(&window);
  const int x = point.x - window.left;
  const int y = point.y - window.top;
  const auto inside = [&](std::u16string_view id) { return IsPointInElement(GetElementW(id), x, y); };
  if (IsFrameless()) {
    if (inside(u"dlg_content")) {
      return HTCLIENT;
    }
    if (inside(u"hove_fix")) {
      return Default();
    }
    if (inside(u"caption")) {
      const bool onButton = inside(u"maximize_restore") || inside(u"minimize") || inside(u"close") || inside(u"help");
      return onButton ? Default() : HTCAPTION;
    }
  }
  if (pageName_ == kScanResultsPage) {
    GetRootElement().update(true);
    HTMLayoutUpdateWindow(GetHwnd());
    if (inside(u"dlg_content")) {
      return HTCLIENT;
    }
    if (inside(u"caption")) {
      return HTCAPTION;
    }
  }
  return Default();
}

void ZmHtm_Dialog::OnGetMinMaxInfo(MINMAXINFO* info) {
  // Windows can ask this before the page is there, when no least size can be measured yet. A page
  // without a caption gets no limit from here either.
  if (!IsDocumentComplete() || !GetElementW(u"caption").is_valid()) {
    return;
  }
  const UINT width = HTMLayoutGetMinWidth(GetHwnd());
  info->ptMinTrackSize.x = static_cast<LONG>(width);
  info->ptMinTrackSize.y = static_cast<LONG>(HTMLayoutGetMinHeight(GetHwnd(), width));
}

void ZmHtm_Dialog::OnSize(UINT, int width, int height) {
  if (ZmHtm_Wnd* child = GetChildWnd()) {
    child->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  }
}

// WindowProc lets a key through to here only when the engine did not take it. Left and up then go
// one control back, right and down one forward, by way of Tab.
void ZmHtm_Dialog::OnKeyDown(UINT key, UINT, UINT) {
  const HWND html = GetHwnd();
  if (key == VK_LEFT || key == VK_UP) {
    // The Tab travels behind the Shift through the input queue, so the engine sees it held for that Tab.
    if (::GetFocus() != html) {
      ::SetFocus(html);
    }
    INPUT keys[4];
    const WORD order[4] = {VK_SHIFT, VK_TAB, VK_TAB, VK_SHIFT};
    for (size_t at = 0; at < 4; ++at) {
      keys[at].type = INPUT_KEYBOARD;
      keys[at].ki.wVk = order[at];
      // Entries 0 and 1 press Shift and Tab; entries 2 and 3 release them in the opposite order.
      keys[at].ki.dwFlags = at < 2 ? 0 : KEYEVENTF_KEYUP;
    }
    SendInput(4, keys, sizeof(INPUT));
    return;
  }
  if (key == VK_RIGHT || key == VK_DOWN) {
    ::SendMessageW(html, WM_KEYDOWN, VK_TAB, 0);
    return;
  }
  if (key == VK_F1) {
    ZmHtm_Command help(u"app:help", GetRootElement(), this);
    help.Execute(m_hWnd);
  }
  Default();
}

void ZmHtm_Dialog::SetLastActivityTime() const {
  if (ZmApp* app = GetZmApp()) {
    app->lastActivityTime = GetTickCount64();
  }
}

LRESULT ZmHtm_Dialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT answer = 0;
  if (HandleBeforeEngine(message, wParam, lParam, answer)) {
    return answer;
  }
  BOOL handled = FALSE;
  LRESULT engineAnswer = 0;
  if (IsFrameless() && m_hWnd != nullptr) {
    engineAnswer = HTMLayoutProcND(m_hWnd, message, wParam, lParam, &handled);
  }
  // This runs even when the engine has taken the message, so it can override the engine's answer.
  // An answer it sets while returning false is dropped.
  if (HandleAfterEngine(message, wParam, lParam, engineAnswer, handled, answer)) {
    return answer;
  }
  if (handled) {
    return engineAnswer;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

bool ZmHtm_Dialog::HandleBeforeEngine(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& answer) {
  answer = 0;
  switch (message) {
    case WM_CREATE:
      if (IsWindows7OrLater()) {
        ::SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>(::GetWindowLongW(m_hWnd, GWL_STYLE) & ~WS_SYSMENU));
      }
      SetLastActivityTime();
      return false;
    case WM_DESTROY:
      // The page must still be attached for its states to be read, so this comes before the engine
      // sees WM_DESTROY.
      SaveElementStates(GetRootElement());
      CMMTimer::GetInstance().Unregister(m_hWnd);
      SetLastActivityTime();
      return false;
    case WM_KILLFOCUS:
      HideAccessKeys(GetHwnd());
      return false;
    case WM_GETOBJECT:
      answer = IsFrameless() ? AnswerAccessibilityRequest(wParam, lParam) : 0;
      return answer != 0;
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4 || wParam == VK_DOWN) {
        HideAccessKeys(GetHwnd());
      }
      // Bit 29 is set while Alt is held, so this is Alt+F4, which ends the dialog as a cancel.
      if (wParam == VK_F4 && (lParam & (1 << 29)) != 0) {
        OnCancel();
        return true;
      }
      return false;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits itself, so they are masked off. Taking SC_KEYMENU here
      // keeps the keyboard from opening the window menu.
      return (wParam & 0xFFF0) == SC_KEYMENU;
    case WM_ZM_CONTEXT_MENU:
      ShowContextMenu(reinterpret_cast<LPCWSTR>(wParam), reinterpret_cast<const POINT*>(lParam));
      return true;
    case WM_ZM_BROWSER_READY:
      if (IsBrowserReadyMessageCurrent(lParam)) {
        OnBrowserReady(reinterpret_cast<const CefWindowParams*>(wParam));
      }
      return true;
    case WM_ZM_DESTROY_AFTER_HANDLING:
      // PostNcDestroy may delete the object during this call, so nothing of it may be used from
      // here until WindowProc has returned.
      DestroyWindow();
      return true;
    default:
      return false;
  }
}

bool ZmHtm_Dialog::HandleAfterEngine(UINT message, WPARAM wParam, LPARAM lParam, LRESULT engineAnswer,
                                     BOOL engineHandled, LRESULT& answer) {
  answer = 0;
  switch (message) {
    // The end of a session is handled as well, because the process may be stopped then without the
    // window getting WM_DESTROY.
    case WM_DESTROY:
    case WM_ENDSESSION:
      SavePlacement();
      return false;
    case WM_ACTIVATE:
      OnActivate(wParam);
      return true;
    case WM_ENABLE:
      SetInactive(wParam == 0);
      return false;
    case WM_GETMINMAXINFO: {
      // A maximised window is held to the work area, so it does not cover the taskbar. False lets
      // OnGetMinMaxInfo add the least size afterwards.
      const RECT workArea = WorkArea();
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMaxPosition = POINT{workArea.left, workArea.top};
      info->ptMaxSize = POINT{Width(workArea), Height(workArea)};
      return false;
    }
    case WM_WINDOWPOSCHANGED: {
      RECT window{};
      GetWindowRect(&window);
      ShowMaximizeState(window.left == kMaximizedOffset || window.top == kMaximizedOffset);
      UpdateWindowRegion();
      return false;
    }
    // Answering 0 without the default handling leaves no frame: the client area takes up the whole
    // window and nothing is painted around it.
    case WM_NCCALCSIZE:
    case WM_NCPAINT:
      return IsFrameless();
    case WM_NCACTIVATE:
      // A 1 lets the change of activation go on while the default painting of the caption is
      // skipped.
      answer = 1;
      return IsFrameless();
    case WM_GETDLGCODE:
      answer = htmlui::kPageNavigationDialogCode;
      return htmlui::IsPageNavigationKey(wParam);
    case WM_NCLBUTTONDBLCLK:
      MaximizeAsTheButtonShows();
      answer = engineAnswer;
      return true;
    case WM_KEYDOWN:
      // Escape and Return are taken only if the engine did not handle them; other such keys go on
      // to OnKeyDown.
      return !engineHandled && HandleUnhandledKey(wParam, answer);
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != m_hWnd) {
        SetInactive(reinterpret_cast<HWND>(lParam) == GetHwnd());
      }
      return false;
    case WM_ZM_BEHAVIOR_COMMAND:
      if (!htmlui::IsBehaviorCommandCode(wParam)) {
        return false;
      }
      answer = OnBehaviorCommand(wParam, lParam);
      return true;
    case WM_APP: {
      const auto event = static_cast<AppEvent>(wParam);
      SendNotification(event, lParam);
      if (event == AppEvent::kLanguageChanged) {
        Reload();
      }
      return true;
    }
    case WM_ZM_ENGINE_NOTIFICATION:
      OnEngineNotification(wParam);
      return true;
    default:
      return false;
  }
}

bool ZmHtm_Dialog::HandleUnhandledKey(WPARAM key, LRESULT& answer) {
  answer = 0;
  if (key == VK_ESCAPE) {
    // Escape does not close the application's main window, though the key still counts as handled.
    if (AfxGetMainWnd() != this) {
      OnCancel();
    }
    return true;
  }
  if (key == VK_RETURN) {
    answer = ClickDefaultButton() ? 1 : 0;
    return true;
  }
  return false;
}

bool ZmHtm_Dialog::ClickDefaultButton() {
  const htmlayout::dom::element root = GetRootElement();
  const htmlayout::dom::element focused = FindFirstMatchingDeep(root, u":focus");
  if (focused.is_valid()) {
    const UINT type = focused.get_ctl_type();
    // A focused button, single select or list entry keeps Return for itself, so the default button
    // does not fire as well.
    if (type == CTL_BUTTON || type == CTL_SELECT_SINGLE || IsInsideList(focused)) {
      return false;
    }
  }
  const htmlayout::dom::element button = FindFirstMatchingDeep(root, u"[default_button]");
  if (!button.is_valid()) {
    return false;
  }
  // The click is posted, so its command runs after this key has been handled.
  button.post_event(BUTTON_CLICK);
  return true;
}

void ZmHtm_Dialog::OnActivate(WPARAM state) {
  SetInactive(LOWORD(state) == WA_INACTIVE);
  // A click gives the focus to whatever it hits, so only activation by other means puts it back on
  // the native control inside the focused widget.
  if (LOWORD(state) == WA_INACTIVE || LOWORD(state) == WA_CLICKACTIVE) {
    return;
  }
  const htmlayout::dom::element focused = FindFirstMatchingDeep(GetRootElement(), u"widget:focus");
  HWND control = nullptr;
  if (focused.is_valid() && HTMLayoutGetElementHwnd(focused, &control, FALSE) == HLDOM_OK && control != nullptr) {
    ::SetFocus(control);
  }
}

void ZmHtm_Dialog::ShowContextMenu(LPCWSTR menuId, const POINT* screenPoint) {
  if (menuId == nullptr || screenPoint == nullptr) {
    return;
  }
  htmlayout::dom::element menu = GetElementW(menuId);
  if (!menu.is_valid()) {
    return;
  }
  POINT point = *screenPoint;
  ::ScreenToClient(GetHwnd(), &point);
  for (const htmlayout::dom::element& item : menu.find_all(u"li[zm_command]")) {
    ZmHtm_Command command(AttributeText(item, "zm_command"), item, this);
    command.UpdateEnabledState();
  }
  menu.show_popup_at(point);
}

void ZmHtm_Dialog::OnBrowserReady(const CefWindowParams* params) {
  if (params == nullptr) {
    return;
  }
  htmlayout::dom::element host = GetElementW(params->id);
  if (!host.is_valid()) {
    return;
  }
  // The host element gets the browser's parameters before it is marked ready, and the layout
  // update then lets styles that depend on the attribute take effect.
  host.send_event(kDocumentLoadedEvent, reinterpret_cast<UINT_PTR>(params));
  host.set_attribute("ready", u"");
  GetRootElement().update(true);
}
