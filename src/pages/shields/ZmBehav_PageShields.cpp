/*
 * Drives the ring page from three timers and the mouse. Status events and the refresh timer
 * rewrite the details on the centre's items, while the activity timer compares each sector's
 * counter with the one remembered for its provider. A mouse move makes a sector current and starts
 * the popup timer; OpenPopup then marks that sector with "has_popup" and shows the popup, and the
 * popup request leads to FillPopup, which finds the sector by that mark. Current state and mark
 * live on the page's elements, so ClearCurrentSector undoes both before another sector takes over.
 */
#include "pages/shields/ZmBehav_PageShields.h"

#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/ProviderActivity.h"
#include "hlrender/Geometry.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "pages/ShieldControl.h"
#include "pages/shields/ShieldPageParts.h"
#include "pages/shields/ShieldRing.h"
#include "pages/shields/WindowActivity.h"
#include "settings/ShieldTable.h"

using namespace shieldpages;

namespace {

constexpr UINT kPopupAbove = 8;
// Pixels added to the midpoint of the "beigel" box, to the right and down, to get the point the
// ring is measured from.
constexpr int kCentreOffsetX = 20;
constexpr int kCentreOffsetY = 30;

htmlayout::dom::element CurrentSector(const htmlayout::dom::element& page) {
  return page.find_first(".sector:current");
}

// An invalid element, a missing attribute and an empty one all give an empty string, which
// SampleActivity takes as a sector without a provider.
std::u16string AttributeText(const htmlayout::dom::element& element, const char* name) {
  const char16_t* value = element.is_valid() ? element.get_attribute(name) : nullptr;
  return value != nullptr ? std::u16string(value) : std::u16string();
}

}  // namespace

ZmBehav_PageShields::ZmBehav_PageShields(ZmAppContext& context)
    : ZmBehav("ZmBehav_PageShields", HANDLE_MOUSE | HANDLE_TIMER | HANDLE_BEHAVIOR_EVENT), context_(context) {}

void ZmBehav_PageShields::attached(HELEMENT element) {
  htmlayout::dom::element page(element);
  // Without a core no timer starts and no PageState is stored, so the page stays idle; HitTestRing
  // reads "service_stopped" to ignore the mouse as well.
  if (context_.Core() == nullptr) {
    page.set_attribute("service_stopped", u"");
    page.update();
    return;
  }
  page.set_timer(kRefreshMilliseconds, kRefreshTimer);
  page.set_timer(kActivityMilliseconds, kActivityTimer);
  // Has to be stored before the baseline sample, since SampleActivity returns at once for a page
  // it cannot find in pages_.
  pages_[element] = PageState{page.find_all(".sector"), {}};
  SampleActivity(element, true);
  OnChannelNotify(element, AppEvent::kStatusChanged);
}

void ZmBehav_PageShields::detached(HELEMENT element) {
  pages_.erase(element);
  ZmBehav::detached(element);
}

BOOL ZmBehav_PageShields::handle_timer(HELEMENT element, TIMER_PARAMS& params) {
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

BOOL ZmBehav_PageShields::handle_mouse(HELEMENT element, MOUSE_PARAMS& params) {
  // The bare codes are compared, so a move or press that carries the SINKING flag goes to the base
  // class.
  if (params.cmd == MOUSE_MOVE || params.cmd == MOUSE_DOWN) {
    return HitTestRing(element, params) ? TRUE : FALSE;
  }
  if (params.cmd == MOUSE_LEAVE) {
    ClearCurrentSector(element);
  }
  return ZmBehav::handle_mouse(element, params);
}

BOOL ZmBehav_PageShields::handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) {
  const htmlayout::dom::element page(element);
  // Catching the request while it sinks fills the texts before the popup itself sees it; FALSE
  // then lets the request travel on.
  if (event.cmd == (POPUP_REQUEST | SINKING) && page.find_first(".sector[has_popup]").is_valid()) {
    FillPopup(element);
    return FALSE;
  }
  return ZmBehav::handle_event(element, event);
}

void ZmBehav_PageShields::OnChannelNotify(HELEMENT element, AppEvent event) {
  if (event == AppEvent::kStatusChanged) {
    Refresh(element);
  }
  htmlayout::dom::element(element).update();
}

