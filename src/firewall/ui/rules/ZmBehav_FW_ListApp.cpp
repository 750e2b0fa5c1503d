/*
 * Fills the rules page from the firewall and turns clicks, keys, focus changes and notifications
 * on it into firewall calls. Rebuild empties the tree and adds the system row, the groups and
 * their applications. The rule handlers find the row around the touched element, open the
 * application named by the row's id, change it and pass it to Store, which refills the row when
 * the firewall refuses. Selecting a row starts a file lookup, and its answers arrive later as
 * notifications that ShowSignature and ShowVersion put on the page. Everything works through
 * list_, which is set in attached and emptied in detached.
 */
#include "firewall/ui/rules/ZmBehav_FW_ListApp.h"

#include <cstring>
#include <memory>
#include <vector>

#include "app/frame/ZmDlg_Settings.h"
#include "crt/Format.h"
#include "crt/LeadingNumber.h"
#include "engine/GuidText.h"
#include "engine/interfaces/IZemroFirewall.h"
#include "firewall/ui/rules/AppRuleDetails.h"
#include "firewall/ui/rules/AppRuleRows.h"
#include "hlengine/Value.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/ZmAppServices.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/elements/SuiteErrorText.h"
#include "htmlui/elements/ValueText.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/windows/HtmlWindowEvents.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "settings/fileinfo/CFileVersionInfo.h"
#include "utilities/LinguisticCase.h"
#include "win32/Recorders.h"
#include "win32/VirtualKeys.h"
#include "win32/Window.h"

namespace {

using htmlayout::dom::element;

// Language string ids for the signature line: the first shows when the signature answer has a
// nonzero status, the second until an answer comes.
constexpr UINT kNotSigned = 395;
constexpr UINT kCheckingSignature = 396;

// UI value that holds the selected application's GUID as raw bytes.
constexpr char16_t kSelectedValue[] = u"AppListCurrApp";
// Followed by a row's id, this names the UI value that holds the checked state of that row's
// caption.
constexpr char16_t kGroupValuePrefix[] = u"AppListGroup";
constexpr char16_t kApplicationRow[] = u".branch > .expandable > .branch";
// Group captions use the checked state too, for expansion, so the selected application is told
// apart by its nesting inside another row.
constexpr char16_t kSelectedCaption[] = u".branch > .expandable > .branch  > caption:checked:not(#system_proc)";
constexpr char16_t kPortCaption[] = u"widget[type=\"select-dropdown\"] caption";
constexpr char16_t kPacketRulesPage[] = u"IDR_HTM_DIALOG_FW_PACKET_RULES";

// _wtoi reads a leading number and gives 0 for a text without one, so "4" gives 4 and "abc" gives
// 0.
int IntegerAttribute(const element& target, const char* name) {
  const char16_t* value = target.is_valid() ? target.get_attribute(name) : nullptr;
  return _wtoi(value);
}

// The firewall's own handle on an application: its GUID's four words in memory order.
Zfw::CZfwApplication* OpenApplication(IZemroFirewall& firewall, const GUID& guid) {
  DWORD words[4];
  // Data1 fills the first word, while Data2 and Data3 share the second with Data2 in the low half:
  // {00000001-0002-0003-...} gives words[0] = 1 and words[1] = 0x00030002.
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
  // A copy would release the same application a second time.
  OpenedApplication(const OpenedApplication&) = delete;
  OpenedApplication& operator=(const OpenedApplication&) = delete;

  Zfw::CZfwApplication* get() const { return application_; }

 private:
  // Held by reference for the release in the destructor, so the firewall must outlive this object.
  IZemroFirewall& firewall_;
  Zfw::CZfwApplication* application_;
};

// An id that the page does not have is passed over without an error.
void SetTextById(const element& list, std::u16string_view id, const std::u16string& text) {
  element target = GetElementByIdInSameWindow(list, id);
  if (target.is_valid()) {
    target.set_text(text.c_str(), text.size());
  }
}

// The callers use "unknown" while the lookup runs, then "yes" or "no".
void SetSignedState(const element& list, const char16_t* state) {
  element details = GetElementByIdInSameWindow(list, u"file_details");
  if (details.is_valid()) {
    details.set_attribute("signed", state);
    details.update();
  }
}

// Nothing is returned when there are no services or the load fails, which keeps a missing value
// apart from a stored 0.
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
  // The stored bits are only added to the caption's state, so a stored 0 leaves the new row as it
  // was made.
  if (const std::optional<DWORD> state = LoadState(kGroupValuePrefix + std::u16string(id))) {
    caption.set_state(*state);
  }
}

