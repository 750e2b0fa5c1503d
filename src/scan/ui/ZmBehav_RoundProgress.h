#pragma once

// The animated progress ring of a running scan, drawn on a canvas element from the `percent`, `infected_count`
// and `paused` attributes of the element or of its nearest ancestor that carries `percent` (a task box's
// caption): an orange sector for the percent, a pulsing blue core that turns red once something was found, and a
// white dot where each detection was first seen. Every ring keeps its own radius, sweep and dots.

#include <map>
#include <vector>

#include "hlengine/Canvas.h"
#include "htmlui/elements/GlobalBehavior.h"

class ZmBehav_RoundProgress : public htmlayout::canvas, public htmlui::GlobalBehavior {
 public:
  static constexpr UINT kSubscription = HANDLE_BEHAVIOR_EVENT | HANDLE_DRAW | HANDLE_TIMER;
  static constexpr UINT_PTR kRingTimer = 10030;
  static constexpr UINT kRingMilliseconds = 50;

  ZmBehav_RoundProgress();

  void attached(HELEMENT element) override;
  void detached(HELEMENT element) override;
  BOOL on_timer(HELEMENT element, UINT_PTR timerId) override;
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) override;
  void draw(HELEMENT element, htmlayout::graphics& gx, UINT width, UINT height) override;

  void UpdateRingState(HELEMENT element);
  void DrawRing(HELEMENT element, htmlayout::graphics& gx, double width, double height);

 private:
  struct RingState {
    // Half the content box's width less 6, measured at the first update.
    double radius = 0;
    // The inner sectors' sweep, 0 to a quarter turn, growing or shrinking.
    double sweep = 0;
    bool shrinking = false;
    bool paused = false;
    int percent = 0;
    // The percent at which each detection was first seen.
    std::vector<int> marks;
  };

  void Refresh(HELEMENT element);

  std::map<HELEMENT, RingState> rings_;
};
