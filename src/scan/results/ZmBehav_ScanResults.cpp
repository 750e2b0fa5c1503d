/*
 * Shows one session's threats and scan errors as two lists in one grid, takes an action per row or
 * for all, and applies the choices on a worker thread. Attaching lists the session and stores its
 * summary in a Shared block. ApplyActions copies the threats into that block and posts RunApply,
 * whose progress comes back through ApplyRowUpdate and whose end arrives in OnChannelNotify. The
 * block is held by shared pointer, so a running apply can outlast the page, and its lock guards
 * the summary and the copied items. Detaching makes the offer or reboot question that the summary
 * calls for.
 */
#include "scan/results/ZmBehav_ScanResults.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "app/base/runtime/TaskPool.h"
#include "crt/ErrorCodes.h"
#include "crt/LeadingNumber.h"
#include "crt/Utf.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroLog.h"
#include "engine/interfaces/SettingNames.h"
#include "hlengine/DomElement.h"
#include "hlengine/IntrinsicWidthsApi.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/ZmAppServices.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/windows/HtmlWindowEvents.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "scan/results/ItemActions.h"
#include "scan/results/SessionItemListing.h"
#include "suite/base/Base.h"
#include "suite/util/CZemroUtil.h"
#include "win32/MessageQueue.h"
#include "win32/Recorders.h"
#include "win32/VirtualKeys.h"
#include "win32/Window.h"

using htmlayout::dom::element;

namespace {

constexpr UINT kScanLogsString = 2104;
constexpr int32_t kRebootReminderBit = 16;
constexpr DWORD kRebootAtOnce = 2;
constexpr UINT kPopupPlacement = 2;
constexpr int kActionColumnSlack = 30;
constexpr UINT kContextMenuKey = 93;
constexpr size_t kLongestShieldName = 260;
constexpr std::u16string_view kNoAction = u"nothing";
constexpr std::u16string_view kWebLikeShields[] = {u"EmailShield", u"WebShield", u"NetworkShield", u"ScriptShield"};

element ById(HELEMENT he, std::u16string_view id) { return GetElementByIdInSameWindowOf(he, id); }

void SetDisabled(const element& found, bool disabled) {
  if (!found.is_valid()) {
    return;
  }
  if (disabled) {
    DisableElement(found);
  } else {
    EnableElement(found);
  }
}

std::u16string AttributeText(const element& found, const char* name) {
  const char16_t* value = found.is_valid() ? found.get_attribute(name) : nullptr;
  return value != nullptr ? value : u"";
}

std::u16string ShieldFriendlyName(const std::u16string& provider) {
  const UINT id = basFriendlyShieldName(provider.c_str(), 0, 0);
  std::array<char16_t, kLongestShieldName> name{};
  if (id == 0 || basGetString(id, name.data(), static_cast<int>(name.size())) <= 0) {
    return {};
  }
  return name.data();
}

void ShowShieldTitle(HELEMENT he, const std::u16string& provider) {
  element title = FindDescendantById(he, u"title");
  if (!title.is_valid()) {
    return;
  }
  const std::u16string name = ShieldFriendlyName(provider);
  title.remove_attribute("IDS");
  title.set_attribute("value", name.c_str());
  const std::u16string text = name + u" " + htmlui::LanguageString(kScanLogsString);
  title.set_text(text.c_str(), text.size());
}

CScanResultEntry* EntryOf(CVGridRow* row) { return static_cast<CScanResultEntry*>(row); }

// The row element that is being processed loses its mark; true when there was one.
bool ClearWorkingRow(const element& within) {
  element working = within.is_valid() ? within.find_first("tr[working]") : element();
  if (!working.is_valid()) {
    return false;
  }
  working.remove_attribute("working");
  working.update();
  return true;
}

// What the worker needs, held by value: the shared pointer keeps the block alive if the page goes
// away during the apply, and the window handle is checked before a row update uses it.
struct ApplyTask {
  std::shared_ptr<ZmBehav_ScanResults::Shared> shared;
  int32_t session = 0;
  HWND window = nullptr;
};

// On the user-interface thread: the processed item's values reach the row of the same id, if the page still shows it.
void ApplyRowUpdate(const CScanResultEntry& item, const std::shared_ptr<ZmBehav_ScanResults::Shared>& shared,
                    HWND window) {
  // detached and the destructor clear owner, and a new attach clears it in the old block, so
  // updates that arrive late are dropped instead of reaching a page that is gone or shows another
  // session.
  ZmBehav_ScanResults* owner = shared->owner;
  if (shared->alive.load() == 0 || owner == nullptr || !IsWindow(window)) {
    return;
  }
  ZmBehav_V_Grid::Items& threats = owner->Threats();
  // Rows are matched by id, not position, because the list may have been sorted since the copies
  // were taken.
  const auto found = std::find_if(threats.begin(), threats.end(), [&item](const std::unique_ptr<CVGridRow>& row) {
    return EntryOf(row.get())->rowId == item.rowId;
  });
  if (found == threats.end()) {
    return;
  }
  *EntryOf(found->get()) = item;
  const element table = GetElementByIdInWindow(window, u"scan_results");
  // Moves the mark from the previous item to this one. While the errors view is shown the mark is
  // only removed, since the threat's row is not in the grid, yet its stored entry is already up to
  // date.
  bool changed = ClearWorkingRow(table);
  if (owner->View() == ZmBehav_ScanResults::kThreatsView) {
    if (element row = owner->GetRowElement(table, static_cast<int>(found - threats.begin())); row.is_valid()) {
      row.set_attribute("working", u"");
      item.FillCells(row);
      row.update();
      changed = true;
    }
  }
  if (changed) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  }
}

