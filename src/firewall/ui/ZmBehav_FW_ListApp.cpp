/*
 * Shows the firewall's applications as a tree of groups in a page element and keeps one
 * application selected. Attaching subscribes to notifications and builds the tree; a firewall
 * change builds it again from nothing. Selecting a row stores its GUID and starts reading the
 * file's signature and version, whose answers arrive later as notifications and fill the details.
 * Check marks survive a rebuild only through the stored UI values. Page elements are found by id
 * from list_, so list_ must be valid before any of this runs.
 */
#include "firewall/ui/ZmBehav_FW_ListApp.h"

#include <cstring>
#include <memory>
#include <vector>

#include "crt/Format.h"
#include "engine/GuidText.h"
#include "engine/interfaces/IZemroFirewall.h"
#include "firewall/ui/AppRuleRows.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/ZmAppServices.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/elements/ValueText.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "settings/fileinfo/CFileVersionInfo.h"
#include "utilities/LinguisticCase.h"
#include "win32/Recorders.h"
#include "win32/Window.h"

namespace {

using htmlayout::dom::element;

constexpr UINT kNotSigned = 395;
constexpr UINT kCheckingSignature = 396;

// The selected application's GUID is stored under the first name, and each group's checked state
// under the prefix followed by the row's id.
constexpr char16_t kSelectedValue[] = u"AppListCurrApp";
constexpr char16_t kGroupValuePrefix[] = u"AppListGroup";
constexpr char16_t kApplicationRow[] = u".branch > .expandable > .branch";
// Groups show their state with the same checked bit, so the selector asks for a branch nested in
// another branch. The caption with the id system_proc is left out, so that selecting an
// application does not clear it.
constexpr char16_t kSelectedCaption[] = u".branch > .expandable > .branch  > caption:checked:not(#system_proc)";

// The firewall's own handle on an application: its GUID's four words in memory order.
Zfw::CZfwApplication* OpenApplication(IZemroFirewall& firewall, const GUID& guid) {
  // A GUID and four DWORDs are both 16 bytes; copying avoids reading the GUID through a pointer of
  // another type.
  DWORD words[4];
  std::memcpy(words, &guid, sizeof words);
  return firewall.OpenApplication(words[0], words[1], words[2], words[3]);
}

// A row without an id stands for a fresh GUID, which names no application.
GUID RowGuid(const element& row) {
  const WCHAR* id = row.is_valid() ? row.get_attribute("id") : nullptr;
  GUID guid;
  GuidFromStringOrNew(guid, &id);
  return guid;
}

// Opened by the row's id and released when it goes; null when the firewall has no such application.
class OpenedApplication {
 public:
  OpenedApplication(IZemroFirewall& firewall, const element& row)
      : firewall_(firewall), application_(OpenApplication(firewall, RowGuid(row))) {}
  ~OpenedApplication() {
    if (application_ != nullptr) {
      firewall_.ReleaseApplication(application_);
    }
  }
  // Two copies would release the same application twice.
  OpenedApplication(const OpenedApplication&) = delete;
  OpenedApplication& operator=(const OpenedApplication&) = delete;

  Zfw::CZfwApplication* get() const { return application_; }

