/*
 * Connects the connections page with its list and fills the side pane about the selected program.
 * Attaching an element creates its Page, writes the list widget into the container and hands the
 * list a pointer to that Page; detaching stops the timer and clears that pointer before the Page
 * is destroyed. A selection reported through ShowDetails shows the version texts at once and
 * starts a short delay, after which a posted event starts the signature lookup; its result is read
 * when the matching app event arrives. Named commands come in through OnCommand and act on the
 * list's selection or view options.
 */
#include "firewall/ui/connections/ZmBehav_PageFwConnections.h"

#include <set>
#include <span>

#include "app/base/conditions/GuestAccess.h"
#include "app/frame/ZmDlg_Settings.h"
#include "behaviors/treelist/ZmTreeListview.h"
#include "crt/CaseFold.h"
#include "crt/Format.h"
#include "crt/Utf.h"
#include "engine/GuidText.h"
#include "engine/interfaces/IZemroFirewall.h"
#include "firewall/IpAddress.h"
#include "firewall/IpAddressToString.h"
#include "firewall/ui/addresses/ZfwDlg_GeoIP.h"
#include "firewall/ui/connections/ConnectionTexts.h"
#include "firewall/ui/connections/ConnectionsPage.h"
#include "firewall/ui/connections/Zfw_ConListCtrl.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/resources/UiResourceModules.h"
#include "settings/SettingsPasswordGate.h"
#include "settings/fileinfo/CFileVersionInfo.h"
#include "win32/Window.h"

namespace zfw_connection_list {
namespace {

// FindList searches for the id treelist, so the two must change together.
constexpr char kListWidget[] = "<widget #treelist type=\"Zfw_ConListCtrl\"/>";
constexpr UINT kSignedBySystem = 437;
constexpr UINT kSystemCompany = 438;
constexpr UINT kSystemDescription = 439;
constexpr UINT kCheckingSignature = 396;
constexpr UINT kNotSigned = 395;
constexpr uint32_t kLastSystemProcess = 11;
constexpr int kSummaryMode = 0;
constexpr int kTracerouteMode = 1;

using htmlayout::dom::element;

// The page elements whose pane timers may still fire: a timer of a detached page does nothing.
std::set<HELEMENT>& ActivePages() {
  // Static because OnLookupDelayTimer is a plain callback that receives a timer id and no object
  // to ask.
  static std::set<HELEMENT> pages;
  return pages;
}

void SetText(const element& page, std::u16string_view id, const std::u16string& text) {
  element target = GetElementByIdInSameWindow(page, id);
  if (target.is_valid()) {
    target.set_text(text.c_str());
  }
}

// The attribute on file_details takes "yes", "no" or "unknown". It is separate from the element
// with the id signed, which holds the text.
void SetSignedState(const element& page, const char16_t* state) {
  element details = GetElementByIdInSameWindow(page, u"file_details");
  if (details.is_valid()) {
    details.set_attribute("signed", state);
    details.update();
  }
}

bool IsSystemProcess(const Zfw_ConListItem& row) {
  const uint32_t process = row.connection.processId;
  // Ids 1 to 11 count as system processes; 0 does not, unless the path is "System" in any letter
  // case.
  return (process >= 1 && process <= kLastSystemProcess) || crt::EqualsIgnoreAsciiCase(row.path, u"System");
}

std::u16string GuidText(const GUID& guid) {
  WCHAR text[engine::kGuidTextLength] = {};
  FormatGuidString(guid, text);
  return text;
}

std::u16string RemoteAddressText(const ZfwConnection& connection) {
  return IpAddressToString(CopyIpAddressFromSockaddr(std::span<const uint8_t, kSocketAddressSize>(
      reinterpret_cast<const uint8_t*>(&connection.remote), kSocketAddressSize)));
}

// The window that hears the signature's answer: the root window's parent, else the root window.
HWND ReplyWindowOf(HELEMENT element) {
  const HWND root = GetElementRootHwndOf(element);
  const HWND parent = root != nullptr ? GetParent(root) : nullptr;
  return parent != nullptr ? parent : root;
}

// The timer id is the page's handle, and it is wrapped in an element only after ActivePages
// confirms that the page is attached. KillTimer comes first because a Windows timer repeats until
// it is killed.
void OnLookupDelayTimer(HWND window, UINT, UINT_PTR id, DWORD) {
  KillTimer(window, id);
  const auto page = reinterpret_cast<HELEMENT>(id);
  if (ActivePages().contains(page)) {
    element(page).post_event(ZmBehav_PageFwConnections::kLookupEvent);
  }
}

}  // namespace

// One attached page element: the list's view of its page and the details pane's state.
class ZmBehav_PageFwConnections::Page final : public ConnectionsPage {
 public:
  explicit Page(HELEMENT element) : pageElement(element) {}
  ~Page() { signature->Release(); }
  // A copy would hold the same signature pointer and release it a second time.
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  void ShowDetails(const Zfw_ConListItem& row) override;
  void ShowContextMenu(POINT screenPoint) override;
  void StopTimer() const {
    KillTimer(GetElementRootHwndOf(static_cast<HELEMENT>(pageElement)),
              reinterpret_cast<UINT_PTR>(static_cast<HELEMENT>(pageElement)));
  }