// On a worker thread: every item of the apply, each update posted back, then the merged summary and the broadcast.
void RunApply(ZmAppContext& context, const ApplyTask& task) {
  ZmBehav_ScanResults::Shared& shared = *task.shared;
  ScanResultsSummary recorded;
  std::vector<CScanResultEntry> items;
  {
    // The lock is held only for the copying, so the page can use its summary while the engine
    // works through the items.
    crt::MutexLock guard(shared.lock);
    recorded = shared.summary;
    items = shared.items;
  }
  IZemroCore* core = context.Core();
  IZemroLog* log = context.Log();
  if (core != nullptr && log != nullptr) {
    const ItemActionChanges changes =
        ApplyItemActions(*core, *log, task.session, items, recorded, [&](const CScanResultEntry& item) {
          context.Tasks().PostToGui(
              [item, shared = task.shared, window = task.window] { ApplyRowUpdate(item, shared, window); });
          context.PostToTrayWindow(WM_KICKIDLE);
        });
    // Changes are merged rather than the whole summary written back, so choices made on the page
    // during the apply still count: with 5 pending and 3 resolved, 2 remain. This must precede the
    // broadcast, because OnChannelNotify reads the summary.
    crt::MutexLock guard(shared.lock);
    MergeItemActionChanges(shared.summary, changes);
  }
  // Sent even when the engine or log is missing, since this notification is what takes the page
  // out of its working state.
  context.BroadcastNotification(AppEvent::kItemActionsDone, 0);
}

// Where a results window's items come from: the session, and whether its items are a web-like shield's.
struct ResultsSession {
  int32_t id = 0;
  bool webLike = false;
  // Set for a shield's results whose session the log named.
  bool fromProvider = false;
  std::u16string provider;
};

// Two kinds of window reach here. With the second page parameter zm_provider the context id names
// a shield and the log supplies its session; otherwise the context id is the session number
// itself, so "42" means session 42. If the log is missing or gives no session for the shield, id
// stays 0 and fromProvider false, which leaves the title unchanged.
ResultsSession FindResultsSession(IZemroLog* log, const ZmHtm_Base& window) {
  ResultsSession session;
  if (window.InitPageParam2() != u"zm_provider") {
    session.id = crt::LeadingInt32(window.ContextId());
    return session;
  }
  session.provider = window.ContextId();
  session.webLike =
      std::find(std::begin(kWebLikeShields), std::end(kWebLikeShields), session.provider) != std::end(kWebLikeShields);
  int32_t id = 0;
  if (log != nullptr && log->GetProviderSessionId(session.provider.c_str(), &id) == ERROR_SUCCESS) {
    session.id = id;
    session.fromProvider = true;
  }
  return session;
}

}  // namespace

