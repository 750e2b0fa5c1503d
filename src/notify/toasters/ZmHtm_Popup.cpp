/*
 * Drives a toaster window from creation to deletion. CreatePopup makes a tiny hidden window and
 * loads the template; once the document is complete, FillBody writes the current page into it,
 * FitToContent sizes the window and Show starts the slide. From there timers carry the work: the
 * timer ids are the state values themselves, so WindowProc hands a tick to SlideStep, which slides
 * in, checks the life time or slides out. Closing is always posted as WM_CLOSE and ends in
 * PostNcDestroy, which reports the result and lets the manager delete the object. Position, size
 * and state are shared by all these steps and must agree with the real window, because the manager
 * stacks other toasters by them.
 */
#include "notify/toasters/ZmHtm_Popup.h"

#include <string>
#include <string_view>
#include <utility>

#include "crt/Clock.h"
#include "crt/Format.h"
#include "crt/UiThread.h"
#include "crt/Utf.h"
#include "hlengine/IntrinsicWidthsApi.h"
#include "hlengine/Value.h"
#include "hlengine/WindowApi.h"
#include "htmlui/ZmApp.h"
#include "htmlui/accessibility/ScreenReader.h"
#include "htmlui/commands/HtmlCommandDispatch.h"
#include "htmlui/commands/ZmBehavCommandRecord.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/elements/FindFirstMatchingDeep.h"
#include "htmlui/resources/UIApp.h"
#include "mfc/CWinApp.h"
#include "notify/core/ToasterGeometry.h"
#include "notify/core/ZmPopupEventHandler.h"
#include "notify/core/ZmPopupManager.h"
#include "utilities/SystemFacts.h"
#include "win32/Desktop.h"
#include "win32/Display.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Recorders.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

constexpr DWORD kToasterExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_LAYERED | WS_EX_NOACTIVATE;
// Set in a request's flags, this bit takes WS_EX_TOPMOST out of the extended style when the window
// is made.
constexpr int32_t kNotTopmostFlag = 0x80;
// A toaster of this type gets no life timer, neither when shown nor after a click, and its "close"
// command also clears the manager's scanProgressAllowed.
constexpr int32_t kProgressType = 4;
// OnLifeTimeOver ignores its ticks for this type, so the toaster leaves only by a command or a
// call from outside.
constexpr int32_t kStayingType = 9;
// How often the life timer looks again while the mouse rests on the toaster, and right after a click.
constexpr UINT kMouseRecheckMs = 2000;
// The short wait leads to the ordinary life time check: with the mouse still on the toaster, that
// check goes on at kMouseRecheckMs.
constexpr UINT kAfterClickRecheckMs = 100;
constexpr UINT kMsPerSecond = 1000;
// A body wider than this on one line, and flatter than the ratio, is laid out again with wrapping.
constexpr INT kWrapWidth = 235;
// Width divided by height. A line of 400 by 20 gives 20 and is wrapped; a block of 300 by 200
// gives 1.5 and keeps its own line breaks.
constexpr double kWrapRatio = 1.6;
// Moving a toaster must neither activate it nor change its place among the other windows.
constexpr UINT kSlideFlags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
// Whatever counts as a button when CloseWhenSingleButton decides whether the user still has a
// choice left.
constexpr std::u16string_view kButtonSelector = u"button,.btn,.big_link,.zm_button,*[zm_command],.hyper";

// Ties one bit of a request's flags to the body attribute that shows it to the template's styles
// and scripts.
struct BodyFlag {
  int32_t flag;
  const char* attribute;
};
// Flags of 0x12 give submit and more_info the value "1" and the other three "0".
constexpr BodyFlag kBodyFlags[] = {
    {0x2, "submit"}, {0x4, "exclude"}, {0x1, "show_popup"}, {0x10, "more_info"}, {0x20, "twitter"}};

// Gives the body's "style_modifier" value; types without a case of their own, the staying type
// among them, look like "info".
const char16_t* StyleOfType(int32_t messageType) {
  switch (messageType) {
    case 1:
      return u"zra";
    case 2:
      return u"update";
    case 3:
      return u"alert";
    case kProgressType:
      return u"progress";
    case 5:
    case 12:
      return u"warning";
    default:
      return u"info";
  }
}

void RegisterPopupClass() {
  WNDCLASSEXW windowClass;
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = AfxGetInstanceHandle();
  windowClass.lpszClassName = kPopupWindowClass;
  // A class registered before is used again.
  RegisterClassExW(&windowClass);
}

// An element the template lacks is skipped, so callers need not check first.
void ShowElement(htmlayout::dom::element& element, bool shown) {
  if (!element.is_valid()) {
    return;
  }
  if (shown) {
    element.remove_attribute("hidden");
  } else {
    element.set_attribute("hidden", u"");
  }
}