void EmptyById(const element& list, std::u16string_view id) { SetTextById(list, id, u""); }

}  // namespace

ZmBehav_FW_ListApp::ZmBehav_FW_ListApp(ZmAppContext& context, FrameHost& frames)
    : ZmBehav("ZmBehav_FW_ListApp", kSubscription), context_(context), frames_(frames) {}

ZmBehav_FW_ListApp::~ZmBehav_FW_ListApp() = default;

void ZmBehav_FW_ListApp::attached(HELEMENT he) {
  SubscribeToNotification(AppEvent::kFirewallStateChanged, he);
  SubscribeToNotification(AppEvent::kFileSignatureReady, he);
  SubscribeToNotification(AppEvent::kFileVersionReady, he);
  // Rebuild reaches the page through list_, so this has to come before it.
  list_ = he;
  if (IZemroFirewall* firewall = context_.Firewall()) {
    firewall->BeginChanges();
  }
  Rebuild();
}

void ZmBehav_FW_ListApp::detached(HELEMENT he) {
  // Emptied first, so that OnChannelNotify ignores a notification that still arrives during the
  // teardown.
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
  // A state change replaces all rows, so an element kept from before the notification no longer
  // belongs to the tree.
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
  // Without a firewall the page stays as it is; AddGroup relies on this test and does not repeat
  // it.
  IZemroFirewall* firewall = context_.Firewall();
  if (firewall == nullptr) {
    return;
  }
  SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  // Rebuild runs again on each firewall state change, and without this the rows would be appended
  // to the earlier ones.
  EmptyById(list_, u"tree_list");
  EmptyById(list_, u"new_app_popup");
  EmptyById(list_, u"move_submenu");
  // Worked out once and handed to each AddGroup call, which marks the row whose GUID matches.
  const std::optional<GUID> selected = ApplicationToSelect();
  AddSystemProcesses();
  DWORD count = 0;
  // These firewall calls return 0 for success. The count sizes the buffer for the GUIDs, and a
  // failure of either call leaves only the system row in the tree.
  if (firewall->GetAppGroupCount(&count) == 0) {
    std::vector<GUID> groups(count);
    if (firewall->GetAppGroupGuids(groups.data(), count) == 0) {
      for (const GUID& group : groups) {
        AddGroup(group, selected);
      }
    }
  }
  // Runs after the rows are in place, so that they are part of the list when the values are
  // loaded.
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
  // Reads back the bytes that SelectApplication saved, so both must keep to a plain GUID.
  if (services != nullptr && services->LoadUiValue(kSelectedValue, &guid, sizeof guid) == 0) {
    return guid;
  }
  return std::nullopt;
}

void ZmBehav_FW_ListApp::AddSystemProcesses() {
  const element source = GetElementByIdInSameWindow(list_, u"system_proc_source");
  element tree = GetElementByIdInSameWindow(list_, u"tree_list");
  if (!source.is_valid() || !tree.is_valid()) {
    return;
  }
  // The source element stays on the page as a pattern for the next Rebuild; its copy gets an id of
  // its own before it joins the tree.
  element row = source.clone();
  row.set_attribute("id", app_rules::kSystemProcessesId);
  tree.append(row);
  const std::optional<DWORD> state = LoadState(kGroupValuePrefix + std::u16string(app_rules::kSystemProcessesId));
  element caption = row.child(0);
  // Only the checked bit is looked at here, whatever else the stored value holds.
  if (state && (*state & STATE_CHECKED) != 0 && caption.is_valid()) {
    caption.set_state(STATE_CHECKED);
  }
}