ZmBehav_ScanResults::ZmBehav_ScanResults(ZmAppContext& context)
    : ZmBehav_V_Grid("ZmBehav_ScanResults", kSubscription), context_(context) {}

ZmBehav_ScanResults::~ZmBehav_ScanResults() {
  // Closures still queued may hold the block; clearing owner stops them from using this object.
  if (shared_) {
    shared_->owner = nullptr;
  }
}

// The grid's shared code works on whatever this returns, so changing view_ switches lists without
// moving rows. Code that must reach the threats in either view uses threats_ directly.
ZmBehav_V_Grid::Items& ZmBehav_ScanResults::GetRows() { return view_ == kThreatsView ? threats_ : errors_; }

void ZmBehav_ScanResults::ClearRows() {
  threats_.clear();
  errors_.clear();
}

// Each attach starts a fresh Shared block, so an apply left over from an earlier showing keeps its
// own block and cannot alter this page's rows or summary. view_ is set before the base class
// attaches because GetRows depends on it. ShowTabs follows the listing, as it picks the view by
// whether there are threats.
void ZmBehav_ScanResults::attached(HELEMENT he) {
  SubscribeToNotification(AppEvent::kItemActionsDone, he);
  if (shared_) {
    shared_->owner = nullptr;
  }
  shared_ = std::make_shared<Shared>();
  shared_->owner = this;
  suppressOffers_ = false;
  view_ = kThreatsView;
  ZmBehav_V_Grid::attached(he);
  first_ = 0;
  actionColumnSized_ = false;
  ClearRows();
  if (ZmHtm_Base* window = ZmHtm_Base::FromHwnd(GetElementRootHwndOf(he))) {
    ListSession(he, *window);
  }
  UpdateApplyButton(he);
  if (SortColumn() >= 0) {
    SortData();
  }
  ShowTabs(he);
  // The rows are laid out once the page has its size.
  element(he).post_event(kLayoutEvent);
}

void ZmBehav_ScanResults::ListSession(HELEMENT he, ZmHtm_Base& window) {
  IZemroCore* core = context_.Core();
  IZemroLog* log = context_.Log();
  const ResultsSession session = FindResultsSession(log, window);
  if (session.fromProvider) {
    ShowShieldTitle(he, session.provider);
  }
  ScanResultsSummary summary;
  if (core != nullptr && log != nullptr) {
    SessionListing listing;
    ListSessionItems(*core, *log, session.id, session.webLike, summary, listing);
    for (const auto* rows : {&listing.threats, &listing.errors}) {
      for (const std::unique_ptr<CScanResultEntry>& entry : *rows) {
        entry->context = &context_;
      }
    }
    std::move(listing.threats.begin(), listing.threats.end(), std::back_inserter(threats_));
    std::move(listing.errors.begin(), listing.errors.end(), std::back_inserter(errors_));
  }
  suppressOffers_ = window.InitPageParam1() == u"dont_offer_boottime_scan";
  crt::MutexLock guard(shared_->lock);
  shared_->summary = summary;
}

void ZmBehav_ScanResults::ShowTabs(HELEMENT he) {
  element threatsTab = ById(he, u"tab_threats");
  element errorsTab = ById(he, u"tab_errors");
  element body = ById(he, u"body");
  if (errors_.empty() && errorsTab.is_valid()) {
    errorsTab.set_attribute("hidden", u"");
  }
  if (!threats_.empty()) {
    view_ = kThreatsView;
    if (body.is_valid()) {
      body.set_attribute("tab", u"threats");
    }
    return;
  }
  view_ = kErrorsView;
  if (body.is_valid()) {
    body.set_attribute("tab", u"errors");
  }
  if (threatsTab.is_valid()) {
    threatsTab.remove_attribute("current");
    threatsTab.set_attribute("hidden", u"");
  }
  if (errorsTab.is_valid()) {
    errorsTab.set_attribute("current", u"");
  }
}

void ZmBehav_ScanResults::UpdateApplyButton(HELEMENT he) {
  DWORD pending = 0;
  {
    crt::MutexLock guard(shared_->lock);
    pending = shared_->summary.pendingActions;
  }
  SetDisabled(ById(he, u"apply_actions"), pending == 0);
}

void ZmBehav_ScanResults::RefreshRows(HELEMENT he) {
  UpdateScrollbar(he);
  FillRows(he, 0);
}