void ZmBehav_PageShields::FillShieldDetails(IZemroCore* core, std::u16string_view name,
                                            const ShieldDetailTargets& targets) {
  const std::optional<ProviderStateRecord> read = core != nullptr ? ReadShieldState(*core, name) : std::nullopt;
  ProviderStateRecord record{};
  // Stays in force when the read fails: the targets then get the texts of an otherwise empty
  // record instead of keeping old values.
  record.state = 1;
  if (read) {
    record = *read;
  }
  // A state without a word leaves the previous STATUS in place.
  if (const std::optional<std::u16string_view> word = ShieldStateWord(record.state);
      word && targets.status.is_valid()) {
    htmlayout::dom::element status(targets.status);
    status.set_attribute("STATUS", std::u16string(*word).c_str());
  }
  const ProviderActivity activity = ReadProviderActivity(record);
  SetText(targets.traffic, ActivityText(record));
  SetText(targets.activity, ActivityText(record));
  SetText(targets.lastScanned, activity.lastScanned);
  SetText(targets.lastPositive, activity.lastInfected);
}

htmlayout::dom::element ZmBehav_PageShields::FindPopupElement(const htmlayout::dom::element& page) {
  const char16_t* id = page.is_valid() ? page.get_attribute("popup_id") : nullptr;
  return id != nullptr ? FindInDocument(page, id) : htmlayout::dom::element();
}

// Compares the first counter with the last one seen. With 5 remembered, a sample of 7 stores 7,
// sets "scanning" and rewrites the text; if the next sample is 7 again, the mark is removed,
// though the text stays.
void ZmBehav_PageShields::SampleActivity(HELEMENT page, bool baseline) {
  IZemroCore* core = context_.Core();
  const auto state = pages_.find(page);
  if (core == nullptr || state == pages_.end()) {
    return;
  }
  for (htmlayout::dom::element& sector : state->second.sectors) {
    const std::u16string name = AttributeText(sector, "provider");
    // A sector without a provider or a ".shield" child is not read at all and ends up like a
    // failed read: mark removed, remembered counter untouched.
    const std::optional<ProviderStateRecord> record =
        !name.empty() && sector.find_first(".shield").is_valid() ? ReadShieldState(*core, name) : std::nullopt;
    if (!record) {
      sector.remove_attribute("scanning");
      continue;
    }
    const int32_t counter = FirstActivityCounter(*record);
    int32_t& remembered = state->second.activity[name];
    if (baseline) {
      // The sector starts with the counters the centre shows, not with those the page was written with.
      remembered = counter;
      SetText(sector.find_first(".activity"), ActivityText(*record));
    } else if (counter != remembered) {
      remembered = counter;
      sector.set_attribute("scanning", u"");
      SetText(sector.find_first(".activity"), ActivityText(*record));
    } else {
      sector.remove_attribute("scanning");
    }
  }
}

// The result tells handle_mouse whether the event is used up. It is true whenever the position was
// evaluated, even outside the ring, except while the mouse stays on the sector that is already
// current.
bool ZmBehav_PageShields::HitTestRing(HELEMENT element, const MOUSE_PARAMS& params) {
  const htmlayout::dom::element page(element);
  if (page.get_attribute("service_stopped") != nullptr) {
    return false;
  }
  htmlayout::dom::element current = CurrentSector(page);
  // In an inactive window only the current state is dropped. A popup timer still running then does
  // no harm, because OpenPopup finds no current sector and returns.
  if (!IsOwnWindowActive(page.get_element_hwnd(false))) {
    if (current.is_valid()) {
      current.set_state(0, STATE_CURRENT);
    }
    return false;
  }
  // A failed lookup leaves centre_ empty, so the next mouse event tries again.
  if (!centre_ && !LocateCentre(page)) {
    return false;
  }
  // The ring works with offsets from its centre: with the centre at (220, 180), a mouse position
  // of (250, 160) becomes (30, -20).
  const std::optional<std::u16string_view> id = RingSectorAt(params.pos.x - centre_->x, params.pos.y - centre_->y);
  htmlayout::dom::element sector = id ? FindInDocument(page, *id) : htmlayout::dom::element();
  if (!sector.is_valid() || !sector.find_first(".shield").is_valid()) {
    ClearCurrentSector(element);
    return true;
  }
  // Handled before the comparison with the current sector, which would otherwise swallow a press
  // on the sector already under the mouse.
  if (params.cmd == MOUSE_DOWN) {
    ZmHtm_Base* window = GetHtmWindowOfElement(element);
    if (const char16_t* target = sector.get_attribute("page"); target != nullptr && window != nullptr) {
      ZmHtm_Command command(u"load_page:" + std::u16string(target), sector, window);
      window->HandleHtmlCommand(command);
    }
    return true;
  }
  // Leaving here keeps the running delay or the open popup; going on would hide it and restart the
  // delay at every small move.
  if (current.is_valid() && static_cast<HELEMENT>(current) == static_cast<HELEMENT>(sector)) {
    return false;
  }
  // Comes first because it stops the popup timer and clears the current state, both of which are
  // set anew below.
  ClearCurrentSector(element);
  sector.set_state(STATE_CURRENT);
  htmlayout::dom::element(page).set_timer(kPopupMilliseconds, kPopupTimer);
  return true;
}

