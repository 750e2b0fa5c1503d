/*
 * Keeps the security page's shield boxes and cloud service marks in step with the engine and shows
 * a details popup for the box under the mouse. A fast timer compares activity counters to mark
 * boxes as scanning, while a slower one runs the same refresh as a status notification. Hovering
 * marks one box as current and starts a delay timer; when it fires, the popup is requested, and
 * the request event fills in the details. The state kept for each element, its boxes and last
 * counters, is created on attach and erased on detach.
 */
#include "pages/shields/ZmBehav_PageSecurity.h"

#include <array>
#include <cstring>
#include <optional>

#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "hlrender/Geometry.h"
#include "htmlui/ZmAppContext.h"
#include "pages/ShieldControl.h"
#include "pages/shields/ShieldPageParts.h"
#include "pages/shields/ZmBehav_PageShields.h"

using namespace shieldpages;

namespace {

constexpr UINT kPopupAboveLeft = 7;
constexpr UINT kPopupAboveRight = 9;

bool PropertyOn(IZemroCore& core, const char16_t* url) {
  int32_t value = 0;
  // A setting that cannot be read counts as off.
  return core.GetPropertyInt(url, &value) == 0 && value != 0;
}

bool ConnectionEstablished(IZemroCore& core) {
  std::array<BYTE, kCloudConnectionRecordSize> record{};
  if (core.GetCloudConnectionState(record.data(), kCloudConnectionRecordSize) != 0) {
    return false;
  }
  // Only the record's first 32-bit word matters: nonzero means connected. A failed query counts as
  // not connected.
  uint32_t first = 0;
  std::memcpy(&first, record.data(), sizeof(first));
  return first != 0;
}

const char16_t* Enabled(bool on) { return on ? u"enabled" : u"disabled"; }

htmlayout::dom::element CurrentBox(const htmlayout::dom::element& page) {
  // Finds the box Hover marked; LeaveBox clears the mark before another is set, so one box at a
  // time carries it.
  return page.find_first(".shield_box:current");
}

RECT RootRelativeBox(const htmlayout::dom::element& element) {
  RECT box{};
  // Root-relative coordinates let OpenPopup compare the boxes of two different elements.
  HTMLayoutGetElementLocation(element, &box, ROOT_RELATIVE | BORDER_BOX);
  return box;
}

}  // namespace

ZmBehav_PageSecurity::ZmBehav_PageSecurity(ZmAppContext& context)
    : ZmBehav("ZmBehav_PageSecurity", HANDLE_MOUSE | HANDLE_TIMER | HANDLE_BEHAVIOR_EVENT), context_(context) {}

void ZmBehav_PageSecurity::attached(HELEMENT element) {
  SubscribeToNotification(AppEvent::kProtectionChanged, element);
  htmlayout::dom::element page(element);
  page.set_timer(kRefreshMilliseconds, kRefreshTimer);
  // At 200 ms against 2000 ms, activity is sampled about ten times for each full refresh.
  page.set_timer(kActivityMilliseconds, kActivityTimer);
  // The entry must exist before the first sample, which does nothing without it. The boxes are
  // collected once here, so boxes added to the page later are not sampled.
  pages_[element] = PageState{page.find_all(".shield_box"), {}};
  // The baseline run stores the current counters without marking anything; otherwise work done
  // before the page opened would look like a scan in progress.
  SampleActivity(element, true);
  Refresh(element);
}

void ZmBehav_PageSecurity::detached(HELEMENT element) {
  // A sample that still comes after this finds no entry and returns.
  pages_.erase(element);
  ZmBehav::detached(element);
}

void ZmBehav_PageSecurity::OnChannelNotify(HELEMENT element, AppEvent event) {
  if (event == AppEvent::kStatusChanged || event == AppEvent::kProtectionChanged) {
    Refresh(element);
  }
  htmlayout::dom::element(element).update();
}

BOOL ZmBehav_PageSecurity::handle_timer(HELEMENT element, TIMER_PARAMS& params) {
  switch (params.timerId) {
    case kPopupTimer:
      OpenPopup(element);
      // FALSE ends the timer, so the popup opens once per hover; the two periodic timers return
      // TRUE to go on.
      return FALSE;
    case kActivityTimer:
      SampleActivity(element, false);
      return TRUE;
    case kRefreshTimer:
      OnChannelNotify(element, AppEvent::kStatusChanged);
      return TRUE;
    default:
      return ZmBehav::handle_timer(element, params);
  }
}

