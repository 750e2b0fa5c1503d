/*
 * Follows the load of a page and of the remote document in its frame, under a time-out.
 * OnDocumentLoaded counts the documents: the first arms the timer, the second leads to
 * OnRemoteContentReady, which stops it, reveals the frame, sizes it to the content's body and
 * places the window. contentLoaded_ decides whether RestorePlacement may show a dialog that waits
 * out of sight, so it must be set before placing. On the way out, values bound in the page and in
 * the remote document are saved separately, before the dialog ends.
 */
#include "htmlui/dialogs/ZmHtm_DlgRemoteContent.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crt/Format.h"
#include "hlengine/IntrinsicWidthsApi.h"
#include "hlengine/Value.h"
#include "hlengine/WindowApi.h"
#include "htmlui/ZmApp.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/elements/BoundValues.h"
#include "htmlui/elements/FindFirstMatchingDeep.h"
#include "htmlui/elements/ValueText.h"
#include "htmlui/resources/BrowserResourcePaths.h"
#include "htmlui/resources/RemoteContentLoader.h"
#include "htmlui/windows/FitRectToWorkArea.h"
#include "notify/core/ZmPopupEventHandler.h"
#include "win32/Display.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

constexpr UINT kRemoteContentWindowFlags = kDialogFrameless | kDialogRegionToo;
constexpr UINT kRemoteContentPlacement = kPlaceContentWidth | kPlaceContentHeight | kPlaceCentreOnScreen;
// Where a dialog waits, out of sight, for its content.
constexpr int kOutOfSightX = 100000;
constexpr int kPercent = 100;
// The software updater's page, by its name without "IDR_HTM_".
constexpr std::u16string_view kUpdaterPage = u"DIALOG_UPDATE_PATCHMGMT";

LONG Width(const RECT& rect) { return rect.right - rect.left; }
LONG Height(const RECT& rect) { return rect.bottom - rect.top; }

bool HasAttribute(const htmlayout::dom::element& element, const char* name) {
  return element.is_valid() && element.get_attribute(name) != nullptr;
}

// Present but not a number counts 0, as the C runtime reads it.
std::optional<LONG> PercentAttribute(const htmlayout::dom::element& element, const char* name) {
  const char16_t* value = element.get_attribute(name);
  if (value == nullptr) {
    return std::nullopt;
  }
  return static_cast<LONG>(kdw::common_ui::ParseDecimalNumber(value).value_or(0));
}

// The element itself counts as within: the walk starts at it and goes up through its parents until
// none is left.
bool IsWithin(htmlayout::dom::element element, const htmlayout::dom::element& ancestor) {
  for (; element.is_valid(); element = element.parent()) {
    if (element == ancestor) {
      return true;
    }
  }
  return false;
}

void SetPixels(htmlayout::dom::element& element, const char* property, int pixels) {
  element.set_style_attribute(property, crt::FormatW(u"%dpx", pixels).c_str());
}

}  // namespace

ZmHtm_DlgRemoteContent::ZmHtm_DlgRemoteContent(LPCWSTR title, const ZmRemoteContentDialogParams& request)
    : ZmHtm_Dialog(kRemoteContentWindowFlags),
      title_(title),
      request_(request),
      contentUrl_(request.dialogText),
      hiddenUntilLoaded_(request.visible == 0) {
  placementFlags = kRemoteContentPlacement;
  saveBoundValuesOnOk = true;
}

ZmHtm_DlgRemoteContent::ZmHtm_DlgRemoteContent(LPCWSTR contentUrl, LPCWSTR title, bool onDesktop, UINT windowFlags,
                                               INT_PTR ownerValue)
    : ZmHtm_Dialog(windowFlags, onDesktop ? CWnd::FromHandle(GetDesktopWindow()) : nullptr),
      title_(title),
      contentUrl_(contentUrl),
      hiddenUntilLoaded_(onDesktop),
      ownerValue_(ownerValue) {
  placementFlags = kRemoteContentPlacement;
  saveBoundValuesOnOk = true;
}