void ZmBehav_FW_ListApp::AddGroup(const GUID& guid, const std::optional<GUID>& selected) {
  IZemroFirewall& firewall = *context_.Firewall();
  Zfw::CZfwAppGroup* group = firewall.OpenAppGroup(guid);
  if (group == nullptr) {
    return;
  }
  element row = app_rules::AddGroupRow(list_, group->Name(), app_rules::GuidText(guid));
  const DWORD members = group->GetNumberOfApps();
  if (row.is_valid()) {
    RestoreGroupState(row);
  }
  // An empty group still gets its row, but no count and no applications.
  if (row.is_valid() && members > 0) {
    element count = row.find_first(u".count");
    if (count.is_valid()) {
      // Three members give "(3)".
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
        app_rules::FillRuleDetails(list_, appRow, app_rules::RuleStateOf(*application), &firewall);
        // The state is set directly and not through SelectApplication, so an application named by
        // the page argument is shown without replacing the stored selection. The freshly built
        // tree has no earlier selection to clear.
        if (appRow.is_valid() && selected && *selected == id) {
          appRow.child(0).set_state(STATE_CHECKED);
          ShowFileDetails(appRow, *application);
        }
        // The application was opened by GUID without the releasing wrapper, so a new way out of
        // this loop body would have to release it as well.
        firewall.ReleaseApplication(application);
      }
    }
  }
  // The group stays open while its rows are built; the only earlier return is the one where no
  // group was opened.
  firewall.ReleaseAppGroup(group);
  list_.update();
}

// ---- Selection and the file details.

BOOL ZmBehav_FW_ListApp::handle_mouse(HELEMENT he, MOUSE_PARAMS& params) {
  IZemroFirewall* firewall = context_.Firewall();
  // The exact comparison takes the plain mouse-up only, not the one flagged as sinking.
  if (params.cmd != MOUSE_UP || firewall == nullptr || !list_.is_valid()) {
    return FALSE;
  }
  const element row = element(he).find_nearest_parent(u".branch");
  const element caption = row.is_valid() ? row.child(0) : element();
  // A click on the application already selected ends here and does not start its file lookup
  // again.
  if (!caption.is_valid() || !row.test(kApplicationRow) || caption.get_state(STATE_CHECKED)) {
    return FALSE;
  }
  SelectRowOf(caption);
  // FALSE even after a selection, so the click goes on to other handlers.
  return FALSE;
}

void ZmBehav_FW_ListApp::SelectRowOf(element caption) {
  // The firewall is dereferenced without a test, so callers must have checked it, as handle_mouse
  // and OnCommand do. The caption's parent is the row that carries the id.
  const OpenedApplication application(*context_.Firewall(), caption.parent());
  if (application.get() != nullptr) {
    SelectApplication(caption, *application.get());
  }
}

void ZmBehav_FW_ListApp::SelectApplication(element caption, const Zfw::CZfwApplication& application) {
  const element row = caption.parent();
  if (!row.is_valid() || row.get_attribute("id") == nullptr || caption.get_state(STATE_CHECKED)) {
    return;
  }
  // The old selection is looked up before the new caption is checked; afterwards the search could
  // find the new one and clear it. In set_state the first argument sets bits and the second clears
  // them.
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
  // ShowVersion does nothing while this mark is present, so leaving it from the previous file
  // would keep the new file's description off the page.
  list_.remove_attribute("got_sig_info");
  const HWND root = GetElementRootHwnd(list_);
  const HWND parent = GetParent(root);
  // The lookup answers to the parent of the list's root window, or to the root itself when it has
  // no parent.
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
    // The company is written only for a good signature; otherwise that field is left to
    // ShowVersion.
    SetTextById(list_, u"company", details->signer);
  }
  list_.set_attribute("got_sig_info", u"");
}

// The signature names the publisher surely; a version resource read afterwards no longer overrides it.
void ZmBehav_FW_ListApp::ShowVersion() {
  if (list_.get_attribute("got_sig_info") != nullptr) {
    return;
  }
  const std::optional<VersionTexts> texts = VersionAnswer();
  // Without a version answer both texts are emptied, so those of the previously selected file do
  // not stay beside the new path.
  SetTextById(list_, u"desc", texts ? texts->description : u"");
  SetTextById(list_, u"company", texts ? texts->company : u"");
}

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
  // The result holds its own strings, because info ends with this call.
  return VersionTexts{info.GetFileDescription().Str(), info.GetCompanyName().Str()};
}

void ZmBehav_FW_ListApp::SignatureAnswer(FileSignatureDetails& details) { fileInfo_.Signature().GetResult(details); }

// ---- Commands, group state and the filter.