BOOL ZmBehav_PageSecurity::handle_mouse(HELEMENT element, MOUSE_PARAMS& params) {
  if (params.cmd == MOUSE_LEAVE || params.cmd == MOUSE_MOVE) {
    return Hover(element, params);
  }
  return ZmBehav::handle_mouse(element, params);
}

BOOL ZmBehav_PageSecurity::handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) {
  // The sinking phase comes before the popup's own handling, so the details can be filled in
  // before it is shown.
  if (event.cmd == (POPUP_REQUEST | SINKING) &&
      htmlayout::dom::element(element).find_first(".shield_box:hover").is_valid()) {
    return FillPopup(element);
  }
  return ZmBehav::handle_event(element, event);
}

bool ZmBehav_PageSecurity::OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) {
  if (name == u"reputation_service_button") {
    ToggleSetting(element, settings_keys::kReputationServices);
    return true;
  }
  if (name == u"streaming_updates_button") {
    ToggleSetting(element, settings_keys::kStreamingUpdates);
    return true;
  }
  return ZmBehav::OnCommand(name, element, target);
}

void ZmBehav_PageSecurity::Refresh(HELEMENT element) {
  htmlayout::dom::element page(element);
  IZemroCore* core = context_.Core();
  if (core == nullptr || IsServiceStopped(*core)) {
    // With the service stopped, only this attribute changes; the boxes and service marks keep
    // their last values.
    page.set_attribute("service", u"stopped");
    return;
  }
  page.set_attribute("service", u"running");
  SampleActivity(element, false);
  ShowServices(page);
}

void ZmBehav_PageSecurity::SampleActivity(HELEMENT element, bool baseline) {
  IZemroCore* core = context_.Core();
  const auto state = pages_.find(element);
  if (core == nullptr || state == pages_.end()) {
    return;
  }
  for (htmlayout::dom::element& box : state->second.boxes) {
    // Cleared at every sample, so the mark lasts until the next one unless the counter has moved
    // again. A box whose state cannot be read loses the mark too but keeps its last STATUS.
    box.remove_attribute("scanning");
    const char16_t* provider = box.get_attribute("provider");
    const std::optional<ProviderStateRecord> record =
        provider != nullptr ? ReadShieldState(*core, provider) : std::nullopt;
    if (!record) {
      continue;
    }
    if (const std::optional<std::u16string_view> word = ShieldStateWord(record->state)) {
      box.set_attribute("STATUS", std::u16string(*word).c_str());
    }
    const int32_t counter = FirstActivityCounter(*record);
    int32_t& remembered = state->second.activity[provider];
    // With 12 remembered, a reading of 12 leaves the box unmarked and its text alone; a reading of
    // 15 marks it as scanning, stores 15 and rewrites the text.
    if (!baseline && counter == remembered) {
      continue;
    }
    if (!baseline) {
      box.set_attribute("scanning", u"");
    }
    remembered = counter;
    SetText(box.find_first(".activity"), ActivityText(*record));
  }
}

// The target is a parameter because Refresh passes the page and ToggleSetting the root of the
// document.
void ZmBehav_PageSecurity::ShowServices(htmlayout::dom::element target) {
  IZemroCore* core = context_.Core();
  if (core == nullptr) {
    return;
  }
  target.set_attribute("connection", ConnectionEstablished(*core) ? u"established" : u"dead");
  target.set_attribute("streaming_updateds", Enabled(PropertyOn(*core, settings_keys::kStreamingUpdates)));
  target.set_attribute("rep_service", Enabled(PropertyOn(*core, settings_keys::kReputationServices)));
}