void ZmBehav_PageShields::ClearCurrentSector(HELEMENT element) {
  htmlayout::dom::element page(element);
  // An interval of 0 stops the timer, so a popup still waiting for its delay does not open.
  page.set_timer(0, kPopupTimer);
  if (htmlayout::dom::element popup = FindPopupElement(page); popup.is_valid()) {
    popup.hide_popup();
  }
  if (htmlayout::dom::element marked = page.find_first(".sector[has_popup]"); marked.is_valid()) {
    marked.remove_attribute("has_popup");
  }
  if (htmlayout::dom::element current = CurrentSector(page); current.is_valid()) {
    current.set_state(0, STATE_CURRENT);
  }
}

// Leaves repainting to OnChannelNotify, which calls update() afterwards. With the service stopped,
// the items keep their last details and only the "service" attribute changes.
void ZmBehav_PageShields::Refresh(HELEMENT element) {
  htmlayout::dom::element page(element);
  IZemroCore* core = context_.Core();
  if (core == nullptr || IsServiceStopped(*core)) {
    page.set_attribute("service", u"stopped");
    return;
  }
  page.set_attribute("service", u"running");
  const htmlayout::dom::element centre = FindInDocument(page, u"beigel");
  for (const ShieldRow& row : kShieldTable) {
    const htmlayout::dom::element item = FindByProvider(centre, row.name);
    if (item.is_valid()) {
      // Only two targets are given; the last scanned and last positive texts are filled for the
      // popup alone.
      FillShieldDetails(core, row.name, {.status = item, .activity = item.find_first(".activity")});
    }
  }
}

void ZmBehav_PageShields::OpenPopup(HELEMENT element) {
  const htmlayout::dom::element page(element);
  htmlayout::dom::element sector = CurrentSector(page);
  if (!sector.is_valid()) {
    return;
  }
  // The mark goes on before show_popup, because handle_event and FillPopup recognise the sector by
  // it.
  sector.set_attribute("has_popup", u"");
  if (htmlayout::dom::element popup = FindPopupElement(page); popup.is_valid()) {
    popup.show_popup(sector, kPopupAbove);
  }
}

void ZmBehav_PageShields::FillPopup(HELEMENT element) {
  const htmlayout::dom::element sector = htmlayout::dom::element(element).find_first(".sector[has_popup]");
  if (!sector.is_valid() || sector.get_attribute("provider") == nullptr) {
    return;
  }
  const std::u16string name = AttributeText(sector, "provider");
  FillShieldDetails(context_.Core(), name,
                    {.status = FindInDocument(sector, u"status"),
                     .traffic = FindInDocument(sector, u"traffic_values"),
                     .lastScanned = FindInDocument(sector, u"last_scanned_value"),
                     .lastPositive = FindInDocument(sector, u"last_positive_value")});
  if (const char16_t* labels = sector.get_attribute("labels")) {
    CopyDetailLabels(sector, labels);
  }
  if (const htmlayout::dom::element named = sector.find_first(".name > div[IDS]"); named.is_valid()) {
    ShowDetailShieldName(sector, named.get_attribute("IDS"));
  }
}

// A box from 100 to 300 across and 50 to 250 down gives 100 + 100 + 20 = 220 and 50 + 100 + 30 =
// 180. An odd width or height is halved downwards.
bool ZmBehav_PageShields::LocateCentre(const htmlayout::dom::element& page) {
  const htmlayout::dom::element centre = FindInDocument(page, u"beigel");
  RECT box{};
  if (!centre.is_valid() || HTMLayoutGetElementLocation(centre, &box, ROOT_RELATIVE | BORDER_BOX) != HLDOM_OK) {
    return false;
  }
  centre_ = POINT{box.left + (box.right - box.left) / 2 + kCentreOffsetX,
                  box.top + (box.bottom - box.top) / 2 + kCentreOffsetY};
  return true;
}