 private:
  IZemroFirewall& firewall_;
  Zfw::CZfwApplication* application_;
};

// An id the page does not have is passed over silently, so callers need not check for it.
void SetTextById(const element& list, std::u16string_view id, const std::u16string& text) {
  element target = GetElementByIdInSameWindow(list, id);
  if (target.is_valid()) {
    target.set_text(text.c_str(), text.size());
  }
}

// The attribute is "unknown" while the check runs, then "yes" or "no".
void SetSignedState(const element& list, const char16_t* state) {
  element details = GetElementByIdInSameWindow(list, u"file_details");
  if (details.is_valid()) {
    details.set_attribute("signed", state);
    details.update();
  }
}

// None when there are no services or the value cannot be loaded; callers then leave the row as the
// template made it.
std::optional<DWORD> LoadState(const std::u16string& name) {
  ZmAppServices* services = GetZmAppServices();
  DWORD state = 0;
  if (services == nullptr || services->LoadUiValue(name.c_str(), &state, sizeof state) != 0) {
    return std::nullopt;
  }
  return state;
}

void SaveValue(const std::u16string& name, const void* data, DWORD size) {
  if (ZmAppServices* services = GetZmAppServices()) {
    services->SaveUiValue(name.c_str(), data, size);
  }
}

void RestoreGroupState(const element& row) {
  const char16_t* id = row.get_attribute("id");
  element caption = row.child(0);
  if (id == nullptr || !caption.is_valid()) {
    return;
  }
  // The stored bits are only switched on, so a stored 0 changes nothing.
  if (const std::optional<DWORD> state = LoadState(kGroupValuePrefix + std::u16string(id))) {
    caption.set_state(*state);
  }
}

void EmptyById(const element& list, std::u16string_view id) { SetTextById(list, id, u""); }

}  // namespace

ZmBehav_FW_ListApp::ZmBehav_FW_ListApp(ZmAppContext& context)
    : ZmBehav("ZmBehav_FW_ListApp", kSubscription), context_(context) {}

ZmBehav_FW_ListApp::~ZmBehav_FW_ListApp() = default;

void ZmBehav_FW_ListApp::attached(HELEMENT he) {
  SubscribeToNotification(AppEvent::kFirewallStateChanged, he);
  SubscribeToNotification(AppEvent::kFileSignatureReady, he);
  SubscribeToNotification(AppEvent::kFileVersionReady, he);
  // Rebuild looks up the page's elements through list_, so it has to be set first.
  list_ = he;
  if (IZemroFirewall* firewall = context_.Firewall()) {
    firewall->BeginChanges();
  }
  Rebuild();
}

void ZmBehav_FW_ListApp::detached(HELEMENT he) {
  // Emptied first, so that a notification still arriving is dropped by the check in
  // OnChannelNotify.
  list_ = element();
  if (IsSubscribed()) {
    UnsubscribeFromNotification(he);
  }
  ZmBehav::detached(he);
}

void ZmBehav_FW_ListApp::OnChannelNotify(HELEMENT, AppEvent event) {
  if (!list_.is_valid()) {
    return;
  }
  if (event == AppEvent::kFirewallStateChanged) {
    Rebuild();
  } else if (event == AppEvent::kFileSignatureReady) {
    ShowSignature();
  } else if (event == AppEvent::kFileVersionReady) {
    ShowVersion();
  }
}

// ---- The tree.

void ZmBehav_FW_ListApp::Rebuild() {
  // Without a firewall the page is left as it is, and returning here comes before the wait cursor
  // is set.
  IZemroFirewall* firewall = context_.Firewall();
  if (firewall == nullptr) {
    return;
  }
  SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  // Rows are appended, so a rebuild that kept the old tree would show its rows twice.
  EmptyById(list_, u"tree_list");
  EmptyById(list_, u"new_app_popup");
  EmptyById(list_, u"move_submenu");
  const std::optional<GUID> selected = ApplicationToSelect();
  AddSystemProcesses();
  DWORD count = 0;
  if (firewall->GetAppGroupCount(&count) == 0) {
    // The first call gives the number of groups and the second fills a buffer of that size. If
    // either fails, only the system processes are listed.
    std::vector<GUID> groups(count);
    if (firewall->GetAppGroupGuids(groups.data(), count) == 0) {
      for (const GUID& group : groups) {
        AddGroup(group, selected);
      }
    }
  }
  if (ZmHtm_Base* window = GetHtmWindowOfElement(list_)) {
    window->LoadBoundValues(list_, 1);
  }
  list_.update();
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}