// set_state takes the bits to set first and the bits to clear second. The element must be valid.
void SetEnabled(htmlayout::dom::element& element, bool enabled) {
  if (enabled) {
    element.set_state(0, STATE_DISABLED);
  } else {
    element.set_state(STATE_DISABLED, 0);
  }
}

// The index counts from zero and the text from one: index 0 of 3 pages reads "1 / 3".
std::u16string PageNumber(int32_t index, size_t count) {
  return crt::FormatW(u"%d / %d", index + 1, static_cast<int>(count));
}

// Maximum intrinsic width and the height at that width.
SIZE MeasuredSize(const htmlayout::dom::element& element) {
  INT minimum = 0;
  INT maximum = 0;
  INT height = 0;
  HTMLayoutGetElementIntrinsicWidths(element, &minimum, &maximum);
  HTMLayoutGetElementIntrinsicHeight(element, maximum, &height);
  return {maximum, height};
}

}  // namespace

// The manager stays null when the application services are not there, which is why each use of
// manager_ is checked.
ZmHtm_Popup::ZmHtm_Popup() {
  SetTaskbarEdge(TaskbarEdgeOf(CurrentWorkArea(), GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
  if (ZmAppServices* services = GetZmAppServices()) {
    manager_ = services->GetToasterManager();
  }
  if (ZmApp* app = GetZmApp()) {
    app->screenReaderFlag = DetectScreenReader() != 0;
  }
}

// A window still there goes without its closing steps: the manager is deleting this object.
ZmHtm_Popup::~ZmHtm_Popup() {
  // Cleared before the window goes, so that PostNcDestroy returns at once and does not ask the
  // manager to remove an object already being deleted.
  windowMade_ = false;
  if (m_hWnd != nullptr) {
    DestroyWindow();
  }
}

// Returns false when the window or its template can't be made. The window starts at 1 by 1 and
// unseen; its real size and place come only after the document has loaded.
bool ZmHtm_Popup::CreatePopup(const ZmPopupMessageParams& request, LPCWSTR templateName) {
  crt::ExpectUiThread(__func__);
  if (UIApp* app = UIApp::Current()) {
    app->TrackEvent(0, u"popup", u"DoToaster", u"");
  }
  const DWORD exStyle = (request.flags & kNotTopmostFlag) != 0 ? kToasterExStyle & ~WS_EX_TOPMOST : kToasterExStyle;
  RegisterPopupClass();
  if (!CreateEx(exStyle, kPopupWindowClass, u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr)) {
    return false;
  }
  // Set only once the window exists: from here on its end runs the closing steps in PostNcDestroy.
  windowMade_ = true;
  messageType_ = request.messageType;
  // The toaster keeps its own copy of the request. current_ points into it and stays valid after
  // the move, because pages_ holds pointers and its growth does not move the pages themselves.
  auto first = std::make_unique<ZmPopupMessageParams>(request);
  current_ = first.get();
  AddMessagePage(std::move(first));
  if (AttachHtml(templateName != nullptr ? templateName : u"", nullptr, false, nullptr) != ERROR_SUCCESS) {
    // Without its template the window would wait unseen for ever.
    DestroyToasterWindow();
    // Destroying the window has run PostNcDestroy, where the manager may delete this object, so no
    // member may be touched between that call and the return.
    return false;
  }
  return true;
}

// Takes over the page, which must not be null, and returns false when the toaster is full.
// CreatePopup uses it for the first page, and later requests may add pages while the toaster is on
// screen.
bool ZmHtm_Popup::AddMessagePage(std::unique_ptr<ZmPopupMessageParams> page) {
  if (pages_.size() >= static_cast<size_t>(kMaxToasterPages)) {
    return false;
  }
  // The reference is to the page itself, not to the pointer, so it still holds after the move
  // below.
  const ZmPopupMessageParams& added = *page;
  pages_.push_back(std::move(page));
  if (current_ != nullptr) {
    for (const auto& [name, text] : current_->namedTexts) {
      SetArg(name, text, &current_->templateId.Str());
    }
  }
  SetInitParams(added);
  // Nothing can be shown yet; OnDocumentComplete fills the body later from pages_.
  if (!IsDocumentComplete()) {
    return true;
  }
  // During the slide in, the page on show stays and only "next" is enabled. At other times the
  // toaster jumps to the new last page, so "prev" is the way back.
  const bool slidingIn = state_ == kToasterSlidingIn;
  htmlayout::dom::element next = GetElementW(u"next");
  htmlayout::dom::element previous = GetElementW(u"prev");
  if (!slidingIn) {
    pageIndex_ = PageCount() - 1;
  }
  htmlayout::dom::element& enabled = slidingIn ? next : previous;
  if (enabled.is_valid()) {
    SetEnabled(enabled, true);
  }
  for (htmlayout::dom::element* button : {&next, &previous}) {
    if (button->is_valid()) {
      button->set_style_attribute("visibility", u"visible");
    }
  }
  htmlayout::dom::element number = GetElementW(u"message_number");
  if (number.is_valid()) {
    number.set_text(PageNumber(pageIndex_, pages_.size()).c_str());
  }
  // FillBody also makes the new page current_, which the life time check at the end of this method
  // relies on.
  if (!slidingIn) {
    FillBody();
  }
  // The new page's life time replaces the time still left, as SetTimer with the same id restarts
  // the timer.
  if (state_ == kToasterShown && added.lifeTimeSeconds != 0) {
    SetTimer(kToasterShown, static_cast<UINT>(added.lifeTimeSeconds) * kMsPerSecond);
  }
  // A life time of zero means stay until closed; pinned_ makes OnLifeTimeOver ignore a timer that
  // is still running.
  if (current_ != nullptr && current_->lifeTimeSeconds == 0) {
    pinned_ = true;
  }
  return true;
}

void ZmHtm_Popup::SetInitParams(const ZmPopupMessageParams& page) { SetInitPageParams(page.initParam.Str(), u""); }

// Without a window the rectangle is all zeros, so sizes taken from it are zero too.
RECT ZmHtm_Popup::WindowRect() const {
  RECT rect{};
  if (m_hWnd != nullptr) {
    ::GetWindowRect(m_hWnd, &rect);
  }
  return rect;
}

// The place is worked out from the slide's start and the real window size, so it follows
// MoveSlideStartBy and a resize.
LONG ZmHtm_Popup::GetTargetPosition() const {
  const RECT rect = WindowRect();
  return TargetPosition(GetTaskbarEdge(), x0_, y0_, rect.right - rect.left, rect.bottom - rect.top);
}

LONG ZmHtm_Popup::GetFarEdgeDistance() const {
  return FarEdgeDistance(GetTaskbarEdge(), WindowRect(), CurrentWorkArea());
}

LONG ZmHtm_Popup::StackSize() const {
  const RECT rect = WindowRect();
  return StackAxisSize(GetTaskbarEdge(), rect.right - rect.left, rect.bottom - rect.top);
}

// Moves a resting toaster along the stack; a positive distance goes toward the taskbar. A toaster
// that is sliding or closing ignores the call.
void ZmHtm_Popup::ShiftBy(LONG distance) {
  if (state_ != kToasterShown) {
    return;
  }
  const int32_t edge = GetTaskbarEdge();
  // The slide's start moves with the window, since SlideOut compares against it to know when the
  // toaster has left.
  const POINT start = MovedTowardTaskbar(edge, {x0_, y0_}, distance);
  x0_ = start.x;
  y0_ = start.y;
  RECT rect = WindowRect();
  const POINT moved = MovedTowardTaskbar(edge, {rect.left, rect.top}, distance);
  // The new value is built completely from the old rect before it is assigned, so the size is
  // kept: left 100 and right 300 moved to 110 give a right of 310.
  rect = {moved.x, moved.y, moved.x + rect.right - rect.left, moved.y + rect.bottom - rect.top};
  rect = ClampToWorkArea(rect, CurrentWorkArea());
  // The clamped place is remembered, because the next slide step continues from x_ and y_ and not
  // from the window.
  x_ = rect.left;
  y_ = rect.top;
  ::SetWindowPos(m_hWnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, kSlideFlags);
}

// Leaves the window where it is. SlideIn asks for its target at each step, so a toaster under way
// simply heads for the new place.
void ZmHtm_Popup::MoveSlideStartBy(LONG distance) {
  const POINT start = MovedTowardTaskbar(GetTaskbarEdge(), {x0_, y0_}, distance);
  x0_ = start.x;
  y0_ = start.y;
}

// Goes without WM_CLOSE, so bound values are not saved, but PostNcDestroy still runs and can end
// this object's life.
void ZmHtm_Popup::DestroyToasterWindow() {
  if (m_hWnd != nullptr) {
    DestroyWindow();
  }
}

// Only the window's own root document, the one without a parent, starts the toaster; documents
// nested in it go to the base alone.
LRESULT ZmHtm_Popup::OnDocumentComplete(UINT uid) {
  const htmlayout::dom::element root = htmlayout::dom::element::element_by_uid(m_hWnd, uid);
  if (!root.is_valid() || root.parent().is_valid()) {
    return ZmHtm_Base::OnDocumentComplete(uid);
  }
  // The base marks the language and direction on the root and the document ready.
  ZmHtm_Base::OnDocumentComplete(uid);
  // Must come before Show, which needs the width and height that FillBody finds through
  // FitToContent.
  FillBody();
  LoadBoundValues(GetRootElement(), 1);
  Show(200, 20000, 200, 8);
  return 0;
}

// Shows the page at pageIndex_; an index out of range changes nothing. Content goes in before the
// window is fitted to it, and the default command is looked for last, so that one inside the new
// content is found.
void ZmHtm_Popup::FillBody() {
  if (pageIndex_ < 0 || pageIndex_ >= PageCount()) {
    return;
  }
  // Set first, as the helpers called below read the page through current_.
  current_ = pages_[static_cast<size_t>(pageIndex_)].get();
  UpdatePageButtons();
  htmlayout::dom::element body = FindFirstMatchingDeep(GetRootElement(), u"body");
  if (body.is_valid()) {
    body.set_attribute("style_modifier", StyleOfType(messageType_));
    body.set_attribute("init_param", current_->initParam.GetString());
  }
  SetInitParams(*current_);
  ShowHeading();
  htmlayout::dom::element content = GetElementW(u"content");
  if (content.is_valid()) {
    FillContent(content);
  }
  FitToContent();
  TakeOverDefaultCommand();
}

// A template lacking either button gets no page number here. On page 1 of 3, "next" is enabled,
// "prev" is disabled and the number reads "1 / 3".
void ZmHtm_Popup::UpdatePageButtons() {
  htmlayout::dom::element next = GetElementW(u"next");
  htmlayout::dom::element previous = GetElementW(u"prev");
  if (!next.is_valid() || !previous.is_valid()) {
    return;
  }
  SetEnabled(next, pageIndex_ < PageCount() - 1);
  SetEnabled(previous, pageIndex_ != 0);
  htmlayout::dom::element number = GetElementW(u"message_number");
  if (pages_.size() >= 2 && number.is_valid()) {
    number.set_text(PageNumber(pageIndex_, pages_.size()).c_str());
  }
}

void ZmHtm_Popup::ShowHeading() {
  htmlayout::dom::element heading = GetElementW(u"heading");
  if (!heading.is_valid()) {
    return;
  }
  // Saved once, before the first overwrite; later the element may hold another page's title.
  if (!templateHeading_) {
    templateHeading_ = heading.text();
  }
  const std::u16string& title = current_->secondText.Str();
  heading.set_text(title.empty() ? templateHeading_->c_str() : title.c_str());
}

// Tries the text without wrapping first, measures it, and puts it in again with wrapping when it
// turns out wide and flat.
void ZmHtm_Popup::FillContent(htmlayout::dom::element& content) {
  const std::u16string& text = current_->text.Str();
  content.set_html(crt::Utf16ToUtf8(u"<div id=\"text_wrapper\" style=\"white-space:nowrap;\">" + text + u"</div>"));
  htmlayout::dom::element body = FindFirstMatchingDeep(GetRootElement(), u"body");
  if (body.is_valid()) {
    MarkFlags(body);
  }
  // The measurement needs a finished layout, with the flag attributes already applied, since
  // styles may depend on them.
  GetRootElement().update(true);
  htmlayout::dom::element wrapper = GetElementW(u"text_wrapper");
  if (!wrapper.is_valid()) {
    return;
  }
  const SIZE size = MeasuredSize(wrapper);
  // A height of zero gives 1.0, which avoids the division and stays below the wrap ratio.
  const double ratio = size.cy == 0 ? 1.0 : static_cast<double>(size.cx) / size.cy;
  if (size.cx > kWrapWidth && ratio > kWrapRatio) {
    wrapper.destroy();
    content.set_html(crt::Utf16ToUtf8(u"<div id=\"text_wrapper\" >" + text + u"</div>"));
  }
}

// Writes "0" as well as "1", so a flag of the page shown before does not remain on the body.
void ZmHtm_Popup::MarkFlags(htmlayout::dom::element& body) const {
  for (const BodyFlag& each : kBodyFlags) {
    body.set_attribute(each.attribute, (current_->flags & each.flag) != 0 ? u"1" : u"0");
  }
}

// Only the first match counts: if it has no command or is not visible, the panel loses its own
// command, and no other element is tried.
void ZmHtm_Popup::TakeOverDefaultCommand() {
  htmlayout::dom::element panel = GetElementW(u"top_panel");
  if (!panel.is_valid()) {
    return;
  }
  htmlayout::dom::element chosen = FindFirstMatchingDeep(GetRootElement(), u"[default_command]");
  const char16_t* command = chosen.is_valid() ? chosen.get_attribute("zm_command") : nullptr;
  const char16_t* visibility = chosen.is_valid() ? chosen.get_style_attribute("visibility") : nullptr;
  // No visibility style on the element itself counts as visible.
  const bool visible = visibility == nullptr || std::u16string_view(visibility) == u"visible";
  if (command == nullptr || !visible) {
    panel.remove_attribute("zm_command");
    return;
  }
  // Copied because the pointer belongs to the element, whose attribute is removed below.
  const std::u16string taken(command);
  panel.set_attribute("zm_command", taken.c_str());
  chosen.remove_attribute("zm_command");
  chosen.set_style_attribute("behavior", u"none");
}

// Does nothing when the measured size equals the stored one, so repeated calls don't disturb the
// stack.
void ZmHtm_Popup::FitToContent() {
  htmlayout::dom::element root = GetRootElement();
  if (!root.is_valid() || m_hWnd == nullptr) {
    return;
  }
  root.update(true);
  const SIZE size = MeasuredSize(root);
  if (size.cx == width_ && size.cy == height_) {
    return;
  }
  const int32_t edge = GetTaskbarEdge();
  // Old size minus new, taken before the members change. With the taskbar at the bottom, growing
  // from 100 to 140 high gives -40 and makes room; shrinking gives a positive shift that closes
  // the gap.
  const LONG change = StackAxisSize(edge, width_, height_) - StackAxisSize(edge, size.cx, size.cy);
  width_ = size.cx;
  height_ = size.cy;
  const RECT rect = ClampToWorkArea(ResizedOnTaskbarSide(edge, WindowRect(), width_, height_), CurrentWorkArea());
  MoveWindow(&rect, TRUE);
  // Before the first Show there is no position to keep; Show sets x_ and y_ itself.
  if (state_ != kToasterCreated) {
    x_ = rect.left;
    y_ = rect.top;
  }
  if (change != 0 && manager_ != nullptr) {
    manager_->ShiftFollowing(*this, change);
  }
}

// Starts the slide for a new toaster, or gives one already on screen fresh time. The times are in
// milliseconds, and the step is the pixels moved at each tick.
void ZmHtm_Popup::Show(UINT slideInTime, UINT holdTime, UINT slideOutTime, int32_t step) {
  if (manager_ != nullptr) {
    manager_->SetLastShown(current_, this);
  }
  slideInTime_ = slideInTime;
  holdTime_ = holdTime;
  slideOutTime_ = slideOutTime;
  step_ = step;
  const int32_t edge = GetTaskbarEdge();
  const LONG size = StackAxisSize(edge, width_, height_);
  // The timer period depends on the distance to cover, so width_ and height_ must be known by now.
  slideInPeriod_ = SlidePeriod(slideInTime, size, step);
  slideOutPeriod_ = SlidePeriod(slideOutTime, size, step);
  const LONG offset = manager_ != nullptr ? manager_->GetStackOffset(*this) : 0;
  const RECT workArea = CurrentWorkArea();
  switch (state_) {
    case kToasterCreated: {
      const POINT start = SlideStartPosition(edge, workArea, offset, width_, height_);
      x0_ = x_ = start.x;
      y0_ = y_ = start.y;
      ::SetWindowPos(m_hWnd, nullptr, x_, y_, width_, height_, kSlideFlags | SWP_SHOWWINDOW);
      // state_ remains kToasterCreated until the first tick, where SlideIn changes it.
      SetTimer(kToasterSlidingIn, slideInPeriod_);
      break;
    }
    case kToasterSlidingIn:
      Redraw();
      break;
    case kToasterShown:
      Redraw();
      SetTimer(kToasterShown, holdTime_);
      break;
    // Called back while leaving: the slide stops, the toaster jumps to its shown place and the
    // hold time runs anew.
    case kToasterSlidingOut: {
      KillTimer(kToasterSlidingOut);
      SetTimer(kToasterShown, holdTime_);
      const POINT shown = ShownPosition(edge, workArea, {x_, y_}, width_, height_);
      x_ = shown.x;
      y_ = shown.y;
      ApplyPosition(kSlideFlags);
      Redraw();
      break;
    }
    default:
      break;
  }
}

void ZmHtm_Popup::Redraw() { ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW); }

// The zero size is ignored because of SWP_NOSIZE.
void ZmHtm_Popup::ApplyPosition(UINT flags) { ::SetWindowPos(m_hWnd, nullptr, x_, y_, 0, 0, flags | SWP_NOSIZE); }

bool ZmHtm_Popup::SlideStep(UINT_PTR id) {
  switch (id) {
    case kToasterSlidingIn:
      SlideIn();
      return true;
    case kToasterShown:
      OnLifeTimeOver();
      return true;
    case kToasterSlidingOut:
      SlideOut();
      return true;
    default:
      return false;
  }
}

// Moves one step toward the target without passing it. With the taskbar at the bottom, y_ 1000,
// target 995 and step 8, max(992, 995) gives 995 and the slide ends. A toaster already beyond its
// target stays where it is and counts as shown.
void ZmHtm_Popup::SlideIn() {
  state_ = kToasterSlidingIn;
  const LONG target = GetTargetPosition();
  const RECT workArea = CurrentWorkArea();
  // With animations off, the first tick goes straight to the target.
  const bool jump = IsAnimationDisabled();
  bool shown = false;
  switch (GetTaskbarEdge()) {
    case kTaskbarTop:
      y_ = jump ? target : std::min(y_ + step_, std::max(y_, target));
      shown = y_ >= target;
      // A toaster that would stick out of the work area stops at its far edge, and the slide ends
      // there even if the target was not reached.
      if (y_ + height_ > workArea.bottom) {
        y_ = workArea.bottom - height_;
        shown = true;
      }
      break;
    case kTaskbarLeft:
      x_ = jump ? target : std::min(x_ + step_, std::max(x_, target));
      shown = x_ >= target;
      if (x_ + width_ > workArea.right) {
        x_ = workArea.right - width_;
        shown = true;
      }
      break;
    case kTaskbarRight:
      x_ = jump ? target : std::max(x_ - step_, std::min(x_, target));
      shown = x_ <= target;
      if (x_ < 0) {
        x_ = 0;
        shown = true;
      }
      break;
    default:
      y_ = jump ? target : std::max(y_ - step_, std::min(y_, target));
      shown = y_ <= target;
      // With the taskbar at the bottom the top of the screen is the limit, so a toaster too far up
      // still shows its upper part.
      if (y_ < 0) {
        y_ = 0;
        shown = true;
      }
      break;
  }
  ApplyPosition(kSlideFlags);
  if (shown) {
    OnShown();
  }
}

// Ends the slide in and starts the page's life time, given in seconds. Zero pins the toaster
// instead.
void ZmHtm_Popup::OnShown() {
  KillTimer(kToasterSlidingIn);
  if (messageType_ != kProgressType && current_ != nullptr) {
    if (current_->lifeTimeSeconds != 0) {
      SetTimer(kToasterShown, static_cast<UINT>(current_->lifeTimeSeconds) * kMsPerSecond);
    } else {
      pinned_ = true;
    }
  }
  state_ = kToasterShown;
  NotifyWinEvent(EVENT_OBJECT_SHOW, m_hWnd, OBJID_WINDOW, CHILDID_SELF);
  // Focus is taken only after an accessibility request has reached this window; otherwise the
  // user's own window keeps it.
  if (accessibilityActive_) {
    SetFocus();
  }
}

// The timer repeats, so returning early for a pinned toaster leaves it ticking, and a toaster
// unpinned later can leave at a following tick.
void ZmHtm_Popup::OnLifeTimeOver() {
  if (pinned_ || messageType_ == kStayingType) {
    return;
  }
  POINT cursor{};
  const RECT rect = WindowRect();
  if (GetCursorPos(&cursor) && cursor.x >= rect.left && cursor.x < rect.right && cursor.y >= rect.top &&
      cursor.y < rect.bottom) {
    // The same timer id gets the new period, so the check repeats until the mouse has left.
    SetTimer(kToasterShown, kMouseRecheckMs);
    return;
  }
  KillTimer(kToasterShown);
  StartSlideOut();
}

void ZmHtm_Popup::StartSlideOut() {
  if (manager_ != nullptr) {
    manager_->SendBehindOthers(*this);
  }
  // Set at once and not at the first tick, so that ShiftBy no longer moves a toaster that is
  // leaving.
  state_ = kToasterSlidingOut;
  SetTimer(kToasterSlidingOut, slideOutPeriod_);
}

// Retraces the way to the slide's start. The last step may go past it, which does no harm as the
// window then closes.
void ZmHtm_Popup::SlideOut() {
  state_ = kToasterSlidingOut;
  bool reached = IsAnimationDisabled();
  switch (GetTaskbarEdge()) {
    case kTaskbarTop:
      y_ -= step_;
      reached = reached || y_ <= y0_;
      break;
    case kTaskbarLeft:
      x_ -= step_;
      reached = reached || x_ <= x0_;
      break;
    case kTaskbarRight:
      x_ += step_;
      reached = reached || x_ >= x0_;
      break;
    default:
      y_ += step_;
      reached = reached || y_ >= y0_;
      break;
  }
  ApplyPosition(kSlideFlags | SWP_NOREDRAW);
  if (manager_ != nullptr) {
    // The toasters beyond move by the same step at each tick, so the gap closes during the slide
    // and StartClose need not shift them.
    manager_->ShiftFollowing(*this, step_);
  }
  if (reached) {
    KillTimer(kToasterSlidingOut);
    StartClose(false, 0);
  }
}

void ZmHtm_Popup::StartClose(bool animate, UINT holdTime) {
  if (state_ == kToasterSlidingIn || state_ == kToasterShown || state_ == kToasterSlidingOut) {
    // Works because the timer's id is the value of the state it serves.
    KillTimer(static_cast<UINT_PTR>(state_));
  }
  if (manager_ != nullptr) {
    manager_->OnPopupClosing(*this);
  }
  // A toaster already sliding out isn't started again. The window shrinks to nothing at once, and
  // WM_CLOSE follows through the queue.
  if (!animate || state_ == kToasterSlidingOut) {
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, kSlideFlags);
    state_ = kToasterCreated;
    PostClose();
    return;
  }
  // The toaster stays for the given time, and then the ordinary life time check decides, so a pin
  // or the mouse can still hold it.
  if (holdTime != 0) {
    holdTime_ = holdTime;
    SetTimer(kToasterShown, holdTime);
    state_ = kToasterShown;
    return;
  }
  StartSlideOut();
}