// The window goes while this object still answers for it, so its own destruction steps run.
ZmHtm_DlgRemoteContent::~ZmHtm_DlgRemoteContent() {
  // Virtual calls made from a destructor stop at this class, so this runs the DestroyWindow below
  // and not a subclass's.
  if (m_hWnd != nullptr) {
    deleteAfterDestroy = false;
    DestroyWindow();
  }
}

BOOL ZmHtm_DlgRemoteContent::DestroyWindow() {
  // Comes before the window goes, because StopTimer can only kill the timer while there is a
  // window handle.
  StopTimer();
  return ZmHtm_Dialog::DestroyWindow();
}

LRESULT ZmHtm_DlgRemoteContent::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kRemoteContentTimer) {
    // Killing a timer does not remove a WM_TIMER already queued. Such a late tick finds
    // timeoutArmed_ cleared and is swallowed, so it cannot end a dialog whose content has arrived.
    if (timeoutArmed_) {
      OnTimeout();
    }
    return 0;
  }
  if (message == WM_CREATE) {
    // Set for each new window, so a title given through SetTitle between two showings takes effect
    // at the next one.
    SetWindowText(title_);
  }
  return ZmHtm_Dialog::WindowProc(message, wParam, lParam);
}

void ZmHtm_DlgRemoteContent::OnTimeout() {
  // The listener hears of the failure before the dialog ends. It is optional; TellListener does
  // nothing without one.
  TellListener(kPopupClosedNoResult);
  StopTimer();
  EndWith(static_cast<int>(kRemoteContentFailed));
}

void ZmHtm_DlgRemoteContent::TellListener(int reason) const {
  if (request_.eventHandler != nullptr) {
    request_.eventHandler->OnClosed(reason);
  }
}

// Touches only the flags and the count. A running timer is left alone, and the next one starts
// when the page's document loads.
void ZmHtm_DlgRemoteContent::ResetLoadState() {
  contentLoaded_ = false;
  timeoutArmed_ = true;
  documentsLoaded_ = 0;
}

void ZmHtm_DlgRemoteContent::StartTimer() { timerId_ = SetTimer(kRemoteContentTimer, kRemoteContentTimeout); }

void ZmHtm_DlgRemoteContent::StopTimer() {
  if (timerId_ != 0 && m_hWnd != nullptr) {
    KillTimer(kRemoteContentTimer);
  }
  // The id is cleared even when the window is already gone, so stopping twice does no harm.
  timerId_ = 0;
}

void ZmHtm_DlgRemoteContent::MarkContentLoaded() {
  StopTimer();
  contentLoaded_ = true;
  timeoutArmed_ = false;
}

BOOL ZmHtm_DlgRemoteContent::handle_scripting_call(HELEMENT element, XCALL_PARAMS& params) {
  if (params.method_name != nullptr && std::string_view(params.method_name) == "GetUrl") {
    // Copied into the result because the temporary value dies at the end of this statement.
    ValueCopy(&params.retval, &json::value(contentUrl_.Str()).raw());
    return TRUE;
  }
  return ZmHtm_Dialog::handle_scripting_call(element, params);
}

// The pages carry the loader that stands in for their script.
LRESULT ZmHtm_DlgRemoteContent::OnAttachBehavior(NMHL_ATTACH_BEHAVIOR& record) {
  if (record.behaviorName != nullptr && std::string_view(record.behaviorName) == htmlui::RemoteContentLoader::kName) {
    htmlui::RemoteContentLoader& loader = htmlui::RemoteContentLoader::Instance();
    record.elementProc = &htmlayout::event_handler::element_proc;
    record.elementTag = &loader;
    record.elementEvents = loader.subscribed_to;
    return 0;
  }
  return ZmHtm_Dialog::OnAttachBehavior(record);
}