BOOL ZmBehav_FW_ListApp::handle_event(HELEMENT he, BEHAVIOR_EVENT_PARAMS& event) {
  const element target(event.heTarget);
  // The sinking flag means the event is taken on its way down, before it reaches the target's own
  // handlers.
  if (event.cmd == (EDIT_VALUE_CHANGED | SINKING) && target.is_valid() && target.test(u"#filter")) {
    Filter(htmlui::ValueText(target.get_value().raw()));
    return FALSE;
  }
  if (event.cmd == (POPUP_REQUEST | SINKING)) {
    // Computed anew for each popup request, since the text depends on the firewall at that moment.
    SetTextById(list_, u"catchall_default", app_rules::CatchAllText(eFW_CatchAll_FollowMode, context_.Firewall()));
    return FALSE;
  }
  // The result is not used: the base class gets the event whether or not a rule was changed.
  HandleRuleEvent(event);
  return ZmBehav::handle_event(he, event);
}

// Tells whether the event was one of the three rule changes. Each comparison includes the phase
// flag, so a menu choice or level change is taken while sinking, and a port choice only once it is
// marked handled.
bool ZmBehav_FW_ListApp::HandleRuleEvent(const BEHAVIOR_EVENT_PARAMS& event) {
  const element target(event.heTarget);
  if (!target.is_valid() || !list_.is_valid()) {
    return false;
  }
  if (event.cmd == (MENU_ITEM_CLICK | SINKING) && target.test(u"#auto_decide_popup li")) {
    ChooseCatchAll(target);
  } else if (event.cmd == (kValueChangedEvent | SINKING) && target.test(u".leds_small")) {
    ChangeLevel(target);
  } else if (event.cmd == (SELECT_SELECTION_CHANGED | HANDLED) && app_rules::PortDropdownOf(target).is_valid()) {
    ChoosePorts(target);
  } else {
    return false;
  }
  return true;
}

BOOL ZmBehav_FW_ListApp::handle_focus(HELEMENT, FOCUS_PARAMS& params) {
  const element target(params.target);
  // Only a rename still going on is committed: after Esc the typed name is not the firewall's.
  if (params.cmd == (FOCUS_LOST | SINKING) && target.is_valid() && list_.is_valid() &&
      target.test(u".group_name[editable]")) {
    CommitRename(target);
    return FALSE;
  }
  if (!target.is_valid() || !list_.is_valid() || !target.test(kPortCaption)) {
    return FALSE;
  }
  element dropdown = app_rules::PortDropdownOf(target);
  if (params.cmd == (FOCUS_GOT | SINKING)) {
    // Marks typing in progress; CommitTypedPorts stores nothing without this mark.
    dropdown.set_attribute("focus", u"1");
    dropdown.update();
  } else if (params.cmd == (FOCUS_LOST | SINKING)) {
    CommitTypedPorts(target);
  }
  return FALSE;
}

BOOL ZmBehav_FW_ListApp::on_key(HELEMENT, HELEMENT target, UINT event, UINT code, UINT) {
  if (HandleRenameKey(element(target), event, code)) {
    return TRUE;
  }
  const element caption(target);
  // Enter counts both as a plain key-down and as a sinking key-up. CommitTypedPorts takes the
  // "focus" mark away, so a second arrival of the same press does not store the ports again.
  if (code != VK_RETURN || (event != KEY_DOWN && event != (KEY_UP | SINKING)) || !caption.is_valid() ||
      !caption.test(kPortCaption) || !list_.is_valid()) {
    return FALSE;
  }
  // Enter ends the typing as leaving the caption does.
  CommitTypedPorts(caption);
  // Focus moves from the caption to its dropdown. The caption's loss of focus then finds no
  // "focus" mark, and the ports are stored once.
  app_rules::PortDropdownOf(caption).set_state(STATE_FOCUS);
  return TRUE;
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
  if (name == u"specify_ports") {
    SpecifyPorts(clicked);
    return true;
  }
  if (name == u"packet_rules") {
    OpenPacketRules(clicked);
    return true;
  }
  if (name == u"flatten_view") {
    // Checked passes no text and shows the flat view of all applications; unchecked passes an
    // empty text, which ends filtering.
    Filter(clicked.get_state(STATE_CHECKED) ? std::nullopt : std::optional<std::u16string>(u""));
    return true;
  }
  return HandleStructureCommand(name, clicked);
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
  // Comes after the toggle, because the state to store is read from the caption.
  StoreGroupState(caption);
}

void ZmBehav_FW_ListApp::StoreGroupState(const element& caption) {
  const char16_t* id = caption.parent().get_attribute("id");
  if (id != nullptr) {
    // Other state bits, such as hover or focus, are masked out; RestoreGroupState would otherwise
    // put them back on the caption at the next Rebuild.
    const DWORD state = caption.get_state() & STATE_CHECKED;
    SaveValue(kGroupValuePrefix + std::u16string(id), &state, sizeof state);
  }
}

