/*
 * Adds to the HTML frame window what the application's pages need: native list controls, two
 * script calls, banner display and the release of an unlocked settings area. A page asks for a
 * control by its type attribute, and the frame builds it and answers with its window handle.
 * Loaded documents are sorted by the element that holds them: banners are shown here, others go to
 * the base class. Once content is loaded, the interface conditions are applied to it and the focus
 * is announced. Requests not recognised here fall through to ZmHtm_Frame.
 */
#include "app/object/Zm5_Frame.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "app/conditions/CommandSourceTrust.h"
#include "app/conditions/UiAvailability.h"
#include "app/conditions/UiConditions.h"
#include "app/object/RunningApp.h"
#include "app/object/Zm5_App.h"
#include "app/texts/SupportPackageEstimate.h"
#include "behaviors/controls/CSkinListCtrl.h"
#include "behaviors/controls/StandardListSkin.h"
#include "behaviors/treelist/ZmTreeList.h"
#include "behaviors/treelist/ZmTreeListview.h"
#include "chest/CChestListView.h"
#include "crt/Format.h"
#include "firewall/Zfw_ConListCtrl.h"
#include "firewall/Zfw_LogActivity.h"
#include "firewall/Zfw_LogConnections.h"
#include "hlengine/Value.h"
#include "htmlui/accessibility/accesskeys.h"
#include "htmlui/windows/CreateListViewForElement.h"
#include "htmlui/windows/HtmlWindowEvents.h"
#include "notify/CSystemTray.h"
#include "notify/FindFirstMatchingDeep.h"
#include "sandbox/Snx_ProcTreeList.h"
#include "win32/Recorders.h"
#include "win32/WindowStyles.h"

namespace {

using htmlayout::dom::element;

constexpr DWORD kTreeListViewStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
constexpr UINT kConnectionTreeId = 1114;
constexpr UINT kConnectionViewId = 1115;
constexpr UINT kProcessTreeId = 1119;
constexpr UINT kProcessViewId = 1118;
constexpr UINT kLogActivityId = 1111;
constexpr UINT kChestListId = 1112;
constexpr UINT kLogConnectionsId = 1113;
// The opener's time limit for the banner's page to come.
constexpr UINT_PTR kBannerLoadTimer = 10027;

// Formatted through a 64-bit type so that a pointer value fits whole.
std::u16string Decimal(uintptr_t number) { return crt::FormatW(u"%I64u", static_cast<unsigned long long>(number)); }

// Only the frame itself is tested, not its ancestors.
bool IsBannerFrame(const element& frame) { return frame.test(u"#ipm_banner_frame") || frame.test(u".ipm_frame"); }

}  // namespace

Zm5_Frame::~Zm5_Frame() = default;

void Zm5_Frame::OnCancel() {
  ZmHtm_Frame::OnCancel();
  ReleaseUnlock();
}

void Zm5_Frame::OnFrameOk() {
  ZmHtm_Dialog::OnOK();
  ReleaseUnlock();
}

// An unlock belongs to the frame whose id is stored in unlockedAreas. With 5 stored, closing frame
// 5 sets it to 0, while closing frame 7 leaves the 5 for its owner.
void Zm5_Frame::ReleaseUnlock() {
  Zm5_App* app = RunningApp();
  if (app != nullptr && app->unlockedAreas == static_cast<UINT>(frameId)) {
    app->unlockedAreas = 0;
  }
}

BOOL Zm5_Frame::handle_scripting_call(HELEMENT element, XCALL_PARAMS& params) {
  // A string_view must not be built from a null pointer, so a missing name becomes an empty one,
  // which matches neither call and goes to the base class.
  const std::string_view method = params.method_name != nullptr ? params.method_name : "";
  if (method == "GetEstimatedSize") {
    Zm5_App* app = RunningApp();
    const json::value estimate(std::u16string_view(EstimateSupportPackageSize(app != nullptr ? app->Core() : nullptr)));
    // The estimate is a local that ends with this block, so the script's return value needs its
    // own copy.
    ValueCopy(&params.retval, &estimate.raw());
    return TRUE;
  }
  if (method == "PostZmCommand") {
    PostZmCommand(element, params);
    return TRUE;
  }
  return ZmHtm_Frame::handle_scripting_call(element, params);
}

// Hands the script's first argument to the tray as a command. The count and the array are both
// checked before argv[0] is read, and a call that fails a check is dropped silently, although the
// script still sees it as handled.
void Zm5_Frame::PostZmCommand(HELEMENT element, const XCALL_PARAMS& params) {
  Zm5_App* app = RunningApp();
  if (app == nullptr || params.argc == 0 || params.argv == nullptr) {
    return;
  }
  // The source judged is the document of the calling element; without an element the frame's own
  // root document stands in for it.
  if (!IsTrustedCommandSource(DocumentUrlOf(element != nullptr ? element : static_cast<HELEMENT>(GetRootElement())))) {
    return;
  }
  app->TrayIcon().PostCommand(json::value::from(params.argv[0]).get_string(), 0);
}