  element pageElement;
  std::u16string lastPath;
  CGetFileSignature* signature = new CGetFileSignature;

 private:
  void ShowSystemProcess();
  void StartLookupDelay(const std::u16string& path);
};

void ZmBehav_PageFwConnections::Page::ShowDetails(const Zfw_ConListItem& row) {
  SetText(pageElement, u"path", row.path);
  if (IsSystemProcess(row)) {
    StopTimer();
    // Stored for system rows too: going from a program to System and back must find a different
    // lastPath, or the system texts would stay in the pane.
    lastPath = row.path;
    ShowSystemProcess();
    return;
  }
  // Another connection of the same program leaves the pane as it is, without a new lookup.
  if (!crt::EqualsIgnoreAsciiCase(row.path, lastPath)) {
    StartLookupDelay(row.path);
  }
}

void ZmBehav_PageFwConnections::Page::ShowSystemProcess() {
  SetText(pageElement, u"signed", htmlui::LanguageString(kSignedBySystem));
  SetSignedState(pageElement, u"yes");
  SetText(pageElement, u"company", htmlui::LanguageString(kSystemCompany));
  SetText(pageElement, u"desc", htmlui::LanguageString(kSystemDescription));
}

// Reads the version texts at once but lets the signature wait for kLookupDelay, which each new
// path restarts. With selections at 0 and 150 ms the first timer is killed, and one lookup starts
// at about 350 ms for the second path, which lastPath holds by then.
void ZmBehav_PageFwConnections::Page::StartLookupDelay(const std::u16string& path) {
  CFileVersionInfo version;
  const bool read = version.Create(path.c_str());
  SetText(pageElement, u"desc", read ? std::u16string(version.GetFileDescription().Str()) : u"");
  SetText(pageElement, u"company", read ? std::u16string(version.GetCompanyName().Str()) : u"");
  StopTimer();
  lastPath = path;
  SetText(pageElement, u"signed", htmlui::LanguageString(kCheckingSignature));
  SetSignedState(pageElement, u"unknown");
  SetTimer(GetElementRootHwndOf(static_cast<HELEMENT>(pageElement)),
           reinterpret_cast<UINT_PTR>(static_cast<HELEMENT>(pageElement)), kLookupDelay, &OnLookupDelayTimer);
}

void ZmBehav_PageFwConnections::Page::ShowContextMenu(POINT screenPoint) {
  const Zfw_ConListCtrl* list = FindList(static_cast<HELEMENT>(pageElement));
  element menu = GetElementByIdInSameWindow(pageElement, u"context_con");
  // The menu's commands work on the selected row, so it does not open without one.
  if (list == nullptr || list->SelectedRow() == nullptr || !menu.is_valid()) {
    return;
  }
  ScreenToClient(GetElementRootHwndOf(static_cast<HELEMENT>(pageElement)), &screenPoint);
  menu.show_popup_at(screenPoint);
}

// ---- The behaviour.

ZmBehav_PageFwConnections::ZmBehav_PageFwConnections(ZmAppContext& context, FrameHost& frames)
    : ZmBehav("ZmBehav_PageFwConnections", kSubscription), context_(context), frames_(frames) {}

ZmBehav_PageFwConnections::~ZmBehav_PageFwConnections() = default;

void ZmBehav_PageFwConnections::attached(HELEMENT element) {
  ActivePages().insert(element);
  auto& page = pages_[element];
  page = std::make_unique<Page>(element);
  htmlayout::dom::element container = GetElementByIdInSameWindowOf(element, u"list_container");
  if (container.is_valid()) {
    // Writing the markup brings the list widget into the page, so FindList has to come after it.
    container.set_html(kListWidget);
  }
  SubscribeToNotification(AppEvent::kFileSignatureReady, element);
  if (Zfw_ConListCtrl* list = FindList(element)) {
    // The list gets its page before Initialise and the refresh timer set it going. The pointer is
    // a plain one; pages_ owns the Page.
    list->SetPage(page.get());
    list->Initialise(context_);
    list->SetTimer(Zfw_ConListCtrl::kRefreshTimer, Zfw_ConListCtrl::kRefreshInterval, nullptr);
  }
  htmlayout::dom::element(element).update();
}

void ZmBehav_PageFwConnections::detached(HELEMENT element) {
  // Taken out first, so that a timer callback still to come finds no active page.
  ActivePages().erase(element);
  if (const auto found = pages_.find(element); found != pages_.end()) {
    found->second->StopTimer();
    if (Zfw_ConListCtrl* list = FindList(element)) {
      // The list has to let go of the Page before pages_.erase destroys it.
      list->SetPage(nullptr);
    }
    pages_.erase(found);
  }
  if (IsSubscribed()) {
    UnsubscribeFromNotification(element);
  }
  ZmBehav::detached(element);
}

bool ZmBehav_PageFwConnections::IsPageActive(HELEMENT element) const { return ActivePages().contains(element); }

// Gives null when the widget is absent, its object is not a ZmTreeListview or the tree is of
// another class. The static_cast relies on the element's object having been stored as a CWnd;
// dynamic_cast checks only from there on.
Zfw_ConListCtrl* ZmBehav_PageFwConnections::FindList(HELEMENT element) {
  const htmlayout::dom::element widget = GetElementByIdInSameWindowOf(element, u"treelist");
  auto* view =
      widget.is_valid() ? dynamic_cast<ZmTreeListview*>(static_cast<CWnd*>(GetElementObject(widget))) : nullptr;
  return view != nullptr ? dynamic_cast<Zfw_ConListCtrl*>(view->treeList) : nullptr;
}

BOOL ZmBehav_PageFwConnections::handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) {
  if (event.cmd == kLookupEvent) {
    OnLookupDelayOver(element);
    return TRUE;
  }
  return ZmBehav::handle_event(element, event);
}

