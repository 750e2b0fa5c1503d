/*
 * Connects the log page's fields to whichever list the page is showing. Choosing a log replaces
 * the container's markup and with it the list; other input runs through Apply, which copies the
 * fields into the list and then decides whether to reload. The list is looked up again for each
 * use instead of being remembered, because a switch of logs replaces it.
 */
#include "firewall/ui/logs/ZmBehav_FW_Log.h"

#include <array>
#include <optional>
#include <string>

#include "app/base/conditions/GuestAccess.h"
#include "crt/Format.h"
#include "crt/TimeZone.h"
#include "engine/interfaces/IZemroLog.h"
#include "firewall/ui/logs/LogPageValues.h"
#include "firewall/ui/logs/Zfw_LogActivity.h"
#include "firewall/ui/logs/Zfw_LogConnections.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/elements/ValueText.h"
#include "settings/SettingsPasswordGate.h"

namespace {

using fw_log_activity::Zfw_LogActivity;
using fw_log_connections::Zfw_LogConnections;
using htmlayout::dom::element;

constexpr char kConnectionsMarkup[] = "<widget #connections type=\"Zfw_LogConnections\" .skined_listview OWNERDATA/>";
constexpr char kActivityMarkup[] = "<widget #activity type=\"Zfw_LogActivity\" .skined_listview OWNERDATA/>";
// Must be no smaller than the column count of any list, since CopyInto indexes the settings'
// filters up to that count.
constexpr size_t kMostColumns = 9;
constexpr UINT kEnterKey = 13;

// What the page's fields say; a filter the page has no field for is absent.
struct PageSettings {
  bool filterSwitch = false;
  int timeUnit = 3;
  int32_t timeAmount = 1;
  std::array<std::optional<std::u16string>, kMostColumns> filters;
};

// A missing field reads as empty text, which the parsers then turn into weeks or a count of 1.
std::u16string FieldValue(HELEMENT page, std::u16string_view id) {
  const element field = GetElementByIdInSameWindowOf(page, id);
  return field.is_valid() ? htmlui::ValueText(field.get_value().raw()) : std::u16string();
}

bool IsActivityChosen(HELEMENT page) { return FieldValue(page, u"select_log") == u"activity"; }

PageSettings ReadSettings(HELEMENT page) {
  PageSettings settings;
  const element filterSwitch = GetElementByIdInSameWindowOf(page, u"filter_enabled");
  settings.filterSwitch = filterSwitch.is_valid() && filterSwitch.get_state(STATE_CHECKED);
  settings.timeUnit = fw_log::TimeUnitOfWord(FieldValue(page, u"select_time")).index;
  settings.timeAmount = fw_log::CountOfText(FieldValue(page, u"time_range_number"));
  for (size_t column = 0; column < kMostColumns; ++column) {
    const element field = GetElementByIdInSameWindowOf(page, crt::FormatW(u"filter%d", static_cast<int>(column + 1)));
    // A missing field stays absent and leaves the list's filter alone, whereas an empty field
    // clears it.
    if (field.is_valid()) {
      settings.filters[column] = htmlui::ValueText(field.get_value().raw());
    }
  }
  return settings;
}

// Reports only whether the filtering would look different. A new time range is copied but not
// reported, so callers that change the range must reload unconditionally.
template <int N, typename Item>
bool CopyInto(Zfw_LogList<N, Item>& list, const PageSettings& settings) {
  list.timeUnit = settings.timeUnit;
  list.timeAmount = settings.timeAmount;
  const bool switchChanged = list.filterActive != settings.filterSwitch;
  list.filterActive = settings.filterSwitch;
  // A new list starts with no filters, so the vector needs its full size before the loop compares
  // and assigns by index.
  list.filters.resize(N);
  bool anyText = false;
  bool textChanged = false;
  for (size_t column = 0; column < static_cast<size_t>(N); ++column) {
    if (const std::optional<std::u16string>& text = settings.filters[column]) {
      anyText = anyText || !text->empty();
      // Compared before the assignment below, which would hide the difference. Clearing "tcp"
      // counts as a change although no text remains.
      textChanged = textChanged || *text != list.filters[column];
      list.filters[column] = *text;
    }
  }
  // The switch alone changes nothing on the screen while every filter is empty.
  return textChanged || (switchChanged && anyText);
}

// Runs `action` on the page's list, whichever log it shows; false without a list.
template <typename Action>
bool WithList(HELEMENT page, Action action) {
  // The two lists are separate template instances without a common base holding the filters and
  // range, so the action must be generic and gets the concrete type.
  CWnd* list = ZmBehav_FW_Log::FindList(page);
  if (auto* connections = dynamic_cast<Zfw_LogConnections*>(list)) {
    action(*connections);
    return true;
  }
  if (auto* activity = dynamic_cast<Zfw_LogActivity*>(list)) {
    action(*activity);
    return true;
  }
  return false;
}

bool IsFilterField(HELEMENT target) {
  const element field(target);
  return field.is_valid() && field.test(u".filter");
}

bool IsWidget(const element& candidate) {
  const char* type = candidate.get_element_type();
  return type != nullptr && std::string_view(type) == "widget";
}

std::u16string IdOf(const element& candidate) {
  // No element and no id both give empty text, which matches none of the ids compared later.
  const char16_t* id = candidate.is_valid() ? candidate.get_attribute("id") : nullptr;
  return id != nullptr ? id : u"";
}

}  // namespace

ZmBehav_FW_Log::ZmBehav_FW_Log(ZmAppContext& context, FrameHost& frames)
    : ZmBehav("ZmBehav_FW_Log", kSubscription), context_(context), frames_(frames) {}

