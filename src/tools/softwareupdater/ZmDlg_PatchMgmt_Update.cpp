/*
 * Runs one reusable window. Show finds the page behaviour, asks its client for the products'
 * database ids, builds the content's address and creates the page. Once the content is there,
 * OnRemoteContentReady adds a box per product, and RefreshProductStatuses copies the service's
 * statuses into the boxes, then and at later product notifications. Script calls and window
 * messages enter through handle_scripting_call and WindowProc, which pass on to the base class
 * what the dialog does not answer itself. The ids and the address belong to the current showing
 * and are replaced by the next.
 */
#include "tools/softwareupdater/ZmDlg_PatchMgmt_Update.h"

#include <algorithm>
#include <exception>
#include <span>
#include <string_view>

#include "crt/Utf.h"
#include "fs/Profile.h"
#include "hlengine/Value.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/elements/FindFirstMatchingDeep.h"
#include "htmlui/elements/GlobalBehavior.h"
#include "htmlui/elements/ValueText.h"
#include "htmlui/resources/RequestedUrlRegistry.h"
#include "notify/core/RecordSender.h"
#include "remotecontent/clickstream/ClickstreamEntries.h"
#include "remotecontent/requests/IpmRequestUrl.h"
#include "suite/common/SuiteFolders.h"
#include "tools/UrlEncode.h"
#include "tools/softwareupdater/UpdateListText.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

constexpr UINT kTitleString = 61346;
constexpr char kPageBehavior[] = "ZmBehav_PagePatchMgmt";
constexpr DWORD kWizardUrlLength = 1024;

// FAILED counts as done like UPTODATE, so one failed product does not hold the dialog back. An
// empty status, as left by a query that threw, does not count.
bool IsDone(std::u16string_view status) { return status == u"UPTODATE" || status == u"FAILED"; }

// A product id or property name from the script; empty when the argument is not text.
std::string NarrowArgument(const VALUE& value) { return crt::Utf16ToUtf8(htmlui::ValueText(value)); }

// The script gets its own copy in retval, so callers may pass a temporary.
void Return(XCALL_PARAMS& params, const json::value& value) { ValueCopy(&params.retval, &value.raw()); }

// The address in swhealth.ini that stands in for the remote-content service's; empty when there is none.
std::u16string RemoteWizardUrl() {
  const std::u16string ini = std::u16string(fsGetZemroProgramPath()) + u"\\swhealth.ini";
  std::u16string url(kWizardUrlLength, u'\0');
  // The result is the number of characters copied without the terminator, so resizing to it trims
  // the buffer: a missing file or key gives 0 and an empty address, and a longer one is cut at
  // 1023 characters.
  const DWORD length =
      GetPrivateProfileStringW(u"App", u"RemoteWizardUrl", u"", url.data(), kWizardUrlLength, ini.c_str());
  url.resize(length);
  return url;
}

