/*
 * Runs a cycle for each attached list: a timer posts the poll event to the list, and its handler
 * refreshes the rows and sets the next timer. A refresh fetches the applications, compares their
 * GUIDs with those last shown and rebuilds the rows on a difference. The state lies in a static
 * map keyed by the list's handle, since the timer callback gets no object. An entry in that map
 * means the list is attached, so each step looks it up before it acts.
 */
#include "firewall/ui/rules/ZmBehav_FW_BlockedAppList.h"

#include <optional>
#include <string>

#include "engine/interfaces/IZemroFirewall.h"
#include "firewall/ui/rules/AppRuleRows.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/elements/ElementHelpers.h"
#include "win32/MessageQueue.h"
#include "win32/Recorders.h"

namespace {

using htmlayout::dom::element;

// One entry as the firewall gives it; nothing when it cannot be read.
struct Entry {
  // The strings are copies, so an entry does not lean on the list's own text.
  GUID guid{};
  std::u16string path;
  std::u16string iconFile;
};

std::optional<Entry> EntryAt(const Zfw::CZfwAppInfoList& applications, DWORD index) {
  _EAppPathType type{};
  Entry entry;
  LPCWSTR path = nullptr;
  LPCWSTR icon = nullptr;
  LPCWSTR third = nullptr;
  if (!applications.Get(index, &type, &entry.guid, &path, &icon, &third)) {
    return std::nullopt;
  }
  // A null path becomes the empty text, for which no row is made; a null icon only empties the
  // row's `filename`.
  entry.path = path != nullptr ? path : u"";
  entry.iconFile = icon != nullptr ? icon : u"";
  return entry;
}

// A clone of the page's row template for the application; none for an application without a path or a page
// without the parts of a row.
void AddFileRow(const element& list, const Entry& entry) {
  element nest = GetElementByIdInSameWindow(list, u"files_nest");
  const element pattern = GetElementByIdInSameWindow(list, u"program_list_pattern");
  if (entry.path.empty() || !nest.is_valid() || !pattern.is_valid()) {
    return;
  }
  element row = pattern.clone();
  element icon = row.find_first(u".file_icon");
  element name = row.find_first(u".file_name");
  element link = row.find_first(u".file_fwlink");
  // The parts are checked before the page is touched, so a template lacking one adds nothing.
  if (!icon.is_valid() || !name.is_valid() || !link.is_valid()) {
    return;
  }
  const std::u16string guidText = app_rules::GuidText(entry.guid);
  icon.set_attribute("filename", entry.iconFile.c_str());
  const std::u16string shown = app_rules::DisplayName(entry.path);
  name.set_text(shown.c_str(), shown.size());
  link.set_attribute("zm_command", (u"show_fw_app_rules:" + guidText).c_str());
  row.remove_attribute("hidden");
  row.set_attribute("id", guidText.c_str());
  nest.append(row);
  element(list).update();
}

}  // namespace

ZmBehav_FW_BlockedAppList::ZmBehav_FW_BlockedAppList(ZmAppContext& context)
    : ZmBehav("ZmBehav_FW_BlockedAppList", kSubscription), context_(context) {}

ZmBehav_FW_BlockedAppList::~ZmBehav_FW_BlockedAppList() = default;

std::map<HELEMENT, ZmBehav_FW_BlockedAppList::Poll>& ZmBehav_FW_BlockedAppList::Polls() {
  // One map for all instances of the behaviour, created at the first call.
  static std::map<HELEMENT, Poll> polls;
  return polls;
}

void ZmBehav_FW_BlockedAppList::attached(HELEMENT he) {
  // The entry has to exist before the refresh and the timer, as both do nothing without it. Its
  // empty `shown` makes the first refresh draw whatever the firewall lists.
  Polls()[he] = Poll{GetElementRootHwndOf(he), {}};
  if (IZemroFirewall* firewall = context_.Firewall()) {
    firewall->BeginChanges();
  }
  Refresh(he);
  StartTimer(he);
}

void ZmBehav_FW_BlockedAppList::detached(HELEMENT he) {
  if (const auto poll = Polls().find(he); poll != Polls().end()) {
    // The timer is found by the window and handle it was set with, hence the window kept at
    // attaching. Once the entry is erased, a poll event still on its way finds no list and does
    // nothing.
    KillTimer(poll->second.window, reinterpret_cast<UINT_PTR>(he));
    Polls().erase(poll);
  }
  if (IsSubscribed()) {
    UnsubscribeFromNotification(he);
  }
  ZmBehav::detached(he);
}

