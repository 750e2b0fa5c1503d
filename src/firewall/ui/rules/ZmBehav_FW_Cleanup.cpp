/*
 * Fetches the offered applications on a worker thread, lists them with checkboxes and deletes the
 * checked ones on command. The worker leaves its list in a `Fetched` shared with the session and
 * announces it; the notification then has ShowRows build the rows on the UI side. Each row carries
 * its application's GUID as its id, and Clean reads the choice back from the page alone. A worker
 * is joined before its session goes or a new fetch starts.
 */
#include "firewall/ui/rules/ZmBehav_FW_Cleanup.h"

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "crt/Lock.h"
#include "engine/GuidText.h"
#include "engine/interfaces/IZemroFirewall.h"
#include "firewall/ui/rules/AppRuleRows.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/elements/ElementHelpers.h"
#include "win32/Recorders.h"

namespace {

using htmlayout::dom::element;

// A row's application; a row without a readable id names none.
std::optional<GUID> GuidOfRow(const element& row) {
  const char16_t* id = row.get_attribute("id");
  GUID guid;
  if (id == nullptr || GuidFromString(id, &guid) != STATUS_SUCCESS) {
    return std::nullopt;
  }
  return guid;
}

void AddRow(const element& list, _EAppPathType type, const GUID& guid, const std::u16string& path) {
  element tree = GetElementByIdInSameWindow(list, u"tree_list");
  const element pattern = GetElementByIdInSameWindow(list, u"template_app");
  // An application without a path gets no row, so the clean-up cannot delete it.
  if (path.empty() || !tree.is_valid() || !pattern.is_valid()) {
    return;
  }
  element row = pattern.clone();
  element name = row.find_first(u".app_name");
  if (name.is_valid()) {
    const std::u16string shown = app_rules::DisplayName(path);
    name.set_text(shown.c_str(), shown.size());
    name.remove_attribute("IDS");
  }
  row.remove_attribute("hidden");
  row.set_attribute("id", app_rules::GuidText(guid).c_str());
  tree.append(row);
  // The rules the firewall suggests removing start checked; the user keeps any of them by unchecking.
  element box = row.find_first(u"[type=\"checkbox\"]");
  // Attribute and state are changed together in both branches, so nothing of the template's own
  // check remains. Clean looks at the state alone.
  if (box.is_valid() && type == eAppPath_CleanupSuggested) {
    box.set_attribute("checked", u"");
    box.set_state(STATE_CHECKED);
  } else if (box.is_valid()) {
    box.remove_attribute("checked");
    box.set_state(0, STATE_CHECKED);
  }
  element(list).update();
}

}  // namespace

// What a fetch shares with its worker: the list it got, released by whoever holds it last, and whether the
// list element still wants it.
struct ZmBehav_FW_Cleanup::Fetched {
  // Takes no lock: this runs when the last shared pointer goes, and then no other thread can reach
  // the list.
  ~Fetched() {
    if (list != nullptr) {
      list->Release();
    }
  }
  crt::Mutex lock;
  Zfw::CZfwAppInfoList* list ZM_GUARDED_BY(lock) = nullptr;
  // Set by the list's side and read by the worker, both without the lock, hence atomic.
  std::atomic<bool> abandoned = false;
};

ZmBehav_FW_Cleanup::ZmBehav_FW_Cleanup(ZmAppContext& context)
    : ZmBehav("ZmBehav_FW_Cleanup", kSubscription), context_(context) {}

// Covers lists that were never detached. A `std::thread` destroyed while joinable ends the
// program, so each worker is joined before the map goes. The flag does not interrupt a fetch; it
// only keeps a late one from being announced.
ZmBehav_FW_Cleanup::~ZmBehav_FW_Cleanup() {
  for (auto& [list, session] : sessions_) {
    session.fetched->abandoned = true;
    if (session.worker.joinable()) {
      session.worker.join();
    }
  }
}

void ZmBehav_FW_Cleanup::attached(HELEMENT he) {
  SubscribeToNotification(AppEvent::kFirewallCleanupFetch, he);
  SubscribeToNotification(AppEvent::kFirewallCleanupReady, he);
  // OnChannelNotify ignores a list without a session, so this has to come before the first fetch
  // below.
  sessions_[he].fetched = std::make_shared<Fetched>();
  if (IZemroFirewall* firewall = context_.Firewall()) {
    firewall->BeginChanges();
  }
  // Called directly instead of broadcast, so attaching one list starts no fetch in another.
  OnChannelNotify(he, AppEvent::kFirewallCleanupFetch);
}

void ZmBehav_FW_Cleanup::detached(HELEMENT he) {
  if (const auto session = sessions_.find(he); session != sessions_.end()) {
    // The flag goes up before the wait, so a worker that has not yet reached its check ends
    // without announcing. The session is erased only after the join.
    session->second.fetched->abandoned = true;
    FinishFetch(he);
    sessions_.erase(session);
  }
  if (IsSubscribed()) {
    UnsubscribeFromNotification(he);
  }
  ZmBehav::detached(he);
}

// Does nothing when no worker was started or it was joined already, so it may be called
// repeatedly.
void ZmBehav_FW_Cleanup::FinishFetch(HELEMENT he) {
  if (const auto session = sessions_.find(he); session != sessions_.end() && session->second.worker.joinable()) {
    session->second.worker.join();
  }
}