// The two tree types return straight away even if their creation failed, with no handle written. A
// list type that failed leaves list null and goes to the base class, just like an unknown or
// missing type.
LRESULT Zm5_Frame::OnCreateControl(NMHL_CREATE_CONTROL& record) {
  const char16_t* typeText = element(record.helement).get_attribute("type");
  const std::u16string_view type = typeText != nullptr ? typeText : u"";
  if (type == u"Zfw_ConListCtrl") {
    return AnswerCreated(record, CreateTreeListView(std::make_unique<zfw_connection_list::Zfw_ConListCtrl>(),
                                                    kConnectionTreeId, kConnectionViewId));
  }
  if (type == u"Snx_ProcTreeList") {
    return AnswerCreated(record, CreateTreeListView(std::make_unique<snx_process_list::Snx_ProcTreeList>(),
                                                    kProcessTreeId, kProcessViewId));
  }
  CWnd* list = nullptr;
  if (type == u"CChestListView") {
    list = CreateSkinListView(std::make_unique<CChestListView>(), record, kChestListId);
    if (list != nullptr) {
      // Keeps the selected rows marked while the focus is elsewhere in the page.
      list->ModifyStyle(0, LVS_SHOWSELALWAYS);
    }
  } else if (type == u"Zfw_LogConnections") {
    list = CreateSkinListView(std::make_unique<fw_log_connections::Zfw_LogConnections>(), record, kLogConnectionsId);
  } else if (type == u"Zfw_LogActivity") {
    list = CreateSkinListView(std::make_unique<fw_log_activity::Zfw_LogActivity>(), record, kLogActivityId);
  }
  if (list == nullptr) {
    return ZmHtm_Frame::OnCreateControl(record);
  }
  return AnswerCreated(record, list);
}

LRESULT Zm5_Frame::AnswerCreated(NMHL_CREATE_CONTROL& record, CWnd* control) {
  if (control != nullptr) {
    // The number is the address of the CWnd part of the object, so whoever turns it back into a
    // pointer has to read it as a CWnd pointer.
    element(record.helement).set_attribute("p", Decimal(reinterpret_cast<uintptr_t>(control)).c_str());
    record.outControlHwnd = control->GetSafeHwnd();
  }
  return 0;
}

// Takes ownership of the list. If the frame has no living window, the early return frees the list
// together with the unique_ptr, before any view exists.
CWnd* Zm5_Frame::CreateTreeListView(std::unique_ptr<ZmTreeList> list, int treeId, UINT viewId) {
  const HWND parent = GetHwnd();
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

// Creates a plain list window for the element and then attaches the given object to it by
// subclassing. The skin is applied after that because it needs a list with a window.
CWnd* Zm5_Frame::CreateSkinListView(std::unique_ptr<CSkinListCtrl> list, NMHL_CREATE_CONTROL& record, UINT controlId) {
  CWnd* placeholder = CreateListViewForElement(GetHwnd(), record, controlId);
  if (placeholder == nullptr) {
    return nullptr;
  }
  if (!list->SubclassWindow(placeholder->GetSafeHwnd())) {
    // The placeholder is useless without its object. The record is cleared as well, so that the
    // handle of a destroyed window is not left in it when the base class is asked next.
    placeholder->DestroyWindow();
    record.outControlHwnd = nullptr;
    return nullptr;
  }
  ApplyStandardListSkin(*list);
  list->InitSkin();
  // The frame keeps the object alive; the returned pointer is borrowed and must not be deleted by
  // the caller.
  listViews_.push_back(std::move(list));
  return listViews_.back().get();
}

void Zm5_Frame::OnDocumentLoaded(UINT uid) {
  const element document = element::element_by_uid(GetHwnd(), uid);
  // The parent of a document is the frame element that holds it. The window's own top document has
  // no parent and therefore takes the base class's way.
  const element frame = document.is_valid() ? document.parent() : element();
  if (!frame.is_valid() || !IsBannerFrame(frame)) {
    ZmHtm_Frame::OnDocumentLoaded(uid);
    return;
  }
  ShowBanner(document, frame);
}

void Zm5_Frame::ShowBanner(const element& document, const element& frame) {
  element body = FindFirstMatchingDeep(document, u"body");
  // Without a body there is nothing to show, and the return leaves the load timer running, so the
  // opener's time limit still applies.
  if (!body.is_valid()) {
    return;
  }
  body.set_style_attribute("width", u"100%");
  // A frame of this class gets an event, with itself as the source, and its listeners do the rest;
  // the other kind of banner has its slot made visible directly.
  if (frame.test(u".ipm_frame")) {
    frame.send_event(kDocumentLoadedEvent, 0, frame);
  } else {
    element slot = GetElementW(u"ipm_banner_slot");
    if (slot.is_valid()) {
      slot.set_style_attribute("visibility", u"visible");
    }
  }
  KillTimer(kBannerLoadTimer);
}

DWORD Zm5_Frame::OnContentLoaded(UINT uid) {
  // A nonzero answer from the base class settles the matter and skips the steps below.
  if (const DWORD answer = ZmHtm_Frame::OnContentLoaded(uid)) {
    return answer;
  }
  const element loaded = element::element_by_uid(GetHwnd(), uid);
  if (!loaded.is_valid()) {
    return 0;
  }
  if (Zm5_App* app = RunningApp()) {
    ApplyUiAvailability(loaded, app->UiConditions());
  }
  EnableAccessKeys(GetHwnd(), false);
  AnnounceFocus();
  return 0;
}

// Sends the focus event with the element's uid as the object id, so that assistive software can
// ask this window about that very element. With nothing focused no event is sent.
void Zm5_Frame::AnnounceFocus() {
  const element root = GetRootElement();
  const element focused = root.is_valid() ? root.find_first(":focus") : element();
  if (focused.is_valid()) {
    NotifyWinEvent(EVENT_OBJECT_FOCUS, GetSafeHwnd(), static_cast<LONG>(focused.get_element_uid()), 0);
  }
}
