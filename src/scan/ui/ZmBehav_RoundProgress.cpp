/*
 * Animates and paints a progress ring on a canvas element. A timer tick or a group notification
 * goes through Refresh, which first brings the element's RingState up to date and then asks for a
 * repaint. Painting works from that state and reads no attributes itself. The states are keyed by
 * element, so several rings run side by side.
 */
#include "scan/ui/ZmBehav_RoundProgress.h"

#include <cmath>
#include <numbers>
#include <string>

#include "crt/LeadingNumber.h"
#include "hlengine/DomElement.h"
#include "hlrender/Geometry.h"
#include "htmlui/windows/HtmlWindowEvents.h"

namespace {

constexpr double kPi = std::numbers::pi;
// One step of the pulse: a quarter turn takes 20 steps, about one second at a 50 ms timer.
constexpr double kSweepStep = kPi / 40;
constexpr double kMarkRadius = 3;

struct Colour {
  BYTE red;
  BYTE green;
  BYTE blue;
};

constexpr Colour kBackgroundColour{242, 242, 242};
constexpr Colour kOuterGrey{68, 68, 68};
constexpr Colour kDarkGrey{40, 40, 40};
constexpr Colour kPercentOrange{244, 152, 46};
constexpr Colour kLightGrey{204, 204, 204};
constexpr Colour kCleanBlue{53, 158, 185};
constexpr Colour kFoundRed{179, 0, 0};
constexpr Colour kWhite{255, 255, 255};

void Fill(htmlayout::graphics& gx, Colour colour) { gx.fill_color(colour.red, colour.green, colour.blue, 0); }

int IntegerAttribute(const htmlayout::dom::element& element, const char* name) {
  const char16_t* value = element.get_attribute(name);
  return _wtoi(value);
}

// The element itself when it carries `percent`, else its nearest ancestor that does; invalid when none.
htmlayout::dom::element AttributeSource(HELEMENT element) {
  for (htmlayout::dom::element at(element); at.is_valid(); at = at.parent()) {
    if (at.get_attribute("percent") != nullptr) {
      return at;
    }
  }
  return htmlayout::dom::element();
}

double ContentWidth(HELEMENT element) {
  RECT box{};
  HTMLayoutGetElementLocation(element, &box, ROOT_RELATIVE | CONTENT_BOX);
  return static_cast<double>(box.right - box.left);
}

}  // namespace

ZmBehav_RoundProgress::ZmBehav_RoundProgress()
    : htmlayout::canvas(kSubscription, "ZmBehav_RoundProgress"), htmlui::GlobalBehavior("ZmBehav_RoundProgress") {}

void ZmBehav_RoundProgress::attached(HELEMENT element) {
  htmlayout::dom::element(element).set_timer(kRingMilliseconds, kRingTimer);
}

// Drops the state and stops the timer, which a period of 0 does; an element attached again starts
// without dots.
void ZmBehav_RoundProgress::detached(HELEMENT element) {
  rings_.erase(element);
  htmlayout::dom::element(element).set_timer(0, kRingTimer);
  htmlayout::canvas::detached(element);
}

BOOL ZmBehav_RoundProgress::on_timer(HELEMENT element, UINT_PTR timerId) {
  if (timerId != kRingTimer) {
    return htmlayout::canvas::on_timer(element, timerId);
  }
  Refresh(element);
  // TRUE keeps the timer running; FALSE would end the animation.
  return TRUE;
}

BOOL ZmBehav_RoundProgress::handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) {
  if (event.cmd == kGroupNotificationEvent) {
    Refresh(element);
  }
  return FALSE;
}

void ZmBehav_RoundProgress::Refresh(HELEMENT element) {
  UpdateRingState(element);
  set_dirty(element);
  htmlayout::dom::element(element).update();
}

void ZmBehav_RoundProgress::UpdateRingState(HELEMENT element) {
  RingState& ring = rings_[element];
  // A radius of 0 means not yet measured. A content box 112 wide gives 50, which later resizing
  // does not change.
  if (ring.radius == 0) {
    ring.radius = ContentWidth(element) * 0.5 - 6;
  }
  // The three attributes are read from the same element; without one that carries percent, the
  // last values stay.
  if (const htmlayout::dom::element source = AttributeSource(element); source.is_valid()) {
    ring.percent = IntegerAttribute(source, "percent");
    ring.paused = source.get_attribute("paused") != nullptr;
    // A jump of several detections shows one dot per tick, each at the percent of its tick.
    if (static_cast<int>(ring.marks.size()) < IntegerAttribute(source, "infected_count")) {
      ring.marks.push_back(ring.percent);
    }
  }
  // Pausing freezes the pulse, while percent and dots have already been updated above.
  if (ring.paused) {
    return;
  }
  ring.sweep += ring.shrinking ? -kSweepStep : kSweepStep;
  if (ring.sweep >= kPi / 2) {
    ring.sweep = kPi / 2;
    ring.shrinking = true;
  } else if (ring.sweep <= 0) {
    ring.sweep = 0;
    ring.shrinking = false;
  }
}

void ZmBehav_RoundProgress::draw(HELEMENT element, htmlayout::graphics& gx, UINT width, UINT height) {
  DrawRing(element, gx, width, height);
}

void ZmBehav_RoundProgress::DrawRing(HELEMENT element, htmlayout::graphics& gx, double width, double height) {
  const RingState& ring = rings_[element];
  const double r = ring.radius;
  const double a = ring.sweep;
  const double x = width * 0.5;
  const double y = height * 0.5;
  gx.line_width(0);
  Fill(gx, kBackgroundColour);
  gx.rectangle(0, 0, width, height);
  const auto circle = [&](Colour colour, double radius) {
    Fill(gx, colour);
    gx.circle(x, y, radius);
  };
  // Painted from the outside in, as a later disc covers the middle of an earlier one: the orange
  // sector of radius r - 4 ends up as a band 4 wide.
  circle(kOuterGrey, r);
  circle(kDarkGrey, r - 3);
  Fill(gx, kPercentOrange);
  // Starts at twelve o'clock: 25 percent sweeps a quarter turn and ends at three o'clock.
  gx.sector(x, y, r - 4, -kPi / 2, ring.percent * 2 * kPi / 100);
  circle(kDarkGrey, r - 8);
  circle(kOuterGrey, r - 9);
  circle(kBackgroundColour, r - 12);
  circle(kLightGrey, r - 17);
  Fill(gx, ring.marks.empty() ? kCleanBlue : kFoundRed);
  // The sectors open up and down from the right and left points and close into a full circle at a
  // quarter turn. The next disc leaves a band 3 wide of them.
  for (const double start : {-a, 0.0, kPi - a, kPi}) {
    gx.sector(x, y, r - 17, start, a);
  }
  circle(kBackgroundColour, r - 20);
  circle(kWhite, r - 25);
  Fill(gx, kWhite);
  for (const int mark : ring.marks) {
    // A mark at 50 percent gives the angle pi / 2, straight below the centre; r - 6 is the middle
    // of the orange band.
    const double angle = mark * 2 * kPi / 100 - kPi / 2;
    gx.circle(x + (r - 6) * std::cos(angle), y + (r - 6) * std::sin(angle), kMarkRadius);
  }
}
