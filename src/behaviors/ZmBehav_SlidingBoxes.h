#pragma once

// An accordion: a container of header and box pairs whose boxes open and close by growing or shrinking step
// by step on the multimedia timer, with the container's height held during the animation so that the page
// does not jump. One object per container, made by the behaviour factory; it deletes itself when its
// element is detached.

#include "behaviors/ZmBehav.h"
#include "hlengine/DomElement.h"

class ZmBehav_SlidingBoxes : public ZmBehav {
 public:
  // The custom event a header raises to toggle the box that follows it.

  ZmBehav_SlidingBoxes();
  ~ZmBehav_SlidingBoxes() override;

  void detached(HELEMENT element) override;
  void attached(HELEMENT element) override;
  BOOL handle_scripting_call(HELEMENT element, XCALL_PARAMS& call) override;
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) override;
  void OnChannelNotify(HELEMENT element, AppEvent event) override;

  virtual void AnimationStep();
  virtual void AnimationEnd();
  virtual void SwitchState();
  virtual void Toggle(HELEMENT container, HELEMENT box, bool animate);

  // Animations running in the whole process; the shared timer stops only when the last one ends.
  static int RunningAnimations() { return runningAnimations_; }

 private:
  bool StepOpening();
  bool StepClosing();
  void ShowOpenedBox();
  void SetContainerHeight(int height);
  // Leaves the process-wide count, stopping the timer when this was the last animation.
  void StopAnimating();

  static inline int runningAnimations_ = 0;

  int minimumStep_ = 1;
  int divisor_ = 4;
  htmlayout::dom::element box_;
  int currentHeight_ = 0;
  int targetHeight_ = 0;
  int period_ = 20;
  bool animating_ = false;
  htmlayout::dom::element container_;
};