// The page's argument names an application of its own; a text that is no GUID names none, and the stored
// selection serves as though no argument was given.
std::optional<GUID> ZmBehav_FW_ListApp::ApplicationToSelect() const {
  const std::optional<std::u16string> argument = PageArgument(list_, u"app_guid");
  GUID guid;
  if (argument && !argument->empty() && GuidFromString(argument->c_str(), &guid) == STATUS_SUCCESS) {
    return guid;
  }
  ZmAppServices* services = GetZmAppServices();
  if (services != nullptr && services->LoadUiValue(kSelectedValue, &guid, sizeof guid) == 0) {
    return guid;
  }
  // With no GUID, AddGroup matches no row, and no file details are requested.
  return std::nullopt;
}

void ZmBehav_FW_ListApp::AddSystemProcesses() {
  const element source = GetElementByIdInSameWindow(list_, u"system_proc_source");
  element tree = GetElementByIdInSameWindow(list_, u"tree_list");
  if (!source.is_valid() || !tree.is_valid()) {
    return;
  }
  element row = source.clone();
  // The copy needs an id of its own: with the source's id, a later lookup of system_proc_source
  // could find the copy.
  row.set_attribute("id", app_rules::kSystemProcessesId);
  tree.append(row);
  const std::optional<DWORD> state = LoadState(kGroupValuePrefix + std::u16string(app_rules::kSystemProcessesId));
  element caption = row.child(0);
  // Only the checked bit of the stored value is used here, while RestoreGroupState applies the
  // whole value.
  if (state && (*state & STATE_CHECKED) != 0 && caption.is_valid()) {
    caption.set_state(STATE_CHECKED);
  }
}

void ZmBehav_FW_ListApp::AddGroup(const GUID& guid, const std::optional<GUID>& selected) {
  // The pointer is not tested here: Rebuild, the caller, has already returned if there is no
  // firewall.
  IZemroFirewall& firewall = *context_.Firewall();
  Zfw::CZfwAppGroup* group = firewall.OpenAppGroup(guid);
  // From here on the group is open and must reach ReleaseAppGroup at the end, which is why the
  // later failures skip a step and do not return.
  if (group == nullptr) {
    return;
  }
  element row = app_rules::AddGroupRow(list_, group->Name(), app_rules::GuidText(guid));
  const DWORD members = group->GetNumberOfApps();
  if (row.is_valid()) {
    RestoreGroupState(row);
  }
  if (row.is_valid() && members > 0) {
    element count = row.find_first(u".count");
    if (count.is_valid()) {
      // Three members show as (3); an empty group never gets here and keeps the template's text.
      const std::u16string text = crt::FormatW(u"(%u)", members);
      count.set_text(text.c_str(), text.size());
    }
    std::vector<GUID> applications(members);
    if (firewall.GetGroupAppGuids(guid, applications.data(), members) == 0) {
      for (const GUID& id : applications) {
        Zfw::CZfwApplication* application = OpenApplication(firewall, id);
        if (application == nullptr) {
          continue;
        }
        element appRow = app_rules::AddApplicationRow(list_, row, *application);
        if (appRow.is_valid() && selected && *selected == id) {
          // The row is checked directly and not through SelectApplication, so building the tree
          // does not overwrite the stored selection, for instance with a GUID from the page's
          // argument. The details are requested before the application is released below, because
          // they read its path.
          appRow.child(0).set_state(STATE_CHECKED);
          ShowFileDetails(appRow, *application);
        }
        firewall.ReleaseApplication(application);
      }
    }
  }
  firewall.ReleaseAppGroup(group);
  list_.update();
}

// ---- Selection and the file details.

BOOL ZmBehav_FW_ListApp::handle_mouse(HELEMENT he, MOUSE_PARAMS& params) {
  IZemroFirewall* firewall = context_.Firewall();
  // Every path returns FALSE, so the click also goes on to other handlers.
  if (params.cmd != MOUSE_UP || firewall == nullptr || !list_.is_valid()) {
    return FALSE;
  }
  const element row = element(he).find_nearest_parent(u".branch");
  const element caption = row.is_valid() ? row.child(0) : element();
  // A click on a group caption fails the row test, and one on the selected application stops at
  // the checked test, so its file is not read again.
  if (!caption.is_valid() || !row.test(kApplicationRow) || caption.get_state(STATE_CHECKED)) {
    return FALSE;
  }
  SelectRowOf(caption);
  return FALSE;
}

