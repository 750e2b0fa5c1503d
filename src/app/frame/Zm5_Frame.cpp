/*
 * Connects the settings frame's pages to the application through host_, which may be null; each
 * use checks for that and falls back or does nothing. Scripts call in through
 * handle_scripting_call, embedded controls are made by makers that get this frame as their site,
 * and load events prepare a page or reveal a banner. What isn't handled here goes on to the base
 * class.
 */
#include "app/frame/Zm5_Frame.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "app/base/conditions/CommandSourceTrust.h"
#include "app/base/conditions/UiAvailability.h"
#include "app/base/conditions/UiConditions.h"
#include "app/base/texts/SupportPackageEstimate.h"
#include "app/frame/FrameHost.h"
#include "behaviors/controls/CSkinListCtrl.h"
#include "behaviors/controls/StandardListSkin.h"
#include "behaviors/treelist/ZmTreeList.h"
#include "behaviors/treelist/ZmTreeListview.h"
#include "crt/Format.h"
#include "hlengine/Value.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/accessibility/accesskeys.h"
#include "htmlui/elements/FindFirstMatchingDeep.h"
#include "htmlui/windows/CreateListViewForElement.h"
#include "htmlui/windows/HtmlWindowEvents.h"
#include "win32/Recorders.h"
#include "win32/WindowStyles.h"

namespace {

using htmlayout::dom::element;

constexpr DWORD kTreeListViewStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
// The opener's time limit for the banner's page to come.
constexpr UINT_PTR kBannerLoadTimer = 10027;

std::u16string Decimal(uintptr_t number) { return crt::FormatW(u"%I64u", static_cast<unsigned long long>(number)); }

// Only the frame itself is tested, not its ancestors.
bool IsBannerFrame(const element& frame) { return frame.test(u"#ipm_banner_frame") || frame.test(u".ipm_frame"); }

}  // namespace

Zm5_Frame::Zm5_Frame(FrameHost* host, UINT windowFlags) : ZmHtm_Frame(windowFlags), host_(host) {}

Zm5_Frame::~Zm5_Frame() = default;

void Zm5_Frame::OnCancel() {
  ZmHtm_Frame::OnCancel();
  ReleaseUnlock();
}

void Zm5_Frame::OnFrameOk() {
  ZmHtm_Dialog::OnOK();
  ReleaseUnlock();
}

void Zm5_Frame::ReleaseUnlock() {
  // Areas unlocked under another frame's id stay unlocked; only this frame's own are reset.
  if (host_ != nullptr && host_->Context().UnlockedAreas() == static_cast<UINT>(frameId)) {
    host_->Context().SetUnlockedAreas(0);
  }
}

BOOL Zm5_Frame::handle_scripting_call(HELEMENT element, XCALL_PARAMS& params) {
  const std::string_view method = params.method_name != nullptr ? params.method_name : "";
  if (method == "GetEstimatedSize") {
    const json::value estimate(
        std::u16string_view(EstimateSupportPackageSize(host_ != nullptr ? host_->Context().Core() : nullptr)));
    // The result is copied because estimate ends with this block, while the caller reads retval
    // afterwards.
    ValueCopy(&params.retval, &estimate.raw());
    return TRUE;
  }
  if (method == "PostZmCommand") {
    PostZmCommand(element, params);
    return TRUE;
  }
  return ZmHtm_Frame::handle_scripting_call(element, params);
}

void Zm5_Frame::PostZmCommand(HELEMENT element, const XCALL_PARAMS& params) {
  if (host_ == nullptr || params.argc == 0 || params.argv == nullptr) {
    return;
  }
  // The address of the document the calling element belongs to decides whether the command is
  // passed on. A call without an element is judged by the root's document.
  if (!IsTrustedCommandSource(DocumentUrlOf(element != nullptr ? element : static_cast<HELEMENT>(GetRootElement())))) {
    return;
  }
  host_->PostTrayCommand(json::value::from(params.argv[0]).get_string());
}

LRESULT Zm5_Frame::OnCreateControl(NMHL_CREATE_CONTROL& record) {
  const char16_t* typeText = element(record.helement).get_attribute("type");
  const std::u16string_view type = typeText != nullptr ? typeText : u"";
  const WindowedControlMaker make = host_ != nullptr ? host_->Controls().Find(type) : nullptr;
  CWnd* control = make != nullptr ? make(host_->Context(), *this, record) : nullptr;
  // Covers a missing host, an unregistered type and a maker that failed alike: the base class then
  // gets its chance at the element.
  if (control == nullptr) {
    return ZmHtm_Frame::OnCreateControl(record);
  }
  return AnswerCreated(record, control);
}