// The grid lays its rows out in the table's own box, which the page surrounds with its title, tabs and buttons.
void ZmBehav_ScanResults::RenderRows(HELEMENT he) {
  if (const element table = GetTable(he); table.is_valid()) {
    RenderVisibleRows(table.parent(), false);
  }
}

void ZmBehav_ScanResults::on_size(HELEMENT he) {
  if (!actionColumnSized_) {
    SizeActionColumn(he);
  }
  RenderRows(he);
}

// Takes the widest minimum width among the popup's options plus the slack: options of 80, 95 and
// 120 give 150px.
void ZmBehav_ScanResults::SizeActionColumn(HELEMENT he) {
  const element popup = ById(he, u"actions_popup");
  element column = ById(he, u"action_col");
  int widest = 0;
  bool measured = false;
  for (UINT i = 0; popup.is_valid() && i < popup.children_count(); ++i) {
    INT minimum = 0;
    INT maximum = 0;
    if (HTMLayoutGetElementIntrinsicWidths(popup.child(i), &minimum, &maximum) == HLDOM_OK) {
      widest = std::max(widest, static_cast<int>(minimum));
      measured = true;
    }
  }
  // Options the engine cannot measure yet (a popup never shown has no layout) leave the page's own width, and
  // the next resize tries again.
  if (!measured || !column.is_valid()) {
    return;
  }
  const std::u16string width = crt::Utf8ToUtf16(std::to_string(widest + kActionColumnSlack) + "px");
  column.set_style_attribute("width", width.c_str());
  actionColumnSized_ = true;
}

bool ZmBehav_ScanResults::OnCommand(std::u16string_view name, HELEMENT he, HELEMENT target) {
  if (name == u"apply_actions") {
    ApplyActions(he);
  } else if (name == u"set_action") {
    // The has_popup mark set by OpenPopup is the link from a chosen option back to the row whose
    // popup is open.
    SetRowAction(he, element(he).find_first("[has_popup]"), target);
  } else if (name == u"popup") {
    OpenPopup(he, target);
  } else if (name == u"tab_threats") {
    SwitchTab(he, target, kThreatsView);
  } else if (name == u"tab_errors") {
    SwitchTab(he, target, kErrorsView);
  } else {
    return false;
  }
  return true;
}

void ZmBehav_ScanResults::OpenPopup(HELEMENT he, HELEMENT target) {
  // The old mark goes first, even if no popup can open, because OnCommand takes the first marked
  // element it finds; with two marks the wrong row could change.
  if (element previous = element(he).find_first("[has_popup]"); previous.is_valid()) {
    previous.remove_attribute("has_popup");
  }
  element anchor(target);
  element popup = ById(he, u"actions_popup");
  if (!anchor.is_valid() || !popup.is_valid()) {
    return;
  }
  anchor.set_attribute("has_popup", u"");
  popup.show_popup(target, kPopupPlacement);
}

// Keeps pendingActions in step by counting transitions: nothing to fix adds one, fix to nothing
// takes one off, fix to delete leaves it. The test for a changed action must come first, or
// choosing nothing twice would add one. The test for a count above zero keeps the unsigned value
// from wrapping.
void ZmBehav_ScanResults::SetRowAction(HELEMENT he, HELEMENT anchor, HELEMENT option) {
  if (anchor == nullptr || option == nullptr) {
    return;
  }
  const element row = element(anchor).find_nearest_parent("tr");
  CScanResultEntry* item = row.is_valid() ? EntryOf(GetRowData(row)) : nullptr;
  const std::u16string wanted = AttributeText(element(option), "val");
  if (item != nullptr && item->action != wanted) {
    {
      crt::MutexLock guard(shared_->lock);
      DWORD& pending = shared_->summary.pendingActions;
      if (item->action == kNoAction) {
        ++pending;
      } else if (wanted == kNoAction && pending > 0) {
        --pending;
      }
    }
    item->action = wanted;
    item->texts[kActionCell] = element(option).text();
    UpdateApplyButton(he);
  }
  RefreshRows(he);
}