// The firewall must exist; both callers test it first. An id the firewall does not know leaves the
// selection unchanged.
void ZmBehav_FW_ListApp::SelectRowOf(element caption) {
  const OpenedApplication application(*context_.Firewall(), caption.parent());
  if (application.get() != nullptr) {
    SelectApplication(caption, *application.get());
  }
}

void ZmBehav_FW_ListApp::SelectApplication(element caption, const Zfw::CZfwApplication& application) {
  const element row = caption.parent();
  // The id must be present, because RowGuid would otherwise make up a fresh GUID and the code
  // below would store it as the selection.
  if (!row.is_valid() || row.get_attribute("id") == nullptr || caption.get_state(STATE_CHECKED)) {
    return;
  }
  // The old caption is looked up before the new one is checked; the other way round, the search
  // could find the new one and clear it.
  element previous = list_.find_first(kSelectedCaption);
  if (previous.is_valid()) {
    previous.set_state(0, STATE_CHECKED);
  }
  caption.set_state(STATE_CHECKED);
  const GUID guid = RowGuid(row);
  SaveValue(kSelectedValue, &guid, sizeof guid);
  list_.update();
  ShowFileDetails(row, application);
}

void ZmBehav_FW_ListApp::ShowFileDetails(const element& row, const Zfw::CZfwApplication& application) {
  if (!row.is_valid()) {
    return;
  }
  const std::u16string path = application.GetModulePathName();
  SetTextById(list_, u"path", path);
  SetTextById(list_, u"signed", htmlui::LanguageString(kCheckingSignature));
  SetSignedState(list_, u"unknown");
  // Left in place from the previous file, this mark would make ShowVersion ignore the new file's
  // version texts.
  list_.remove_attribute("got_sig_info");
  const HWND root = GetElementRootHwnd(list_);
  const HWND parent = GetParent(root);
  // The reply goes to the root window's parent if it has one, otherwise to the root itself.
  StartFileInfo(path, parent != nullptr ? parent : root);
}

void ZmBehav_FW_ListApp::ShowSignature() {
  auto details = std::make_unique<FileSignatureDetails>();
  SignatureAnswer(*details);
  if (details->status != 0) {
    SetTextById(list_, u"signed", htmlui::LanguageString(kNotSigned));
    SetSignedState(list_, u"no");
  } else {
    SetTextById(list_, u"signed", details->description);
    SetSignedState(list_, u"yes");
    SetTextById(list_, u"company", details->signer);
  }
  // ShowVersion tests only whether the attribute exists, so an empty value is enough.
  // ShowFileDetails removes it when the next file is chosen.
  list_.set_attribute("got_sig_info", u"");
}

// The signature names the publisher surely; a version resource read afterwards no longer overrides it.
void ZmBehav_FW_ListApp::ShowVersion() {
  if (list_.get_attribute("got_sig_info") != nullptr) {
    return;
  }
  const std::optional<VersionTexts> texts = VersionAnswer();
  // Without an answer both texts are cleared, so the previous file's description and company do
  // not remain.
  SetTextById(list_, u"desc", texts ? texts->description : u"");
  SetTextById(list_, u"company", texts ? texts->company : u"");
}

// A missing window and a missing argument give the same empty answer.
std::optional<std::u16string> ZmBehav_FW_ListApp::PageArgument(HELEMENT element, std::u16string_view name) const {
  const ZmHtm_Base* window = GetHtmWindowOfElement(element);
  return window != nullptr ? window->GetArg(name) : std::nullopt;
}

void ZmBehav_FW_ListApp::StartFileInfo(const std::u16string& path, HWND replyWindow) {
  fileInfo_.Start(CString(path.c_str()), replyWindow);
}

std::optional<ZmBehav_FW_ListApp::VersionTexts> ZmBehav_FW_ListApp::VersionAnswer() {
  CFileVersionInfo info;
  if (!fileInfo_.Version().GetResult(info)) {
    return std::nullopt;
  }
  return VersionTexts{info.GetFileDescription().Str(), info.GetCompanyName().Str()};
}