// A known command counts as handled even when the window has no list; only an unknown name returns
// false. The toggles read the current setting from the list, so the page keeps no copy that could
// differ.
bool ZmBehav_PageFwConnections::OnCommand(std::u16string_view name, HELEMENT element, HELEMENT) {
  Zfw_ConListCtrl* list = FindList(element);
  if (name == u"toggle_details") {
    if (list != nullptr) {
      list->SetDetailsView(!list->DetailsView());
    }
  } else if (name == u"full_path") {
    if (list != nullptr) {
      list->SetFullPath(!list->FullPath());
    }
  } else if (name == u"resolve_names") {
    if (list != nullptr) {
      list->SetResolveNames(!list->ResolveNames());
    }
  } else if (name == u"geoip_summary" || name == u"geoip_tracert") {
    ShowGeoIp(element, name == u"geoip_summary" ? kSummaryMode : kTracerouteMode);
  } else if (name == u"kill_connection") {
    KillConnection(element);
  } else if (name == u"show_app") {
    ShowApplicationRules(element);
  } else if (name == u"show_rule") {
    ShowPacketRules(element);
  } else {
    return false;
  }
  return true;
}

// ---- Commands.

void ZmBehav_PageFwConnections::ShowGeoIp(HELEMENT element, int mode) {
  const Zfw_ConListCtrl* list = FindList(element);
  const Zfw_ConListItem* row = list != nullptr ? list->SelectedRow() : nullptr;
  if (row != nullptr) {
    // The address becomes text before the modal dialog runs, because the row may be deleted while
    // it is open.
    RunGeoIp(RemoteAddressText(row->connection), mode);
  }
}

void ZmBehav_PageFwConnections::RunGeoIp(const std::u16string& address, int mode) {
  ZfwDlg_GeoIP dialog(context_, address, mode);
  dialog.DoModalPage(u"IDR_HTM_DIALOG_GEO_IP");
}