// The address the page's "p" attribute names is honoured only when it is the object of one of the dialog's own
// windows: the content is remote, and its attribute could name any address.
CWnd* OwnWindowObject(HWND dialog, const void* object) {
  struct Search {
    const void* object;
    CWnd* found;
  } search{object, nullptr};
  if (object == nullptr) {
    return nullptr;
  }
  // Nested windows are visited too, so a hosted window's own child can be the match. The address
  // from the page is only compared, not read through, so one that belongs to no window here simply
  // finds nothing.
  EnumChildWindows(
      dialog,
      [](HWND child, LPARAM param) -> BOOL {
        auto& wanted = *reinterpret_cast<Search*>(param);
        CWnd* candidate = CWnd::FromHandlePermanent(child);
        if (candidate == nullptr || static_cast<const void*>(candidate) != wanted.object) {
          return TRUE;
        }
        wanted.found = candidate;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

ZmDlg_PatchMgmt_Update::ZmDlg_PatchMgmt_Update(UpdateDialogHost& host)
    : ZmHtm_DlgRemoteContent(u"", u"Software Updater", false, kWindowFlags, -1), host_(host) {
  topmostWhenTopLevel_ = false;
}

// Goes with the page behaviour at exit, when no page is left to redraw.
ZmDlg_PatchMgmt_Update::~ZmDlg_PatchMgmt_Update() {
  if (GetSafeHwnd() != nullptr) {
    // The object is already being destroyed, so the end of its window must not delete it a second
    // time.
    deleteAfterDestroy = false;
    // Naming the base's method passes over this class's DestroyWindow and with it the broadcast.
    ZmHtm_DlgRemoteContent::DestroyWindow();
  }
}

// Asked for anew at each use, because the page can lose its connection while the dialog is open.
// The shared pointer keeps the client alive for the caller's work.
ZmDlg_PatchMgmt_Update::Client ZmDlg_PatchMgmt_Update::PageClient() const {
  return page_ != nullptr ? page_->GetRpuClient() : Client();
}

bool ZmDlg_PatchMgmt_Update::Show(const std::vector<std::string>& productIds) {
  // An open window keeps its own products: the ids passed in are dropped, and neither the address
  // nor the boxes change.
  if (GetSafeHwnd() != nullptr) {
    ShowWindow(SW_SHOWNORMAL);
    SetFocus();
    return false;
  }
  SetTitle(host_.texts.LoadText(kTitleString).c_str());
  // The cast gives null both when no behaviour has the name and when the one found offers no
  // product client. PageClient turns either into an empty client.
  page_ = dynamic_cast<ProductClientSource*>(host_.services.FindBehavior(kPageBehavior));
  const Client client = PageClient();
  if (!client) {
    return false;
  }
  // Lets OnOK act again: the object outlives its window, and the flag is still set from a showing
  // that was finished.
  finishLogged_ = false;
  productIds_ = productIds;
  // BuildContentUrl only appends, so without this the last showing's ids would lead the new list,
  // and LogClick would journal the wrong product.
  productDatabaseIds_.clear();
  try {
    contentUrl_ = BuildContentUrl(*client);
  } catch (const std::exception&) {
    // The service cannot answer for its products: there is nothing to show.
    return false;
  }
  // The address is set and registered before the page is created, since the page's script can ask
  // for it through GetUrl once it runs.
  htmlui::GetRequestedUrlRegistry().Add(contentUrl_);
  ResetLoadState();
  m_pParentWnd = CWnd::FromHandle(GetDesktopWindow());
  destroyOnClose = true;
  if (!CreatePage(kPage, kWindowFlags)) {
    return false;
  }
  ShowWindow(SW_SHOWNORMAL);
  SetFocus();
  return true;
}

std::u16string ZmDlg_PatchMgmt_Update::BuildContentUrl(zsp::rpc::IEngineClient& client) {
  for (const std::string& id : productIds_) {
    // One entry per product in the same order, an empty one included. LogClick relies on this when
    // it takes the front entry for the first product.
    productDatabaseIds_.push_back(client.queryProductProperty(id.c_str(), ".SPMDBID"));
  }
  std::u16string url;
  BuildIpmRequestUrl(url, kContentElement);
  // For the database ids A and B the parameter becomes %7B%5B%22A%22,%22B%22%5D%7D; the comma
  // stays as it is.
  url += u"&p_asup=" + UrlEncode(crt::Utf8ToUtf16(BuildUpdateListText(productDatabaseIds_)), false);
  // Replaces the whole address, product list included. The database ids gathered above are still
  // needed for the journal.
  if (std::u16string wizardUrl = RemoteWizardUrl(); !wizardUrl.empty()) {
    url = std::move(wizardUrl);
  }
  return url;
}

BOOL ZmDlg_PatchMgmt_Update::OnInitDialog() {
  const BOOL result = ZmHtm_DlgRemoteContent::OnInitDialog();
  if (!IsModal()) {
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(host_.icons.ForSize(ICON_SMALL)));
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(host_.icons.ForSize(ICON_BIG)));
  }
  return result;
}

htmlayout::dom::element ZmDlg_PatchMgmt_Update::RemoteContentRoot() const { return GetElementW(u"remote_content"); }

// Without a root the invalid root itself is returned, so callers need just one is_valid check.
htmlayout::dom::element ZmDlg_PatchMgmt_Update::RemoteContentBody() const {
  const htmlayout::dom::element root = RemoteContentRoot();
  return root.is_valid() ? FindFirstMatchingDeep(root, u"body") : root;
}

// The boxes are filled before the base handles the event. Content without a body gets none, but
// the base is still told.
void ZmDlg_PatchMgmt_Update::OnRemoteContentReady() {
  if (const htmlayout::dom::element body = RemoteContentBody(); body.is_valid()) {
    FillProductBoxes(body);
  }
  ZmHtm_DlgRemoteContent::OnRemoteContentReady();
}

void ZmDlg_PatchMgmt_Update::FillProductBoxes(const htmlayout::dom::element& body) {
  const htmlayout::dom::element productTemplate = FindDescendantById(body, u"product_template");
  htmlayout::dom::element container = FindDescendantById(body, u"product_container");
  // Leaving here also skips the refresh below, so such content is not marked done before a
  // notification arrives.
  if (!productTemplate.is_valid() || !container.is_valid() || !PageClient()) {
    return;
  }
  const std::string content = productTemplate.get_html(false);
  for (const std::string& id : productIds_) {
    // Appending hands back no element, so the new box carries a passing "template" attribute to be
    // found by. It is removed at once, which leaves the next round's box as the only match.
    container.set_html("<div class=\"product_box\" template></div>", SIH_APPEND_AFTER_LAST);
    htmlayout::dom::element box = container.find_first("#product_container > .product_box[template]");
    if (box.is_valid()) {
      box.remove_attribute("template");
      // RefreshProductStatuses reads the product id back from this attribute.
      box.set_attribute("id", crt::Utf8ToUtf16(id).c_str());
      box.set_html(content);
    }
  }
  container.update(true);
  RefreshProductStatuses();
}

void ZmDlg_PatchMgmt_Update::RefreshProductStatuses() {
  const htmlayout::dom::element root = RemoteContentRoot();
  const Client client = PageClient();
  if (!root.is_valid() || !client) {
    return;
  }
  // Starts as true, so content without boxes counts as done. UPTODATE with INSTALLING ends as
  // false, UPTODATE with FAILED as true.
  bool done = true;
  for (htmlayout::dom::element& box : root.find_all("#product_container > .product_box")) {
    const char16_t* id = box.get_attribute("id");
    // New for each box, so a failed query overwrites the old status with an empty one and does not
    // repeat the previous box's.
    std::u16string status;
    try {
      status = crt::Utf8ToUtf16(client->queryProductProperty(crt::Utf16ToUtf8(id ? id : u"").c_str(), "STATUS"));
    } catch (const std::exception&) {
      // A product the service cannot answer for is not done.
    }
    box.set_attribute("status", status.c_str());
    done = done && IsDone(status);
  }
  htmlayout::dom::element body = RemoteContentBody();
  // The mark is not taken back when a product becomes busy again. Each later refresh that finds
  // every box done brings the window to the front again.
  if (done && body.is_valid()) {
    body.set_attribute("update_done", u"");
    ShowWindow(SW_SHOWNORMAL);
    SetForegroundWindow();
    SetFocus();
  }
}

void ZmDlg_PatchMgmt_Update::SendNotification(AppEvent event, LPARAM value) {
  if (event == AppEvent::kProductsRebuilt || event == AppEvent::kProductStatesChanged) {
    RefreshProductStatuses();
    return;
  }
  ZmHtm_DlgRemoteContent::SendNotification(event, value);
}

LRESULT ZmDlg_PatchMgmt_Update::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kUpdateDialogCommandMessage) {
    // wParam is an address, which has meaning only within the process that sent it, so the sender
    // is checked before the text is read. A refused message is still answered with 0 and does not
    // reach the base.
    if (wParam != 0 && notify::RecordComesFromThisProcess()) {
      OnHostedWindowCommand(reinterpret_cast<const char16_t*>(wParam), lParam);
    }
    return 0;
  }
  return ZmHtm_DlgRemoteContent::WindowProc(message, wParam, lParam);
}