// The page loads first, the remote document second.
void ZmHtm_DlgRemoteContent::OnDocumentLoaded(UINT uid) {
  // The count returns to zero after each pair, so a third document counts as the first of a new
  // pair and a fourth runs OnRemoteContentReady again.
  if (++documentsLoaded_ == 2) {
    contentLoaded_ = true;
    documentsLoaded_ = 0;
    OnRemoteContentReady();
  }
  ShowTitle();
  const htmlayout::dom::element loaded = htmlayout::dom::element::element_by_uid(GetHwnd(), uid);
  // A document without a parent is the page itself, not the one in the frame. Its arrival starts
  // the wait for the content, unless the content is already marked as loaded.
  if (loaded.is_valid() && !loaded.parent().is_valid()) {
    if (!contentLoaded_) {
      timeoutArmed_ = true;
      StartTimer();
    }
  } else if (GetPageName() == kUpdaterPage) {
    // For this page the completion step is run by hand with the uid of the frame's document, after
    // a document other than the page itself has loaded.
    const htmlayout::dom::element document = ContentDocument();
    if (document.is_valid()) {
      OnDocumentComplete(document.get_element_uid());
    }
  }
  GetRootElement().update(true);
  // Names ZmHtm_Base directly, so an OnDocumentLoaded of ZmHtm_Dialog, the class in between, would
  // not run.
  ZmHtm_Base::OnDocumentLoaded(uid);
}

void ZmHtm_DlgRemoteContent::OnDocumentLoadedTimingTheContent(UINT uid) {
  const htmlayout::dom::element document = ContentDocument();
  // Other documents, the page included, leave the timer alone. StartTimer does not arm the
  // time-out: timeoutArmed_ must still be true for the tick to count.
  if (document.is_valid() && document.get_element_uid() == uid) {
    StartTimer();
  }
  ZmHtm_Base::OnDocumentLoaded(uid);
}

void ZmHtm_DlgRemoteContent::ShowTitle() {
  htmlayout::dom::element title = GetElementW(u"title");
  if (!title.is_valid()) {
    return;
  }
  const htmlayout::dom::element defaultTitle = GetElementW(u"_title_def");
  // A "_title_def" element in the page wins over the title the caller gave. The window's own
  // caption is not changed here.
  const std::u16string text =
      defaultTitle.is_valid() ? htmlui::ValueText(defaultTitle.get_value().raw()) : title_.Str();
  title.set_text(text.c_str(), text.size());
}

htmlayout::dom::element ZmHtm_DlgRemoteContent::ContentFrame() const { return GetElementW(u"remote_content"); }

// The remote document's root, which the frame holds as its first child.
htmlayout::dom::element ZmHtm_DlgRemoteContent::ContentDocument() const {
  const htmlayout::dom::element frame = ContentFrame();
  return frame.is_valid() ? frame.child(0) : frame;
}

htmlayout::dom::element ZmHtm_DlgRemoteContent::ContentBody() const {
  const htmlayout::dom::element frame = ContentFrame();
  return frame.is_valid() ? FindFirstMatchingDeep(frame, u"body") : frame;
}

// The order matters. The time-out stops first and contentLoaded_ is set, or RestorePlacement would
// move a hidden dialog away again. The frame is revealed before it is measured, and the window is
// placed only after the frame has its new size.
void ZmHtm_DlgRemoteContent::OnRemoteContentReady() {
  MarkContentLoaded();
  RevealContent();
  const htmlayout::dom::element body = ContentBody();
  // No frame, or a frame without a body, counts as failed content: the listener is told with a
  // reason of its own and the dialog ends with the same result as after a time-out.
  if (!body.is_valid()) {
    TellListener(kPopupClosedWithoutBody);
    EndWith(static_cast<int>(kRemoteContentFailed));
    return;
  }
  SizeToContent(body);
  ZmApp* app = GetZmApp();
  if (app != nullptr && app->IsScreenReaderActive()) {
    MarkTextLeavesForScreenReaders();
  }
  // Lays the page out with the frame's new size, so that the placement below works on current
  // measures.
  GetRootElement().update(true);
  HTMLayoutUpdateWindow(GetHwnd());
  RestorePlacement(kStoredPlacement);
  NotifyAccessibleFocus();
  RaiseWhenTopLevel();
  SetForegroundWindow();
  // Cleared after the first placement, so a later RestorePlacement no longer asks for centring.
  placementFlags &= ~kPlaceCentreOnScreen;
}