void ZmHtm_Popup::Close() {
  if (manager_ != nullptr) {
    // The whole size is given up in one shift, while the window still exists to be measured. A
    // second call would shift the others again.
    manager_->ShiftFollowing(*this, StackSize());
    manager_->OnPopupClosing(*this);
  }
  state_ = kToasterClosed;
  // No slide may move the window once it is leaving.
  for (const UINT_PTR timer : {kToasterSlidingIn, kToasterShown, kToasterSlidingOut}) {
    KillTimer(timer);
  }
  PostClose();
}

// Posted, not sent: handling WM_CLOSE can end in the deletion of this object, and callers are
// still inside its methods.
void ZmHtm_Popup::PostClose() { PostMessage(WM_CLOSE); }

void ZmHtm_Popup::TellClosed(int reason) {
  if (current_ != nullptr && current_->eventHandler != nullptr) {
    // Set before the call, so the flag already holds should the handler cause the window to go.
    toldClosed_ = true;
    current_->eventHandler->OnClosed(reason);
  }
}

// Handles the toaster's timers and closing first, then offers the message to the HTML engine, and
// only then looks at the application's own messages.
LRESULT ZmHtm_Popup::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam >= static_cast<WPARAM>(kToasterCreated) &&
      wParam <= static_cast<WPARAM>(kToasterSlidingOut)) {
    SlideStep(wParam);
    return 0;
  }
  if (message == WM_CLOSE) {
    // The document must still be there to read the values from; closing destroys it.
    SaveBoundValues(GetRootElement(), 0);
    return CWnd::WindowProc(message, wParam, lParam);
  }
  if (message == WM_GETOBJECT) {
    ZmApp* app = GetZmApp();
    if (app != nullptr && app->IsScreenReaderActive()) {
      return OnGetObject(wParam, lParam);
    }
  }
  BOOL handled = FALSE;
  const LRESULT answer = HTMLayoutProcND(m_hWnd, message, wParam, lParam, &handled);
  if (handled) {
    return answer;
  }
  if (message == WM_ZM_BEHAVIOR_COMMAND && htmlui::IsBehaviorCommandCode(wParam) && lParam != 0) {
    // A progress toaster has no life time: a click must not start one.
    if (messageType_ != kProgressType) {
      // Armed before the command runs, so that a command that closes the toaster also stops this
      // timer.
      SetTimer(kToasterShown, kAfterClickRecheckMs);
    }
    return htmlui::DispatchBehaviorCommand(*this, wParam, lParam) != 0 ? 1 : 0;
  }
  if (message == WM_APP) {
    SendNotification(static_cast<AppEvent>(wParam), lParam);
    return 0;
  }
  if (message == WM_APP + 1) {
    OnEngineNotification(wParam);
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT ZmHtm_Popup::OnGetObject(WPARAM wParam, LPARAM lParam) {
  SetFocus();
  SetForegroundWindow();
  // Only the first request moves the focus to an element; repeated ones must not pull it back from
  // where the user went.
  if (!accessibilityActive_) {
    accessibilityActive_ = true;
    htmlayout::dom::element first = FindFirstMatchingDeep(GetRootElement(), u"[IAccPtr]");
    if (first.is_valid()) {
      first.set_state(STATE_FOCUS, 0);
      NotifyWinEvent(EVENT_OBJECT_FOCUS, m_hWnd, static_cast<LONG>(first.get_element_uid()), CHILDID_SELF);
    }
  }
  return AnswerAccessibilityRequest(wParam, lParam);
}

// The window's last step. The guard lets the closing steps run once, and the result goes out
// before the manager removes the toaster, since current_ and its texts belong to this object.
void ZmHtm_Popup::PostNcDestroy() {
  if (!windowMade_) {
    return;
  }
  windowMade_ = false;
  RunOffers();
  if (manager_ != nullptr) {
    manager_->SetLastPopupTime(GetTickCount64());
  }
  // A requester told why the toaster closed has its answer; a result now would overwrite it with an empty choice.
  if (current_ != nullptr && current_->eventHandler != nullptr && !toldClosed_) {
    current_->eventHandler->OnResult(ZmPopupResult(current_->resultText), 0);
  }
  if (manager_ != nullptr) {
    // Deletes this object.
    manager_->RemovePopup(this);
  }
}

void ZmHtm_Popup::RunOffers() {
  ZmAppServices* services = GetZmAppServices();
  if (services == nullptr) {
    return;
  }
  // When both offers were asked for, only the rescue disc is offered.
  if (offerRescueDisc_) {
    ZmHtm_Command offer(u"app:offer_rescuedisk");
    services->runCommand(offer);
  } else if (offerBootScan_) {
    services->PostAppCommand(u"app:offer_boottime_scan");
  }
}

// Returns true when the command is finished here; false lets the caller carry on with it, even if
// the toaster has begun to close.
bool ZmHtm_Popup::HandleHtmlCommand(ZmHtm_Command& command) {
  const std::u16string* verb = command.GetVerb();
  if (verb == nullptr) {
    if (command.IsSequence()) {
      Close();
    }
    return false;
  }
  if (current_ != nullptr) {
    // Each verb overwrites the last, and the final one becomes the result in PostNcDestroy: "next"
    // followed by "close" reports "close".
    current_->resultText = *verb;
  }
  if (*verb == u"close") {
    if (messageType_ == kProgressType && manager_ != nullptr) {
      manager_->scanProgressAllowed = false;
    }
    Close();
    return true;
  }
  if (*verb == u"open_url" || *verb == u"load_page" || *verb == u"start_browser_cleanup") {
    // The toaster leaves, but false is returned so that the command itself is still carried out.
    Close();
    return false;
  }
  if (*verb == u"next" || *verb == u"prev") {
    const int32_t page = pageIndex_ + (*verb == u"next" ? 1 : -1);
    // A step before the first or after the last page is ignored, yet the command counts as
    // handled.
    if (page >= 0 && page < PageCount()) {
      ShowPage(page);
    }
    return true;
  }
  if (*verb == u"pin") {
    pinned_ = !pinned_;
    htmlayout::dom::element source(command.SourceElement());
    if (source.is_valid()) {
      if (pinned_) {
        source.set_attribute("pinned", u"1");
      } else {
        source.remove_attribute("pinned");
      }
    }
    return true;
  }
  CloseWhenSingleButton(GetRootElement(), command.SourceElement());
  return false;
}

void ZmHtm_Popup::ShowPage(int32_t index) {
  pageIndex_ = index;
  FillBody();
  // Turning a page restarts the wait with the hold time given to Show, not with the page's own
  // life time.
  SetTimer(kToasterShown, holdTime_);
}

void ZmHtm_Popup::CloseWhenSingleButton(const htmlayout::dom::element& document, HELEMENT source) {
  // The selector is passed as a C string, which works because the view covers a whole literal with
  // its ending zero. No button at all also leads to closing.
  if (!document.is_valid() || document.find_all(kButtonSelector.data()).size() > 1) {
    return;
  }
  const htmlayout::dom::element sender(source);
  // A sender marked noclose="1" keeps the toaster open even as the only button.
  const char16_t* noclose = sender.is_valid() ? sender.get_attribute("noclose") : nullptr;
  if (noclose != nullptr && std::u16string_view(noclose) == u"1") {
    return;
  }
  Close();
}

void ZmHtm_Popup::SendNotification(AppEvent event, LPARAM value) {
  if (event == AppEvent::kScanProgress) {
    ShowProgress(value);
  }
  ZmHtm_Base::SendNotification(event, value);
}

// The value is a percentage or a state: -1 is paused, -2 is stopped, and 100 or more is done. 42
// sets the bar to 42 and the text to "42%", while the negative states leave both as they were.
void ZmHtm_Popup::ShowProgress(LPARAM value) {
  const int progress = static_cast<int>(value);
  htmlayout::dom::element bar = GetElementW(u"progress");
  htmlayout::dom::element percents = GetElementW(u"percents");
  htmlayout::dom::element resume = GetElementW(u"resume");
  htmlayout::dom::element pause = GetElementW(u"pause");
  htmlayout::dom::element stop = GetElementW(u"stop");
  htmlayout::dom::element body = FindFirstMatchingDeep(GetRootElement(), u"body");
  const char16_t* status = u"running";
  if (progress == -1) {
    status = u"paused";
  } else if (progress == -2) {
    status = u"stopped";
  } else if (progress >= 100) {
    status = u"done";
  }
  const bool running = std::u16string_view(status) == u"running";
  ShowElement(resume, progress == -1);
  ShowElement(pause, running);
  ShowElement(stop, running);
  if (body.is_valid()) {
    const char16_t* previous = body.get_attribute("progress_stat");
    // Layout and window size are renewed only when the status changes, so ordinary progress steps
    // don't move the stack.
    if (previous == nullptr || std::u16string_view(previous) != status) {
      body.set_attribute("progress_stat", status);
      body.update(true);
      FitToContent();
    }
  }
  if (progress >= 0) {
    if (bar.is_valid()) {
      bar.set_value(json::value(progress));
    }
    if (percents.is_valid()) {
      percents.set_text((crt::FormatW(u"%d", progress) + u"%").c_str());
    }
  }
}