void ZmDlg_PatchMgmt_Update::OnHostedWindowCommand(std::u16string_view command, LPARAM value) {
  htmlayout::dom::element body = RemoteContentBody();
  if (!body.is_valid()) {
    return;
  }
  // A value of 3 is written as "3". OfferReady ignores the number, and an unknown command changes
  // nothing.
  const std::u16string number = crt::Utf8ToUtf16(std::to_string(value));
  if (command == u"OfferReady") {
    body.set_attribute("offer_ready", u"");
  } else if (command == u"OfferSelected") {
    body.set_attribute("offer_selected", number.c_str());
  } else if (command == u"OfferFailed") {
    body.set_attribute("offer_failed", number.c_str());
  }
}

BOOL ZmDlg_PatchMgmt_Update::handle_scripting_call(HELEMENT element, XCALL_PARAMS& params) {
  // A missing name becomes empty text, matches no method below and so goes to the base.
  const std::string_view method = params.method_name != nullptr ? params.method_name : "";
  if (method == "GetUrl") {
    Return(params, json::value(contentUrl_));
    return TRUE;
  }
  // The count is checked before SendCommand reads its arguments. When the element has no window of
  // this dialog, the call falls through to the base.
  if (method == "SendCommand" && params.argc == 2 && SendCommand(params)) {
    return TRUE;
  }
  if (method == "SendToDescendants" && (params.argc == 1 || params.argc == 2)) {
    SendToDescendants(params);
    return TRUE;
  }
  if (method == "QueryProductProperty" && params.argc >= 2) {
    QueryProductProperty(params);
    return TRUE;
  }
  return ZmHtm_DlgRemoteContent::handle_scripting_call(element, params);
}