void ZmHtm_DlgRemoteContent::RevealContent() {
  htmlayout::dom::element waiting = GetElementW(u"please_wait");
  if (waiting.is_valid()) {
    waiting.set_style_attribute("visibility", u"collapse");
    waiting.set_attribute("downloaded", u"");
  }
  htmlayout::dom::element frame = ContentFrame();
  if (frame.is_valid()) {
    frame.set_style_attribute("visibility", u"visible");
    frame.set_attribute("downloaded", u"");
    frame.set_attribute("dir", u"ltr");
  }
  // The changed styles are laid out at once, because the caller measures the body next.
  GetRootElement().update(true);
  HTMLayoutUpdateWindow(GetHwnd());
}

void ZmHtm_DlgRemoteContent::SizeToContent(const htmlayout::dom::element& body) {
  INT minimumWidth = 0;
  INT maximumWidth = 0;
  INT height = 0;
  HTMLayoutGetElementIntrinsicWidths(body, &minimumWidth, &maximumWidth);
  // The height is asked for at the chosen width, since text wraps differently at other widths. The
  // frame thus gets the narrowest width the body can take and the height that goes with it.
  HTMLayoutGetElementIntrinsicHeight(body, minimumWidth, &height);
  htmlayout::dom::element frame = ContentFrame();
  SetPixels(frame, "width", minimumWidth);
  SetPixels(frame, "height", height);
}

// Screen readers skip plain text that no element of theirs describes.
void ZmHtm_DlgRemoteContent::MarkTextLeavesForScreenReaders() {
  for (htmlayout::dom::element element : htmlui::SelectInSubtree(ContentFrame(), 0, u"*")) {
    // Marks only elements that are no control, have no child elements and hold text. In a
    // paragraph "a <b>b</b>" the inner element gets the role and the paragraph does not.
    if (element.get_ctl_type() == CTL_NO && element.children_count() == 0 && !element.text().empty()) {
      element.set_attribute("role", u"text");
    }
  }
}