// Moves a row's action one option up or down without opening the popup. The current option is
// found by comparing its text with the button's; if none matches, the key goes to the grid. At
// either end the key is consumed without effect: with three options, Down on index 2 does nothing,
// while on index 0 it picks index 1.
BOOL ZmBehav_ScanResults::MoveInPopup(HELEMENT he, HELEMENT target, UINT key, UINT keyStates) {
  const bool up = key == static_cast<UINT>(VK_UP);
  const element popup = ById(he, u"actions_popup");
  const std::u16string text = element(target).text();
  const UINT count = popup.is_valid() ? popup.children_count() : 0;
  UINT index = 0;
  while (index < count && popup.child(index).text() != text) {
    ++index;
  }
  if (index == count) {
    return ZmBehav_V_Grid::on_key(he, target, KEY_DOWN, key, keyStates);
  }
  if ((up && index == 0) || (!up && index + 1 >= count)) {
    return TRUE;
  }
  element option = popup.child(up ? index - 1 : index + 1);
  option.set_state(STATE_CURRENT, 0, true);
  SetRowAction(he, target, option);
  NotifyWinEvent(EVENT_OBJECT_FOCUS, GetElementRootHwndOf(he), static_cast<LONG>(option.get_element_uid()), 0);
  return TRUE;
}

BOOL ZmBehav_ScanResults::on_key(HELEMENT he, HELEMENT target, UINT event, UINT code, UINT keyStates) {
  const bool popupButton = event == KEY_DOWN && target != nullptr && element(target).test("[name=\"popup\"]");
  if (!popupButton) {
    return ZmBehav_V_Grid::on_key(he, target, event, code, keyStates);
  }
  switch (code) {
    case VK_UP:
    case VK_DOWN:
      return MoveInPopup(he, target, code, keyStates);
    case kContextMenuKey:
    case VK_F4:
      OpenPopup(he, target);
      return TRUE;
    default:
      return ZmBehav_V_Grid::on_key(he, target, event, code, keyStates);
  }
}

// Sets the chosen action on threats that are still actionable and replaces the pending count
// instead of adjusting it: seven actionable rows give 7, or 0 for nothing. If the option has no
// value, actions and count stay as they are and the grid is just redrawn.
void ZmBehav_ScanResults::SetActionForAll(HELEMENT he, HELEMENT select) {
  const element chosen = element(select).find_first("option:current");
  const char16_t* value = chosen.is_valid() ? chosen.get_attribute("value") : nullptr;
  if (value != nullptr) {
    const std::u16string action(value);
    const std::u16string text = chosen.text();
    DWORD actionable = 0;
    for (const std::unique_ptr<CVGridRow>& row : threats_) {
      CScanResultEntry& item = *EntryOf(row.get());
      if (item.actionable && !item.inMemory) {
        item.action = action;
        item.texts[kActionCell] = text;
        ++actionable;
      }
    }
    {
      crt::MutexLock guard(shared_->lock);
      shared_->summary.pendingActions = action == kNoAction ? 0 : actionable;
    }
    UpdateApplyButton(he);
  }
  RefreshRows(he);
}

BOOL ZmBehav_ScanResults::handle_event(HELEMENT he, BEHAVIOR_EVENT_PARAMS& params) {
  // The change is matched with the HANDLED flag set, so the comparison includes it. The source may
  // be an inner element, in which case the nearest widget above it must be for_all; other selects
  // fall through.
  if (params.cmd == (SELECT_SELECTION_CHANGED | HANDLED) && view_ == kThreatsView) {
    element source(params.heTarget);
    if (source.is_valid() && AttributeText(source, "id") != u"for_all") {
      source = source.find_nearest_parent("widget");
    }
    if (source.is_valid() && AttributeText(source, "id") == u"for_all") {
      SetActionForAll(he, source);
      return TRUE;
    }
  }
  if (params.cmd == kLayoutEvent || params.cmd == (kLayoutEvent | SINKING)) {
    RenderRows(he);
    return TRUE;
  }
  return ZmBehav::handle_event(he, params);
}

void ZmBehav_ScanResults::SwitchTab(HELEMENT he, HELEMENT target, int view) {
  view_ = view;
  if (element previous = element(he).find_first(".tab-strip .capt[current]"); previous.is_valid()) {
    previous.remove_attribute("current");
  }
  if (element tab(target); tab.is_valid()) {
    tab.set_attribute("current", u"");
  }
  if (element body = ById(he, u"body"); body.is_valid()) {
    body.set_attribute("tab", view == kThreatsView ? u"threats" : u"errors");
  }
  // The scroll position belonged to the other list, which may have been longer.
  first_ = 0;
  if (const element table = GetTable(he); table.is_valid()) {
    RenderVisibleRows(table.parent(), true);
  }
  element(he).update();
}