bool ZmDlg_PatchMgmt_Update::SendCommand(const XCALL_PARAMS& params) {
  const htmlayout::dom::element root = RemoteContentRoot();
  const htmlayout::dom::element target =
      root.is_valid() ? FindDescendantById(root, htmlui::ValueText(params.argv[0])) : root;
  CWnd* window = target.is_valid() ? OwnWindowObject(GetSafeHwnd(), GetElementObject(target)) : nullptr;
  if (window == nullptr) {
    return false;
  }
  const std::u16string command = htmlui::ValueText(params.argv[1]);
  // SendMessage returns only after the window has handled the command, so the local text outlives
  // its use; a posted message would carry a dangling address.
  window->SendMessage(kUpdateDialogCommandMessage, reinterpret_cast<WPARAM>(command.c_str()), 0);
  return true;
}

void ZmDlg_PatchMgmt_Update::SendToDescendants(const XCALL_PARAMS& params) {
  const std::u16string command = htmlui::ValueText(params.argv[0]);
  const json::value deep = params.argc == 2 ? json::value::from(params.argv[1]) : json::value(1);
  const auto send = [](HWND window, LPARAM text) -> BOOL {
    ::SendMessageW(window, kUpdateDialogCommandMessage, static_cast<WPARAM>(text), 0);
    return TRUE;
  };
  const auto text = reinterpret_cast<LPARAM>(command.c_str());
  // Only an integer 0 limits the command to direct children. A missing second argument counts as
  // 1, and a value of another type also reaches nested windows.
  if (!(deep.is_int() && deep.get(1) == 0)) {
    EnumChildWindows(GetSafeHwnd(), send, text);
    return;
  }
  for (HWND child = ::GetWindow(GetSafeHwnd(), GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    send(child, text);
  }
}

void ZmDlg_PatchMgmt_Update::QueryProductProperty(XCALL_PARAMS& params) {
  std::string value;
  if (const Client client = PageClient()) {
    try {
      value =
          client->queryProductProperty(NarrowArgument(params.argv[0]).c_str(), NarrowArgument(params.argv[1]).c_str());
    } catch (const std::exception&) {
      // Answered with the property's name, as for a property without a value.
    }
  }
  // A missing client, a failed query and an empty value all end here: asking for USERFIX when it
  // has no value returns "USERFIX".
  if (value.empty()) {
    ValueCopy(&params.retval, &params.argv[1]);
  } else {
    Return(params, json::value(crt::Utf8ToUtf16(value)));
  }
}

template <typename MakeEntry>
void ZmDlg_PatchMgmt_Update::LogClick(const MakeEntry& makeEntry) {
  // Without products there is no id to journal, so a click in such a showing leaves no line.
  if (productDatabaseIds_.empty()) {
    return;
  }
  const htmlayout::dom::element body = RemoteContentBody();
  const char16_t* provider = body.is_valid() ? body.get_attribute("offer_provider") : nullptr;
  try {
    // The converted provider is a temporary that lives until Write returns, so both pointers stay
    // valid for the entry.
    journal_.Write(
        makeEntry(crt::Utf16ToUtf8(provider != nullptr ? provider : u"").c_str(), productDatabaseIds_.front().c_str()));
  } catch (const std::exception&) {
    // The click is lost; the dialog carries on.
  }
}

void ZmDlg_PatchMgmt_Update::OnOK() {
  if (finishLogged_) {
    return;
  }
  // Set before anything else runs, so a second OK neither journals nor reaches the base until Show
  // clears the flag.
  finishLogged_ = true;
  // Journaled before the base handles OK, because LogClick reads the offer provider from content
  // that goes away with the window.
  LogClick([](const char* provider, const char* product) { return MakeFinishClickEntry(provider, product); });
  ZmHtm_DlgRemoteContent::OnOK();
}

void ZmDlg_PatchMgmt_Update::OnCancel() {
  // No flag guards this: each cancel of a showing with products writes its own entry.
  LogClick([](const char* provider, const char* product) { return MakeCloseClickEntry(provider, product); });
  ZmHtm_DlgRemoteContent::OnCancel();
}

BOOL ZmDlg_PatchMgmt_Update::DestroyWindow() {
  // Sent while the window still exists, and only then, so a repeated call does not broadcast
  // again.
  if (GetSafeHwnd() != nullptr) {
    host_.context.BroadcastNotification(AppEvent::kProductStatesChanged, 0);
  }
  return ZmHtm_DlgRemoteContent::DestroyWindow();
}