LRESULT Zm5_Frame::AnswerCreated(NMHL_CREATE_CONTROL& record, CWnd* control) {
  if (control != nullptr) {
    // The element carries the control's object address as decimal text in "p"; an object at 0x1000
    // is written as "4096". The text is only good while that object lives.
    element(record.helement).set_attribute("p", Decimal(reinterpret_cast<uintptr_t>(control)).c_str());
    record.outControlHwnd = control->GetSafeHwnd();
  }
  return 0;
}

CWnd* Zm5_Frame::CreateTreeListView(std::unique_ptr<ZmTreeList> list, int treeId, UINT viewId) {
  const HWND parent = GetHwnd();
  // Tested while the unique_ptr still holds the list, so returning here frees it.
  if (parent == nullptr || !::IsWindow(parent)) {
    return nullptr;
  }
  // From here the view owns the list and deletes both when its window is gone. With a parent window in
  // place only the view's own creation messages can fail the creation, and the window that fails there is
  // destroyed, which frees the view through its PostNcDestroy.
  auto* view = new ZmTreeListview(list.release(), treeId);
  if (!view->CreateEx(0, nullptr, u"", kTreeListViewStyle, CRect(0, 0, 1, 1), CWnd::FromHandle(parent), viewId)) {
    return nullptr;
  }
  return view;
}

CWnd* Zm5_Frame::CreateSkinListView(std::unique_ptr<CSkinListCtrl> list, NMHL_CREATE_CONTROL& record, UINT controlId) {
  CWnd* placeholder = CreateListViewForElement(GetHwnd(), record, controlId);
  if (placeholder == nullptr) {
    return nullptr;
  }
  // The list takes over an existing window, so the placeholder has to be made first and the skin
  // applied only after this succeeds.
  if (!list->SubclassWindow(placeholder->GetSafeHwnd())) {
    placeholder->DestroyWindow();
    // The record must not hand the engine the handle of a window that was just destroyed.
    record.outControlHwnd = nullptr;
    return nullptr;
  }
  ApplyStandardListSkin(*list);
  list->InitSkin();
  // The frame owns the list from here on; the caller gets a borrowed pointer and must not delete
  // it.
  listViews_.push_back(std::move(list));
  return listViews_.back().get();
}

void Zm5_Frame::OnDocumentLoaded(UINT uid) {
  const element document = element::element_by_uid(GetHwnd(), uid);
  // A document inside a frame has the frame's element as its parent; that element tells banners
  // from ordinary pages.
  const element frame = document.is_valid() ? document.parent() : element();
  if (!frame.is_valid() || !IsBannerFrame(frame)) {
    ZmHtm_Frame::OnDocumentLoaded(uid);
    return;
  }
  ShowBanner(document, frame);
}

void Zm5_Frame::ShowBanner(const element& document, const element& frame) {
  element body = FindFirstMatchingDeep(document, u"body");
  // Without a body the banner stays as it is and its load timer is not stopped.
  if (!body.is_valid()) {
    return;
  }
  body.set_style_attribute("width", u"100%");
  // Frames of this class are told by an event that their document has come; for the other banner
  // frame the slot is made visible directly.
  if (frame.test(u".ipm_frame")) {
    frame.send_event(kDocumentLoadedEvent, 0, frame);
  } else {
    element slot = GetElementW(u"ipm_banner_slot");
    if (slot.is_valid()) {
      slot.set_style_attribute("visibility", u"visible");
    }
  }
  // The page has come, so the time limit must not strike any more.
  KillTimer(kBannerLoadTimer);
}

DWORD Zm5_Frame::OnContentLoaded(UINT uid) {
  // A nonzero answer from the base class is final: availability, access keys and focus are then
  // left alone.
  if (const DWORD answer = ZmHtm_Frame::OnContentLoaded(uid)) {
    return answer;
  }
  const element loaded = element::element_by_uid(GetHwnd(), uid);
  if (!loaded.is_valid()) {
    return 0;
  }
  if (host_ != nullptr) {
    ApplyUiAvailability(loaded, host_->UiConditions());
  }
  EnableAccessKeys(GetHwnd(), false);
  AnnounceFocus();
  return 0;
}

void Zm5_Frame::AnnounceFocus() {
  const element root = GetRootElement();
  // After a load, assistive tools get a focus event with the element's uid as the child id.
  // Nothing is sent when no element has the focus.
  const element focused = root.is_valid() ? root.find_first(":focus") : element();
  if (focused.is_valid()) {
    NotifyWinEvent(EVENT_OBJECT_FOCUS, GetSafeHwnd(), static_cast<LONG>(focused.get_element_uid()), 0);
  }
}