void ZmBehav_FW_Cleanup::OnChannelNotify(HELEMENT he, AppEvent event) {
  if (context_.Firewall() == nullptr || !sessions_.contains(he)) {
    return;
  }
  if (event == AppEvent::kFirewallCleanupFetch) {
    StartFetch(he);
  } else if (event == AppEvent::kFirewallCleanupReady) {
    // The announcement does not say whose fetch is ready. A list told of another's either has no
    // list yet and leaves the page alone, or draws its own rows again.
    ShowRows(he);
  }
}

void ZmBehav_FW_Cleanup::StartFetch(HELEMENT he) {
  SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  // Assigning to a `std::thread` that is still joinable ends the program, so an earlier worker is
  // waited for first, on the calling thread.
  FinishFetch(he);
  Session& session = sessions_[he];
  // The worker gets its own share of `Fetched`, but plain pointers to the firewall and the
  // context, which must outlive it.
  session.worker = std::thread(&ZmBehav_FW_Cleanup::Fetch, session.fetched, context_.Firewall(), &context_);
}

// The worker touches no element: it keeps the list for the UI thread and tells every window it is there.
void ZmBehav_FW_Cleanup::Fetch(std::shared_ptr<Fetched> fetched, IZemroFirewall* firewall, ZmAppContext* context) {
  Zfw::CZfwAppInfoList* list = firewall->GetApplicationList(kListFlags);
  // A failed fetch announces nothing and keeps the list of an earlier one.
  if (list == nullptr) {
    return;
  }
  {
    const crt::MutexLock guard(fetched->lock);
    // A repeated fetch replaces the earlier list, under the lock because ShowRows may be reading
    // it.
    if (fetched->list != nullptr) {
      fetched->list->Release();
    }
    fetched->list = list;
  }
  // The lock is released by now, so a handler that runs within the broadcast can take it in
  // ShowRows.
  if (!fetched->abandoned) {
    context->BroadcastNotification(AppEvent::kFirewallCleanupReady, 0);
  }
}

// A second announcement shows the list once: the rows are made anew each time.
void ZmBehav_FW_Cleanup::ShowRows(HELEMENT he) {
  const element list(he);
  Fetched& fetched = *sessions_[he].fetched;
  // Held until the last row is built, so that a worker cannot release the list while it is read.
  const crt::MutexLock guard(fetched.lock);
  if (fetched.list == nullptr) {
    return;
  }
  if (element wait = GetElementByIdInSameWindow(list, u"wait_message"); wait.is_valid()) {
    wait.destroy();
  }
  if (element tree = GetElementByIdInSameWindow(list, u"tree_list"); tree.is_valid()) {
    tree.set_text(u"");
  }
  for (DWORD index = 0; index < fetched.list->Count(); ++index) {
    _EAppPathType type{};
    GUID guid{};
    LPCWSTR path = nullptr;
    LPCWSTR icon = nullptr;
    LPCWSTR third = nullptr;
    if (fetched.list->Get(index, &type, &guid, &path, &icon, &third)) {
      AddRow(list, type, guid, path != nullptr ? path : u"");
    }
  }
}

// "cleanup" counts as handled even without a firewall, when nothing is deleted.
bool ZmBehav_FW_Cleanup::OnCommand(std::u16string_view name, HELEMENT he, HELEMENT) {
  if (name != u"cleanup") {
    return false;
  }
  if (context_.Firewall() != nullptr) {
    Clean(he);
  }
  return true;
}

// Only the rows left checked go; every change is saved once at the end.
void ZmBehav_FW_Cleanup::Clean(HELEMENT he) {
  IZemroFirewall& firewall = *context_.Firewall();
  const element list(he);
  const element tree = GetElementByIdInSameWindow(list, u"tree_list");
  if (!tree.is_valid()) {
    return;
  }
  bool changed = false;
  for (element row : tree.find_all(u".branch")) {
    const element box = row.find_first(u"[type=\"checkbox\"]");
    const std::optional<GUID> application = GuidOfRow(row);
    // A row without a checkbox or a readable GUID is kept, just like an unchecked one.
    if (!box.is_valid() || !box.get_state(STATE_CHECKED) || !application) {
      continue;
    }
    RemoveFromGroups(*application);
    firewall.DeleteApplication(*application);
    row.destroy();
    changed = true;
  }
  // Three rows checked out of ten mean three deletions and one save; with none checked the rules
  // are not saved at all.
  if (changed) {
    firewall.SaveRules();
  }
  element(list).update();
}

// A group left empty goes with its last application; a group that cannot be opened or left stays as it is.
void ZmBehav_FW_Cleanup::RemoveFromGroups(const GUID& application) {
  IZemroFirewall& firewall = *context_.Firewall();
  DWORD count = 0;
  if (firewall.GetAppGroupCount(&count) != 0) {
    return;
  }
  // Sized from the count just read, which is also the number of GUIDs asked for. If either call
  // returns other than 0, no group is touched.
  std::vector<GUID> groups(count);
  if (firewall.GetAppGroupGuids(groups.data(), count) != 0) {
    return;
  }
  for (const GUID& guid : groups) {
    Zfw::CZfwAppGroup* group = firewall.OpenAppGroup(guid);
    if (group == nullptr) {
      continue;
    }
    // The remaining applications are counted only after a removal that returned 0, so a group that
    // refused it is never deleted here. A group of two keeps one and stays; a group of one drops
    // to 0 and goes.
    const bool emptied = firewall.RemoveAppFromGroup(guid, application) == 0 && group->GetNumberOfApps() == 0;
    // Released on both outcomes, and before the deletion, so the group is not held open here while
    // it is deleted.
    firewall.ReleaseAppGroup(group);
    if (emptied) {
      firewall.DeleteAppGroup(guid);
    }
  }
}