// `text` none shows every application in the flat view; an empty text ends filtering.
void ZmBehav_FW_ListApp::Filter(const std::optional<std::u16string>& text) {
  std::optional<std::u16string> wanted = text;
  if (wanted) {
    // The text and each path are both put in upper case, so "tool" finds "C:\Apps\Tool.exe".
    MakeUpperLinguistic(*wanted);
  }
  element tree = GetElementByIdInSameWindow(list_, u"tree_list");
  if (tree.is_valid()) {
    tree.update();
  }
  if (wanted && wanted->empty()) {
    // Only the list's mark goes. Rows keep their "filter" attributes until the next run, which
    // sets or removes the attribute on each row it visits.
    list_.remove_attribute("filter_active");
    return;
  }
  list_.set_attribute("filter_active", u"");
  if (!tree.is_valid()) {
    return;
  }
  IZemroFirewall* firewall = context_.Firewall();
  for (const element& name : tree.find_all(u".app_name")) {
    // The name sits two levels below its row; a name placed elsewhere fails the row test and is
    // skipped.
    element row = name.parent().parent();
    if (!row.is_valid() || !row.test(u".branch")) {
      continue;
    }
    // Stays empty when the application cannot be opened, so such a row is filtered out by any
    // typed text but kept when no text is given.
    std::u16string path;
    if (firewall != nullptr) {
      const OpenedApplication application(*firewall, row);
      if (application.get() != nullptr) {
        path = application.get()->GetModulePathName();
      }
    }
    MakeUpperLinguistic(path);
    if (wanted && path.find(*wanted) == std::u16string::npos) {
      row.set_attribute("filter", u"");
    } else {
      row.remove_attribute("filter");
    }
  }
}

// ---- Rule details.

void ZmBehav_FW_ListApp::Store(const element& row, Zfw::CZfwApplication& application) {
  IZemroFirewall& firewall = *context_.Firewall();
  // Returns 0 when the firewall takes the change; any other value is turned into the error text
  // below.
  const DWORD status = firewall.StoreApplication(&application);
  if (status == 0) {
    return;
  }
  // The page never shows a rule the firewall did not take.
  const OpenedApplication stored(firewall, row);
  if (stored.get() != nullptr) {
    const app_rules::RuleState rule = app_rules::RuleStateOf(*stored.get());
    app_rules::ShowLevel(row, rule.rule);
    app_rules::FillRuleDetails(list_, row, rule, &firewall);
  }
  // The row is put right first, so the message appears over a page that already shows the stored
  // rule.
  ShowStoreError(htmlui::ErrorTextOf(status));
}

void ZmBehav_FW_ListApp::ChangeLevel(const element& control) {
  IZemroFirewall* firewall = context_.Firewall();
  const element row = control.find_nearest_parent(u".branch");
  if (firewall == nullptr || !row.is_valid()) {
    return;
  }
  const OpenedApplication application(*firewall, row);
  if (application.get() == nullptr) {
    return;
  }
  app_rules::RuleState rule = app_rules::RuleStateOf(*application.get());
  const int level = IntegerAttribute(control, "level");
  // Level 0 on the control stands for the packet rules setting; other levels are passed on as they
  // are.
  rule.rule = level == 0 ? eFW_SimpleRule_PacketRules : level;
  // An allowing answer becomes the automatic one under the new level.
  rule.catchAll = rule.catchAll == 2 ? 1 : rule.catchAll;
  application.get()->SetSimpleRulePosition(static_cast<eFW_SimpleRule>(rule.rule),
                                           static_cast<eFW_CatchAllRule>(rule.catchAll), rule.localPorts.c_str(),
                                           rule.remotePorts.c_str());
  // Comes before Store, so that after a refusal the refill from the firewall has the last word.
  app_rules::FillRuleDetails(list_, row, rule, firewall);
  Store(row, *application.get());
}