void ZmBehav_FW_Log::attached(HELEMENT element) {
  const htmlayout::dom::element connections = GetElementByIdInSameWindowOf(element, u"opt_connections");
  // The activity log is the default: connections are shown only when their option carries the
  // selected attribute.
  ShowLog(element, connections.is_valid() && connections.get_attribute("selected") != nullptr);
}

CWnd* ZmBehav_FW_Log::FindList(HELEMENT element) {
  const htmlayout::dom::element container = GetElementByIdInSameWindowOf(element, u"list_container");
  const htmlayout::dom::element widget =
      container.is_valid() ? container.find_first(u"widget") : htmlayout::dom::element();
  // Null without a container or widget; callers can pass that straight to dynamic_cast, which
  // keeps it null.
  return widget.is_valid() ? static_cast<CWnd*>(GetElementObject(widget)) : nullptr;
}

void ZmBehav_FW_Log::ShowLog(HELEMENT element, bool connections) {
  htmlayout::dom::element container = GetElementByIdInSameWindowOf(element, u"list_container");
  if (!container.is_valid()) {
    return;
  }
  // Any list pointer obtained before this belongs to the replaced widget, so the list is looked up
  // afresh below.
  container.set_html(connections ? kConnectionsMarkup : kActivityMarkup);
  if (auto* list = dynamic_cast<Zfw_LogConnections*>(FindList(element))) {
    // Needed by the show_rule command, and lost with each replaced list, so it is set after every
    // switch.
    list->frames = &frames_;
  }
  // The new list read its log with its own defaults; the page's settings take effect at the next reload.
  CopySettings(element);
}

bool ZmBehav_FW_Log::CopySettings(HELEMENT element) {
  const PageSettings settings = ReadSettings(element);
  // Stays false when the page has no list.
  bool changed = false;
  WithList(element, [&](auto& list) { changed = CopyInto(list, settings); });
  return changed;
}

void ZmBehav_FW_Log::Apply(HELEMENT element, bool onlyWhenChanged) {
  // The copy comes first in either case, so a changed time range reaches the list even when no
  // reload follows and applies at the next one.
  const bool changed = CopySettings(element);
  if (!onlyWhenChanged || changed) {
    WithList(element, [](auto& list) { list.Reload(); });
  }
}

BOOL ZmBehav_FW_Log::handle_key(HELEMENT element, KEY_PARAMS& params) {
  // Enter reloads even with unchanged text, while leaving the field reloads only after a change.
  if (params.cmd == KEY_DOWN && params.key_code == kEnterKey && IsFilterField(params.target)) {
    Apply(element, false);
  }
  return ZmBehav::handle_key(element, params);
}

BOOL ZmBehav_FW_Log::handle_focus(HELEMENT element, FOCUS_PARAMS& params) {
  // The sinking phase passes the page element on the way to the field, so focus loss in a child is
  // seen here.
  if (params.cmd == (FOCUS_LOST | SINKING) && IsFilterField(params.target)) {
    Apply(element, true);
  }
  return ZmBehav::handle_focus(element, params);
}

BOOL ZmBehav_FW_Log::handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) {
  // The comparison is exact: a selection change without the HANDLED flag only goes to the base
  // class.
  if (event.cmd == (SELECT_SELECTION_CHANGED | HANDLED)) {
    OnSelectionChanged(element, event);
  }
  return ZmBehav::handle_event(element, event);
}

void ZmBehav_FW_Log::OnSelectionChanged(HELEMENT element, const BEHAVIOR_EVENT_PARAMS& event) {
  htmlayout::dom::element changed(event.heTarget);
  if (changed.is_valid() && !IsWidget(changed)) {
    // The event may come from an element inside the drop-down, so the id is taken from the nearest
    // enclosing widget.
    changed = changed.find_nearest_parent(u"widget");
  }
  const std::u16string id = IdOf(changed);
  if (id == u"select_log") {
    const std::u16string option = IdOf(htmlayout::dom::element(event.he));
    if (option == u"opt_connections" || option == u"opt_activity") {
      ShowLog(element, option == u"opt_connections");
    }
  } else if (id == u"select_time") {
    // Unconditional, because CopyInto does not report a changed range.
    Apply(element, false);
  }
}

bool ZmBehav_FW_Log::OnCommand(std::u16string_view name, HELEMENT element, HELEMENT) {
  if (name == u"filter_enabled") {
    // Toggling the switch while every filter is empty does not read the log again.
    Apply(element, true);
  } else if (name == u"refresh") {
    Apply(element, false);
  } else if (name == u"clear") {
    ClearOldRecords(element);
  } else {
    return false;
  }
  return true;
}

void ZmBehav_FW_Log::ClearOldRecords(HELEMENT element) {
  // Both checks come before anything is deleted, and a refused guest check skips the password
  // gate.
  if (!CheckGuestAccess(context_.Core(), context_.Util()) || !PassSettingsPassword(context_, kAreaFirewall)) {
    return;
  }
  IZemroLog* log = context_.Log();
  if (log == nullptr) {
    return;
  }
  // A count of "2" with "days" gives the current time minus 172,800 seconds.
  const int64_t cutOff =
      fw_log::ClearingCutOff(_time64(nullptr), fw_log::CountOfText(FieldValue(element, u"clear_time_number")),
                             fw_log::TimeUnitOfWord(FieldValue(element, u"clear_time_unit")));
  // Follows the page's drop-down, not the type of the list; any value other than activity clears
  // connections.
  if (IsActivityChosen(element)) {
    log->DeleteActivityLogBefore(cutOff);
  } else {
    log->DeleteConnectionLogBefore(cutOff);
  }
  // Reloads with the settings the list already holds; edits in the fields that were not applied
  // yet stay out.
  WithList(element, [](auto& list) { list.Reload(); });
}
