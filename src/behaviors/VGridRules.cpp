/*
 * Pure arithmetic on the numbers of a View; nothing is kept between calls. A scroll command is
 * first turned into a wished-for first item, then bounded and either accepted or refused. The
 * paging and removal functions return the window start and the current item as a pair, for the
 * caller to apply together.
 */
#include "behaviors/VGridRules.h"

#include <algorithm>
#include <cstdlib>

#include "hlengine/EventTypes.h"

namespace vgrid_rules {

namespace {

std::optional<int> Requested(const View& view, UINT command, int position) {
  switch (command) {
    case SCROLL_HOME:
      return 0;
    case SCROLL_END:
      return view.count - view.page;
    case SCROLL_STEP_PLUS:
      return view.first + 1;
    case SCROLL_STEP_MINUS:
      return view.first - 1;
    case SCROLL_PAGE_PLUS: {
      // A list shorter than the page never makes the step negative.
      const int rest = view.count - view.page;
      return view.first + (rest < 0 ? view.page : std::min(rest, view.page));
    }
    case SCROLL_PAGE_MINUS:
      return view.first - view.page;
    case SCROLL_POS:
      return position;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<int> Scroll(const View& view, UINT command, int position) {
  const std::optional<int> requested = Requested(view, command, position);
  if (!requested) {
    return std::nullopt;
  }
  const int top = std::max(view.count, view.first + view.page) + 1;
  // The wish is bounded before it is compared: with 3 items and a page of 5, SCROLL_END asks for
  // -2, which becomes 0 and counts as handled without a move when the window already starts there.
  const int value = std::clamp(*requested, 0, top);
  if (value == view.first) {
    return value;
  }
  // A move that would leave part of the page past the end is refused.
  if (value + view.page > view.count) {
    return std::nullopt;
  }
  return value;
}

int WheelItems(int delta) {
  constexpr int kNotch = 120;
  // A delta of 30 is less than a notch and still gives 1; 240 gives 2, returned as -2.
  const int notches = std::max(1, std::abs(delta) / kNotch);
  return delta < 0 ? notches : -notches;
}

Paging PageUp(const View& view, int current) {
  if (current != view.first) {
    return {view.first, view.first, false};
  }
  const int first = std::max(view.first - view.page, 0);
  const int moved = view.first - first;
  return {first, moved == 0 ? 0 : std::max(current - moved, 0), true};
}

Paging PageDown(const View& view, int current) {
  const int last = view.first + view.page - 1;
  if (current != last) {
    return {view.first, std::min(last, view.count - 1), false};
  }
  int first = 0;
  if (view.first + view.page < view.count - view.page) {
    first = view.first + view.page;
  } else if (view.count >= view.page) {
    first = view.count - view.page;
  }
  // Near the end the step is cut short: 10 items, page 4, first 4 and current 7 give first 6, so
  // the current item moves by the same 2 to 9.
  const int moved = first - view.first;
  return {first, moved == 0 ? view.count - 1 : std::min(current + moved, view.count - 1), true};
}

Range ItemRange(int count, int index, int anchor) {
  return {std::max(std::min(index, anchor), 0), std::min(std::max(index, anchor), count - 1)};
}

AfterRemoval Removed(const View& view, int current, int removed) {
  AfterRemoval after{view.first, current};
  if (current >= 0 && current < view.count) {
    return after;
  }
  // No current item stays none: nothing is made current or checked behind the user's back.
  if (current >= 0) {
    after.current = std::max(current - removed, 0);
  }
  if (view.first > 0 && view.first + view.page > view.count) {
    // With 8 items left after 2 went, page 4, first 6 and current 9, the window goes back to 4 and
    // the current item to 7.
    after.first = view.first - removed;
  }
  after.first = std::max(after.first, 0);
  return after;
}

}  // namespace vgrid_rules