void ZmHtm_DlgRemoteContent::RaiseWhenTopLevel() {
  if (m_pParentWnd == nullptr && topmostWhenTopLevel_) {
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
}

void ZmHtm_DlgRemoteContent::RestorePlacement(UINT flags) {
  // The window is not hidden but moved far to the right with no size, and the normal placement is
  // skipped until the content is marked as loaded.
  if (hiddenUntilLoaded_ && !contentLoaded_) {
    RECT window{};
    GetWindowRect(&window);
    MoveWindow(kOutOfSightX, window.top, 0, 0);
    return;
  }
  ZmHtm_Dialog::RestorePlacement(flags);
  const htmlayout::dom::element body = ContentBody();
  if (body.is_valid()) {
    // Runs after the base's placement, so a position the content asks for overrides it.
    PlaceByContentPosition(body);
  }
}

// The content may ask for its place in per cent of the work area.
void ZmHtm_DlgRemoteContent::PlaceByContentPosition(const htmlayout::dom::element& body) {
  const std::optional<LONG> percentX = PercentAttribute(body, "window_pos_x");
  const std::optional<LONG> percentY = PercentAttribute(body, "window_pos_y");
  // Without either attribute the base's placement stands. With just one, the other axis keeps the
  // window's present position.
  if (!percentX && !percentY) {
    return;
  }
  placementFlags &= ~kPlaceSavedRect;
  RECT workArea{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
  RECT window{};
  GetWindowRect(&window);
  const LONG width = Width(window);
  const LONG height = Height(window);
  // The horizontal value places the window's middle, the vertical one its top edge. With a work
  // area of 1920 by 1040, a window of 400 by 300 and the values 50 and 25, left is 50 * 19 - 200 =
  // 750 and top is 25 * 10 = 250; the division by 100 drops the remainder first.
  const LONG left = percentX ? *percentX * (Width(workArea) / kPercent) - width / 2 : window.left;
  const LONG top = percentY ? *percentY * (Height(workArea) / kPercent) : window.top;
  RECT placed{left, top, left + width, top + height};
  // The percentages are not limited when read, so the rectangle is fitted to the work area before
  // the window moves.
  FitRectToWorkArea(placed, workArea);
  MoveWindow(&placed, TRUE);
}

bool ZmHtm_DlgRemoteContent::HandleHtmlCommand(ZmHtm_Command& command) {
  ::SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The topmost state was dropped just above for every command, whoever handles it. Only commands
  // the base leaves unhandled are checked for leaving the dialog.
  if (ZmHtm_Dialog::HandleHtmlCommand(command)) {
    return true;
  }
  const std::vector<std::u16string>& words = command.Tokens();
  if (words.size() < 2) {
    return false;
  }
  const std::u16string& target = words[0];
  const std::u16string& verb = words[1];
  // A "frame" command needs a third word: "frame load_page x" closes the dialog, "frame load_page"
  // does not. "shell_exec" and "app" close it with any second word.
  const bool leavesDialog =
      target == u"shell_exec" || target == u"app" ||
      (target == u"frame" && words.size() > 2 && (verb == u"load_page" || verb == u"upgrade_offer"));
  // Closing takes the OK path, so values are saved as if the user had confirmed. The result stays
  // false, which leaves the command itself to be carried out by others; a "noclose" attribute on
  // its source keeps the dialog open.
  if (leavesDialog && !HasAttribute(htmlayout::dom::element(command.SourceElement()), "noclose")) {
    OnCommandOk(command);
  }
  return false;
}

// Everything read from the page and the remote document comes before OnOK, which ends the dialog.
void ZmHtm_DlgRemoteContent::OnCommandOk(ZmHtm_Command&) {
  if (gatherValuesOnOk) {
    GatherIdValues();
  }
  if (saveBoundValuesOnOk) {
    SavePageValues();
  }
  SaveContentValues();
  OnOK();
}

void ZmHtm_DlgRemoteContent::OnCancel() {
  // Without an OK button, closing is the user's way to finish, so the content's values are saved
  // here too. With one, cancelling drops them.
  if (!FindFirstMatchingDeep(GetRootElement(), u"widget#ok,button#ok").is_valid()) {
    SaveContentValues();
  }
  ZmHtm_Dialog::OnCancel();
}

// The remote document is saved on its own, after the page: the page's share stops at its frame.
void ZmHtm_DlgRemoteContent::SavePageValues() {
  const htmlayout::dom::element frame = ContentFrame();
  bool bound = false;
  for (const htmlayout::dom::element& element : htmlui::SelectInSubtree(GetRootElement(), 1, u"*[RW]")) {
    // Elements in the frame are left to SaveContentValues, so they are not saved twice.
    if (frame.is_valid() && IsWithin(element, frame)) {
      continue;
    }
    // Set before the check below, so the application is told once after the loop even if each
    // bound element turned out not to need saving.
    bound = true;
    if (htmlui::IsBoundValueSaved(element)) {
      SaveBoundValue(element, 1);
    }
  }
  ZmApp* app = GetZmApp();
  if (bound && app != nullptr) {
    app->OnSettingsSaved();
  }
}

// The remote document holds the settings the content may bind.
void ZmHtm_DlgRemoteContent::SaveContentValues() {
  const htmlayout::dom::element document = ContentDocument();
  // The flag governs the cancel path as well, since OnCancel also comes through here.
  if (!saveBoundValuesOnOk || !document.is_valid()) {
    return;
  }
  SaveBoundValues(document, 1);
  ZmApp* app = GetZmApp();
  if (FindFirstMatchingDeep(document, u"*[RW]").is_valid() && app != nullptr) {
    app->OnSettingsSaved();
  }
}