void ZmBehav_FW_ListApp::SignatureAnswer(FileSignatureDetails& details) { fileInfo_.Signature().GetResult(details); }

// ---- Commands, group state and the filter.

BOOL ZmBehav_FW_ListApp::handle_event(HELEMENT he, BEHAVIOR_EVENT_PARAMS& event) {
  const element target(event.heTarget);
  // The sinking phase reaches this element before the filter box itself. Returning FALSE lets the
  // change travel on to the box.
  if (event.cmd == (EDIT_VALUE_CHANGED | SINKING) && target.is_valid() && target.test(u"#filter")) {
    Filter(htmlui::ValueText(target.get_value().raw()));
    return FALSE;
  }
  return ZmBehav::handle_event(he, event);
}

bool ZmBehav_FW_ListApp::OnCommand(std::u16string_view name, HELEMENT, HELEMENT target) {
  const element clicked(target);
  if (name == u"group") {
    ToggleGroup(clicked);
    return true;
  }
  if (name == u"app") {
    if (context_.Firewall() != nullptr && list_.is_valid()) {
      SelectRowOf(clicked);
    }
    return true;
  }
  if (name == u"flatten_view") {
    // A ticked box passes no text, which turns the flat view on with every row kept; a cleared box
    // passes an empty text, which turns it off.
    Filter(clicked.get_state(STATE_CHECKED) ? std::nullopt : std::optional<std::u16string>(u""));
    return true;
  }
  return false;
}

void ZmBehav_FW_ListApp::ToggleGroup(element caption) {
  if (!caption.is_valid()) {
    return;
  }
  if (caption.get_state(STATE_CHECKED)) {
    caption.set_state(0, STATE_CHECKED);
  } else {
    caption.set_state(STATE_CHECKED);
  }
  const char16_t* id = caption.parent().get_attribute("id");
  if (id != nullptr) {
    // The caption carries other state bits as well; the mask stores only 0 or STATE_CHECKED.
    const DWORD state = caption.get_state() & STATE_CHECKED;
    SaveValue(kGroupValuePrefix + std::u16string(id), &state, sizeof state);
  }
}

// `text` none shows every application in the flat view; an empty text ends filtering.
void ZmBehav_FW_ListApp::Filter(const std::optional<std::u16string>& text) {
  std::optional<std::u16string> wanted = text;
  if (wanted) {
    // The text and each path are upper-cased the same way, so the match ignores case: "note"
    // becomes NOTE and is found in C:\TOOLS\NOTES.EXE.
    MakeUpperLinguistic(*wanted);
  }
  element tree = GetElementByIdInSameWindow(list_, u"tree_list");
  if (tree.is_valid()) {
    tree.update();
  }
  // Only the list's own attribute goes. Rows keep their old filter marks, and the next filtering
  // decides each application row afresh.
  if (wanted && wanted->empty()) {
    list_.remove_attribute("filter_active");
    return;
  }
  list_.set_attribute("filter_active", u"");
  if (!tree.is_valid()) {
    return;
  }
  IZemroFirewall* firewall = context_.Firewall();
  for (const element& name : tree.find_all(u".app_name")) {
    // The row is two levels above the name; a name placed elsewhere is skipped by the branch test.
    element row = name.parent().parent();
    if (!row.is_valid() || !row.test(u".branch")) {
      continue;
    }
    // Stays empty when the application cannot be opened, and then any text to search for marks the
    // row as filtered out.
    std::u16string path;
    if (firewall != nullptr) {
      const OpenedApplication application(*firewall, row);
      if (application.get() != nullptr) {
        path = application.get()->GetModulePathName();
      }
    }
    MakeUpperLinguistic(path);
    // The search runs over the module's path, not the name shown in the row. With no text at all,
    // each row loses its mark.
    if (wanted && path.find(*wanted) == std::u16string::npos) {
      row.set_attribute("filter", u"");
    } else {
      row.remove_attribute("filter");
    }
  }
}