BOOL ZmBehav_PageSecurity::Hover(HELEMENT element, MOUSE_PARAMS& params) {
  const htmlayout::dom::element page(element);
  const htmlayout::dom::element box = params.target != nullptr
                                          ? htmlayout::dom::element(params.target).find_nearest_parent(u".shield_box")
                                          : htmlayout::dom::element();
  if (!box.is_valid()) {
    LeaveBox(page);
    return FALSE;
  }
  htmlayout::dom::element current = CurrentBox(page);
  // Moves within the current box end here; otherwise each would restart the timer and the popup
  // would not open until the mouse rested.
  if (current.is_valid() && static_cast<HELEMENT>(current) == static_cast<HELEMENT>(box)) {
    return FALSE;
  }
  // Clears the old mark, popup and timer first, so that CurrentBox cannot find two boxes and an
  // earlier delay cannot fire for the new one.
  LeaveBox(page);
  htmlayout::dom::element(box).set_state(STATE_CURRENT);
  htmlayout::dom::element(page).set_timer(kPopupMilliseconds, kPopupTimer);
  return ZmBehav::handle_mouse(element, params);
}

void ZmBehav_PageSecurity::LeaveBox(const htmlayout::dom::element& page) {
  // A period of 0 cancels the pending popup timer.
  htmlayout::dom::element(page).set_timer(0, kPopupTimer);
  if (htmlayout::dom::element popup = ZmBehav_PageShields::FindPopupElement(page); popup.is_valid()) {
    popup.hide_popup();
  }
  if (htmlayout::dom::element current = CurrentBox(page); current.is_valid()) {
    current.set_state(0, STATE_CURRENT);
  }
}

void ZmBehav_PageSecurity::OpenPopup(HELEMENT element) {
  const htmlayout::dom::element page(element);
  const htmlayout::dom::element box = CurrentBox(page);
  const htmlayout::dom::element anchor = box.is_valid() ? box.find_first(".reflection") : htmlayout::dom::element();
  htmlayout::dom::element popup = ZmBehav_PageShields::FindPopupElement(page);
  if (!anchor.is_valid() || !popup.is_valid()) {
    return;
  }
  const RECT pageBox = RootRelativeBox(page);
  const RECT boxBox = RootRelativeBox(box);
  const int middle = (pageBox.left + pageBox.right) / 2;
  // On a page from 0 to 800 the middle is 400: a box ending at 300 gets placement 7, one ending at
  // 600 gets 9. A box that ends exactly at the middle gets 9 as well.
  popup.show_popup(anchor, boxBox.right < middle ? kPopupAboveLeft : kPopupAboveRight);
}

BOOL ZmBehav_PageSecurity::FillPopup(HELEMENT element) {
  const htmlayout::dom::element box = htmlayout::dom::element(element).find_first(".shield_box:hover");
  const char16_t* provider = box.is_valid() ? box.get_attribute("provider") : nullptr;
  if (provider == nullptr) {
    // TRUE marks the request as handled when there is no shield to describe; the FALSE after
    // filling lets it travel on.
    return TRUE;
  }
  // The box serves only as a way into the document: these ids are searched from its root, not
  // inside the box.
  ZmBehav_PageShields::FillShieldDetails(context_.Core(), provider,
                                         {.status = FindInDocument(box, u"status"),
                                          .traffic = FindInDocument(box, u"traffic_values"),
                                          .lastScanned = FindInDocument(box, u"last_scanned_value"),
                                          .lastPositive = FindInDocument(box, u"last_positive_value")});
  if (const char16_t* labels = box.get_attribute("labels")) {
    CopyDetailLabels(box, labels);
  }
  const htmlayout::dom::element name = box.find_first(".name");
  if (const char16_t* ids = name.is_valid() ? name.get_attribute("IDS") : nullptr) {
    ShowDetailShieldName(box, ids);
  }
  return FALSE;
}

void ZmBehav_PageSecurity::ToggleSetting(HELEMENT element, const char16_t* url) {
  IZemroCore* core = context_.Core();
  int32_t value = 0;
  // A setting that cannot be read is left alone, since its opposite is unknown.
  if (core == nullptr || core->GetPropertyInt(url, &value) != 0) {
    return;
  }
  // Zero becomes 1 and any nonzero value becomes 0, so a stored 2 also switches off.
  core->SetPropertyInt(url, value == 0 ? 1 : 0);
  // Reads the settings back from the engine, so the page shows what was actually stored and not
  // what was asked for.
  ShowServices(htmlayout::dom::element(element).root());
}