void ZmBehav_FW_BlockedAppList::StartTimer(HELEMENT list) {
  if (const auto poll = Polls().find(list); poll != Polls().end()) {
    SetTimer(poll->second.window, reinterpret_cast<UINT_PTR>(list), kPollMilliseconds, &PollTimerProc);
  }
}

// A timer whose list went away only ends.
void ZmBehav_FW_BlockedAppList::PollTimerProc(HWND window, UINT, UINT_PTR timer, DWORD) {
  const auto list = reinterpret_cast<HELEMENT>(timer);
  // A window timer repeats until killed. Ending it here and setting it again after the refresh
  // makes the 20 seconds run from the end of one refresh, however long that took.
  KillTimer(window, timer);
  if (Polls().contains(list)) {
    // Posted to the list because Refresh needs the behaviour object, which this static function
    // lacks.
    element(list).post_event(kPollEvent, 0, list);
  }
}

BOOL ZmBehav_FW_BlockedAppList::handle_event(HELEMENT he, BEHAVIOR_EVENT_PARAMS& event) {
  if (event.cmd != kPollEvent) {
    return FALSE;
  }
  if (Polls().contains(he)) {
    Refresh(he);
    StartTimer(he);
  }
  // The poll event counts as handled even when the list has no entry any more.
  return TRUE;
}

// The caller owns the returned list and must release it; an empty blocked list is released here
// before the allowed one is fetched. `word` is set on both paths, also when the result is null.
// The firewall must not be null, which Refresh checks first.
Zfw::CZfwAppInfoList* ZmBehav_FW_BlockedAppList::BlockedOrAllowed(const char16_t*& word) const {
  IZemroFirewall& firewall = *context_.Firewall();
  Zfw::CZfwAppInfoList* blocked = firewall.GetBlockedApplications(kListFlags);
  if (blocked != nullptr && blocked->Count() > 0) {
    word = u"blocked";
    return blocked;
  }
  if (blocked != nullptr) {
    blocked->Release();
  }
  word = u"allowed";
  return firewall.GetAllowedApplications(kListFlags);
}

// An entry that cannot be read keeps its place: only the readable ones are compared.
bool ZmBehav_FW_BlockedAppList::Differs(const Zfw::CZfwAppInfoList& applications, const std::vector<GUID>& shown) {
  // Two shown against three listed differ at once. With equal counts the order matters too: A, B
  // against B, A differs at index 0.
  if (shown.size() != applications.Count()) {
    return true;
  }
  for (DWORD index = 0; index < applications.Count(); ++index) {
    const std::optional<Entry> entry = EntryAt(applications, index);
    if (entry && entry->guid != shown[index]) {
      return true;
    }
  }
  return false;
}

void ZmBehav_FW_BlockedAppList::ShowRows(HELEMENT list, const Zfw::CZfwAppInfoList& applications,
                                         std::vector<GUID>& shown) {
  SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  element nest = GetElementByIdInSameWindow(element(list), u"files_nest");
  if (nest.is_valid()) {
    nest.set_text(u"");
  }
  shown.clear();
  // An entry that cannot be read holds its place, so that the next poll compares like with like.
  for (DWORD index = 0; index < applications.Count(); ++index) {
    const std::optional<Entry> entry = EntryAt(applications, index);
    if (entry) {
      AddFileRow(element(list), *entry);
    }
    // Added even when no row was made. With three entries and one unreadable, leaving it out would
    // keep two, and Differs would then ask for a rebuild at every poll.
    shown.push_back(entry ? entry->guid : GUID{});
  }
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}

void ZmBehav_FW_BlockedAppList::Refresh(HELEMENT list) {
  const auto poll = Polls().find(list);
  if (context_.Firewall() == nullptr || poll == Polls().end()) {
    return;
  }
  const char16_t* word = nullptr;
  Zfw::CZfwAppInfoList* applications = BlockedOrAllowed(word);
  element label = GetElementByIdInSameWindow(element(list), u"fwlabel");
  if (label.is_valid()) {
    label.set_attribute("type", word);
  }
  // Without a list the rows and the label's visibility stay as they were; only the label's word
  // has changed.
  if (applications == nullptr) {
    return;
  }
  if (Differs(*applications, poll->second.shown)) {
    ShowRows(list, *applications, poll->second.shown);
  }
  if (label.is_valid()) {
    // The label is hidden only when neither kind has an application to show.
    if (applications->Count() == 0) {
      label.set_attribute("hidden", u"");
    } else {
      label.remove_attribute("hidden");
    }
  }
  // Gives back the list taken from BlockedOrAllowed, after its last use.
  applications->Release();
}