bool ZmBehav_PageFwConnections::PassGates() {
  // The password step is reached only when the guest check has passed.
  return CheckGuestAccess(context_.Core(), context_.Util()) && PassSettingsPassword(context_, kAreaFirewall);
}

void ZmBehav_PageFwConnections::KillConnection(HELEMENT element) {
  const Zfw_ConListCtrl* list = FindList(element);
  // The selection is checked before the gates, so that no prompt appears when there is nothing to
  // act on.
  if (list == nullptr || list->SelectedRow() == nullptr || !PassGates()) {
    return;
  }
  // The dialogs of the gates may have changed the selection: the row is taken after them.
  const Zfw_ConListItem* row = list->SelectedRow();
  if (row != nullptr && context_.Firewall() != nullptr) {
    // Only the request goes out here; the list marks the row when the firewall reports the removal
    // to OnConnectionRemoved.
    context_.Firewall()->KillConnection(row->connection.key);
  }
}

void ZmBehav_PageFwConnections::ShowApplicationRules(HELEMENT element) {
  const Zfw_ConListCtrl* list = FindList(element);
  if (list == nullptr || list->SelectedRow() == nullptr || !PassGates()) {
    return;
  }
  // Taken afresh after the gates, for the same reason as in KillConnection.
  if (const Zfw_ConListItem* row = list->SelectedRow()) {
    ZmHtm_Command command(u"show_fw_app_rules:" + GuidText(row->connection.applicationId), element);
    command.Execute(GetElementRootHwndOf(element));
  }
}

void ZmBehav_PageFwConnections::ShowPacketRules(HELEMENT element) {
  const Zfw_ConListCtrl* list = FindList(element);
  if (list == nullptr || list->SelectedRow() == nullptr || !PassGates()) {
    return;
  }
  if (const Zfw_ConListItem* row = list->SelectedRow()) {
    ParamMap arguments;
    arguments.Set(u"guid", GuidText(row->connection.applicationId));
    arguments.Set(u"fullPath", row->path);
    arguments.Set(u"appName", FileNameOfPath(row->path));
    RunPacketRules(arguments);
  }
}

void ZmBehav_PageFwConnections::RunPacketRules(const ParamMap& arguments) {
  ZmDlg_Settings dialog(&frames_, u"", u"", nullptr, nullptr);
  dialog.DoModalPageWithArgs(u"IDR_HTM_DIALOG_FW_PACKET_RULES", arguments);
}

// ---- The details pane's signature.

void ZmBehav_PageFwConnections::OnLookupDelayOver(HELEMENT element) {
  const auto found = pages_.find(element);
  // The event is posted, so the page may have been detached before it arrives.
  if (found == pages_.end()) {
    return;
  }
  Page& page = *found->second;
  // A selection made after the posting has restarted the delay and already changed lastPath.
  // Stopping the timer lets this one lookup serve it instead of starting a second.
  page.StopTimer();
  StartSignatureLookup(*page.signature, page.lastPath, ReplyWindowOf(element));
}

void ZmBehav_PageFwConnections::StartSignatureLookup(CGetFileSignature& request, const std::u16string& path,
                                                     HWND window) {
  request.Start(CString(path.c_str()), window);
}

void ZmBehav_PageFwConnections::OnChannelNotify(HELEMENT element, AppEvent event) {
  if (event == AppEvent::kFileSignatureReady) {
    ShowSignature(element);
  }
}

void ZmBehav_PageFwConnections::ShowSignature(HELEMENT element) {
  const auto found = pages_.find(element);
  if (found == pages_.end()) {
    return;
  }
  auto details = std::make_unique<FileSignatureDetails>();
  found->second->signature->GetResult(*details);
  const htmlayout::dom::element page(element);
  // Status 0 means signed, and the signer then replaces the company read from the version info.
  // Any other status leaves that company text in place.
  if (details->status == 0) {
    SetText(page, u"signed", details->description);
    SetSignedState(page, u"yes");
    SetText(page, u"company", details->signer);
  } else {
    SetText(page, u"signed", htmlui::LanguageString(kNotSigned));
    SetSignedState(page, u"no");
  }
  htmlayout::dom::element signedText = GetElementByIdInSameWindow(page, u"signed");
  if (signedText.is_valid()) {
    signedText.update();
  }
}

}  // namespace zfw_connection_list