void ZmBehav_FW_ListApp::ChooseCatchAll(const element& item) {
  // The chosen item belongs to a shared popup and not to the row, so the dropdown that owns the
  // open popup leads back to the application.
  element dropdown = list_.find_first(u".has_dropdown:owns-popup");
  if (!dropdown.is_valid()) {
    return;
  }
  const char16_t* value = item.get_attribute("value");
  if (value == nullptr) {
    dropdown.remove_attribute("value");
    StoreCatchAll(dropdown);
    return;
  }
  const int answer = IntegerAttribute(item, "value");
  const std::u16string text = app_rules::CatchAllText(answer, context_.Firewall());
  const element row = dropdown.find_nearest_parent(u".branch");
  const int level = row.is_valid() ? IntegerAttribute(row.find_first(u".leds_small"), "level") : 0;
  element summary = row.is_valid() ? row.find_first(u".catchall") : element();
  if (summary.is_valid()) {
    const std::u16string words = app_rules::CatchAllSummary(level == 1 ? 1 : 0, answer);
    summary.set_text(words.c_str(), words.size());
  }
  // At level 1 the separate rule name is blanked when an answer is chosen; at other levels it is
  // left alone.
  element ruleName = level == 1 && row.is_valid() ? row.find_first(u".rule_name") : element();
  if (ruleName.is_valid()) {
    ruleName.set_text(u"");
  }
  dropdown.set_text(text.c_str(), text.size());
  // StoreCatchAll reads the answer from this attribute, so it must be set before that call.
  dropdown.set_attribute("value", value);
  StoreCatchAll(dropdown);
}

void ZmBehav_FW_ListApp::StoreCatchAll(const element& dropdown) {
  IZemroFirewall* firewall = context_.Firewall();
  const element row = dropdown.find_nearest_parent(u".branch");
  if (firewall == nullptr || !row.is_valid()) {
    return;
  }
  const OpenedApplication application(*firewall, row);
  if (application.get() == nullptr) {
    return;
  }
  // Only the answer comes from the page; level and ports are those the application already has.
  // Without a "value" attribute the application goes to Store as it was opened.
  if (dropdown.get_attribute("value") != nullptr) {
    const app_rules::RuleState rule = app_rules::RuleStateOf(*application.get());
    application.get()->SetSimpleRulePosition(static_cast<eFW_SimpleRule>(rule.rule),
                                             static_cast<eFW_CatchAllRule>(IntegerAttribute(dropdown, "value")),
                                             rule.localPorts.c_str(), rule.remotePorts.c_str());
  }
  Store(row, *application.get());
}

void ZmBehav_FW_ListApp::ChoosePorts(const element& target) {
  const element dropdown = app_rules::PortDropdownOf(target);
  element caption = dropdown.child(0);
  const element chosen = dropdown.find_first(u"option:checked");
  // No checked option gives an empty text, which StorePorts passes on as no port restriction.
  const std::u16string text = chosen.is_valid() ? chosen.text() : std::u16string();
  if (caption.is_valid()) {
    // StorePorts reads the ports from the caption, so the text has to be there first.
    caption.set_text(text.c_str(), text.size());
    StorePorts(caption);
  }
}

void ZmBehav_FW_ListApp::CommitTypedPorts(const element& caption) {
  element dropdown = app_rules::PortDropdownOf(caption);
  if (!dropdown.is_valid() || dropdown.get_attribute("focus") == nullptr) {
    return;
  }
  // Removed before storing, so that Enter followed by the loss of focus commits one edit once.
  dropdown.remove_attribute("focus");
  dropdown.update();
  app_rules::EnsurePortOption(dropdown, caption.text());
  StorePorts(caption);
}

void ZmBehav_FW_ListApp::StorePorts(const element& caption) {
  IZemroFirewall* firewall = context_.Firewall();
  const element row = caption.find_nearest_parent(u".branch");
  const element dropdown = app_rules::PortDropdownOf(caption);
  if (firewall == nullptr || !row.is_valid() || !dropdown.is_valid()) {
    return;
  }
  const OpenedApplication application(*firewall, row);
  if (application.get() == nullptr) {
    return;
  }
  app_rules::RuleState rule = app_rules::RuleStateOf(*application.get());
  const std::u16string typed = caption.text();
  // An empty string stands for all ports: the dropdown's own wording for that choice is turned
  // into it, while a text such as "80,443" is kept as typed.
  const std::u16string ports = typed == app_rules::AllPortsText(dropdown) ? std::u16string() : typed;
  // An "inbound" dropdown sets the local ports, any other the remote ones; the other side keeps
  // its stored value.
  const bool local = dropdown.get_attribute("inbound") != nullptr;
  (local ? rule.localPorts : rule.remotePorts) = ports;
  // Level 6 with both port lists empty hides the catch-all line; with local ports "80" it shows
  // again. Other levels show it regardless of ports.
  const bool show = rule.rule != 6 || !rule.localPorts.empty() || !rule.remotePorts.empty();
  app_rules::ShowCatchAllLine(list_, row, show, rule.rule, rule.catchAll, firewall);
  application.get()->SetSimpleRulePosition(static_cast<eFW_SimpleRule>(rule.rule),
                                           static_cast<eFW_CatchAllRule>(rule.catchAll), rule.localPorts.c_str(),
                                           rule.remotePorts.c_str());
  Store(row, *application.get());
}