void ZmBehav_ScanResults::ApplyActions(HELEMENT he) {
  ZmHtm_Base* window = ZmHtm_Base::FromHwnd(GetElementRootHwndOf(he));
  if (window == nullptr) {
    return;
  }
  SetDisabled(ById(he, u"apply_actions"), true);
  RedrawWindow(window->GetHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const ResultsSession session = FindResultsSession(context_.Log(), *window);
  {
    // The copies must be complete before the task is posted, as RunApply takes them from the
    // block. Later edits to the page's rows do not reach them.
    crt::MutexLock guard(shared_->lock);
    shared_->items.clear();
    for (const std::unique_ptr<CVGridRow>& row : threats_) {
      shared_->items.push_back(*EntryOf(row.get()));
    }
  }
  element(he).set_attribute("status", u"working");
  SetDisabled(ById(he, u"for_all"), true);
  // A local reference keeps the closure from capturing this, which may be gone when the worker
  // runs.
  ZmAppContext& context = context_;
  PostWorkerTask(context.Tasks(),
                 [&context, task = ApplyTask{shared_, session.id, window->GetHwnd()}] { RunApply(context, task); });
}

// Undoes the busy state set by ApplyActions. The apply button is enabled again only if the merged
// summary still has pending rows.
void ZmBehav_ScanResults::OnChannelNotify(HELEMENT he, AppEvent event) {
  if (event != AppEvent::kItemActionsDone) {
    return;
  }
  element self(he);
  self.set_attribute("status", u"ready");
  SetDisabled(ById(he, u"for_all"), false);
  ClearWorkingRow(self);
  UpdateApplyButton(he);
  RefreshRows(he);
}

// Acts on one thing at most, in order: rescue disc, boot-time scan, reboot. Flags 0x3 offer the
// rescue disc alone, and a chosen offer ends the method without a reboot question. With offers
// suppressed the reboot question is still considered.
void ZmBehav_ScanResults::OfferOrAskReboot() {
  ScanResultsSummary summary;
  {
    crt::MutexLock guard(shared_->lock);
    summary = shared_->summary;
  }
  ZmAppServices* services = GetZmAppServices();
  const char16_t* offer = nullptr;
  if (!suppressOffers_ && (summary.offerFlags & kOfferRescueDisc) != 0) {
    offer = u"app:offer_rescuedisk";
  } else if (!suppressOffers_ && (summary.offerFlags & kOfferBootTimeScan) != 0) {
    offer = u"app:offer_boottime_scan";
  }
  if (offer != nullptr) {
    if (services != nullptr) {
      ZmHtm_Command command(offer);
      services->runCommand(command);
    }
    return;
  }
  IZemroCore* core = context_.Core();
  if ((summary.rebootNeeded & 0xFF) == 0 || core == nullptr || context_.IsRebootQuestionOpen()) {
    return;
  }
  // Raised while the reminder is up so that another results page closing meanwhile does not ask
  // again. It is lowered on both paths, before the reboot too.
  context_.SetRebootQuestionOpen(true);
  int32_t askReboot = 0;
  if (core->GetPropertyInt(settings_keys::kAskReboot, &askReboot) == ERROR_SUCCESS && askReboot != 0 &&
      context_.ShowRebootReminder(kRebootReminderBit)) {
    context_.SetRebootQuestionOpen(false);
    context_.Util().RebootSystem(kRebootAtOnce);
  }
  context_.SetRebootQuestionOpen(false);
}

// The offer or question comes before owner is cleared and the rows are freed. Clearing owner makes
// row updates still on their way from the worker do nothing.
void ZmBehav_ScanResults::detached(HELEMENT he) {
  // A behaviour never attached listed nothing and has nothing to offer.
  if (shared_) {
    OfferOrAskReboot();
    shared_->alive.fetch_sub(1);
    shared_->owner = nullptr;
  }
  ZmBehav_V_Grid::detached(he);
  ClearRows();
}