void ZmBehav_FW_ListApp::SpecifyPorts(const element& button) {
  element details = button.find_nearest_parent(u".rule_details");
  if (!details.is_valid() || details.get_attribute("level") == nullptr) {
    return;
  }
  const int level = IntegerAttribute(details, "level");
  // Level 2 takes "level_1a", level 4 takes "level_3a" and the rest take "ports_selection".
  const std::u16string_view id = level == 2 ? u"level_1a" : level == 4 ? u"level_3a" : u"ports_selection";
  const element source = GetElementByIdInSameWindow(list_, id);
  if (source.is_valid()) {
    // At levels 2 and 4 the copy replaces the first line: that line is destroyed and the copy goes
    // in at index 0. At other levels the first line stays and the copy follows it at index 1.
    if (level == 2 || level == 4) {
      element levelLine = details.child(0);
      if (levelLine.is_valid()) {
        levelLine.destroy();
      }
    }
    details.insert(source.clone(), level == 2 || level == 4 ? 0 : 1);
  }
  // Hides the button after use, since another press would insert a second copy.
  element(button).set_style_attribute("visibility", u"collapse");
  list_.update();
}

void ZmBehav_FW_ListApp::OpenPacketRules(const element& button) {
  const element row = button.find_nearest_parent(u".branch");
  const char16_t* id = row.is_valid() ? row.get_attribute("id") : nullptr;
  if (id == nullptr) {
    return;
  }
  // A copy, because the modal dialog below handles messages, and a Rebuild meanwhile could remove
  // the row that owns the attribute's text.
  const std::u16string guidText = id;
  std::u16string path;
  if (IZemroFirewall* firewall = context_.Firewall()) {
    const OpenedApplication application(*firewall, row);
    if (application.get() != nullptr) {
      path = application.get()->GetModulePathName();
      // An application that is known but has no file path gets no dialog. When it cannot be opened
      // at all, the dialog still runs with an empty path.
      if (path.empty()) {
        return;
      }
    }
  }
  const element name = row.find_first(u".app_name");
  ParamMap arguments;
  arguments.Set(u"appName", name.is_valid() ? name.text() : std::u16string());
  arguments.Set(u"fullPath", path);
  arguments.Set(u"guid", guidText);
  if (RunPacketRules(guidText, arguments) != IDOK) {
    return;
  }
  element level = row.find_first(u".leds_small");
  if (level.is_valid()) {
    level.set_value(json::value(0));
    // Sends the same event as a change by the user, so HandleRuleEvent passes it to ChangeLevel,
    // which turns level 0 into the packet rules setting and stores it.
    level.post_event(kValueChangedEvent, 0, level);
  }
}

INT_PTR ZmBehav_FW_ListApp::RunPacketRules(const std::u16string& guidText, const ParamMap& arguments) {
  // The dialog's bound settings address this application's packet rules.
  ZmDlg_Settings dialog(&frames_, u"", u"", nullptr, guidText.c_str());
  return dialog.DoModalPageWithArgs(kPacketRulesPage, arguments);
}

void ZmBehav_FW_ListApp::ShowStoreError(const std::u16string& text) {
  ZmHtmMessageBox(text.c_str(), MB_OK | MB_ICONERROR, 0, false, GetElementRootHwnd(list_));
}

// Reads the version resource directly and makes the caller wait, unlike StartFileInfo, whose
// answer comes later as a notification.
std::u16string ZmBehav_FW_ListApp::FileDescription(const std::u16string& path) {
  CFileVersionInfo info;
  return info.Create(path.c_str()) ? std::u16string(info.GetFileDescription().Str()) : std::u16string();
}

void ZmBehav_FW_ListApp::ShowNotice(const std::u16string& text) {
  ZmHtmMessageBox(text.c_str(), MB_OK, 0, false, GetElementRootHwnd(list_));
}
