/*
 * Opens and closes the boxes of a container by changing a box's height step by step. A toggle
 * event or a StartAnimation call leads to Toggle, which measures the box, lets SwitchState flip
 * the states and fix the container's height, and starts the shared timer. Each tick then runs
 * AnimationStep until AnimationEnd gives the height back to the layout. Without animation the same
 * steps run once, with no timer. The object belongs to one element and deletes itself when
 * detached.
 */
#include "behaviors/ZmBehav_SlidingBoxes.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "crt/Utf.h"
#include "hlengine/IntrinsicWidthsApi.h"
#include "hlrender/Geometry.h"
#include "htmlui/windows/CMMTimer.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "utilities/SystemFacts.h"

namespace {

using htmlayout::dom::element;

constexpr const char* kStartAnimationMethod = "StartAnimation";

RECT Location(HELEMENT he, UINT areas) {
  RECT box{};
  HTMLayoutGetElementLocation(he, &box, areas);
  return box;
}

int ContentHeight(HELEMENT he) {
  const RECT box = Location(he, ROOT_RELATIVE | CONTENT_BOX);
  return box.bottom - box.top;
}

// The height the content needs at the box's present width, which the box's own height does not
// tell while it is closed.
int IntrinsicHeight(HELEMENT box) {
  const RECT content = Location(box, ROOT_RELATIVE | CONTENT_BOX);
  INT height = 0;
  HTMLayoutGetElementIntrinsicHeight(box, std::max<int>(content.right - content.left, 0), &height);
  return height;
}

void SetHeightStyle(element& he, std::u16string_view height) {
  he.set_style_attribute("height", std::u16string(height).c_str());
}

std::u16string Decimal(int number) { return crt::Utf8ToUtf16(std::to_string(number)); }

bool IsVisible(HELEMENT he) {
  BOOL visible = FALSE;
  return HTMLayoutIsElementVisible(he, &visible) == HLDOM_OK && visible;
}

// Where an opened box has to show: the container's parent, or above a "scroll_area" parent its parent.
element ViewElementOf(const element& container) {
  element view = container.parent();
  const char16_t* id = view.is_valid() ? view.get_attribute("id") : nullptr;
  if (id != nullptr && std::u16string_view(id) == u"scroll_area") {
    view = view.parent();
  }
  return view;
}

}  // namespace

ZmBehav_SlidingBoxes::ZmBehav_SlidingBoxes()
    : ZmBehav("ZmBehav_SlidingBoxes", HANDLE_BEHAVIOR_EVENT | HANDLE_METHOD_CALL) {}

ZmBehav_SlidingBoxes::~ZmBehav_SlidingBoxes() {
  if (animating_) {
    StopAnimating();
  }
}

void ZmBehav_SlidingBoxes::attached(HELEMENT element) { container_ = element; }

void ZmBehav_SlidingBoxes::detached(HELEMENT element) {
  UnsubscribeFromNotification(element);
  // The object must be created with new, and nothing may touch it after this line. The destructor
  // stops an animation that is still running.
  delete this;
}

BOOL ZmBehav_SlidingBoxes::handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) {
  // The event comes from a header, and the box to toggle is the sibling right after it. During an
  // animation the event goes to the base class instead, so a box is not reversed halfway.
  if (event.cmd == kToggleEvent && event.heTarget != nullptr && !animating_) {
    Toggle(container_, htmlayout::dom::element(event.heTarget).next_sibling(), true);
    return TRUE;
  }
  return ZmBehav::handle_event(element, event);
}

BOOL ZmBehav_SlidingBoxes::handle_scripting_call(HELEMENT element, XCALL_PARAMS& call) {
  if (call.method_name == nullptr || std::string_view(call.method_name) != kStartAnimationMethod) {
    return ZmBehav::handle_scripting_call(element, call);
  }
  const json::value first = call.argc > 0 ? json::value::from(call.argv[0]) : json::value();
  if (first.is_int()) {
    // Scripts count boxes from 1: 1 means child 0. A 0 becomes -1 and gives an invalid box, for
    // which no state changes.
    const int index = first.get(0) - 1;
    const htmlayout::dom::element container(element);
    const htmlayout::dom::element box =
        index >= 0 ? container.child(static_cast<UINT>(index)) : htmlayout::dom::element();
    Toggle(element, box, container.get_attribute("no_animation") == nullptr);
  }
  return TRUE;
}

void ZmBehav_SlidingBoxes::Toggle(HELEMENT container, HELEMENT box, bool animate) {
  container_ = container;
  box_ = box;
  targetHeight_ = box != nullptr ? IntrinsicHeight(box) : 0;
  if (IsAnimationDisabled() || !animate) {
    // A divisor of 1 makes the first step cover the whole distance, so the single AnimationStep
    // call below also finishes the job.
    divisor_ = 1;
    SwitchState();
    AnimationStep();
    return;
  }
  SwitchState();
  // Counted only when this object was not already animating, to match the single decrement in
  // StopAnimating.
  if (!animating_) {
    ++runningAnimations_;
  }
  animating_ = true;
  container_.set_state(STATE_ANIMATING);
  SubscribeToNotification(AppEvent::kTimerTick, container_);
  CMMTimer::GetInstance().Start(static_cast<UINT>(period_));
}

void ZmBehav_SlidingBoxes::SwitchState() {
  // Measured before any state changes, as those can alter the layout and with it the height.
  const int held = ContentHeight(container_);
  if (!box_.is_valid()) {
    SetContainerHeight(held);
    return;
  }
  element header = box_.prev_sibling();
  if (box_.get_state(STATE_EXPANDED)) {
    box_.set_state(STATE_COLLAPSED, STATE_EXPANDED);
    if (header.is_valid()) {
      header.set_state(0, STATE_CHECKED);
    }
    currentHeight_ = targetHeight_;
    // The container keeps its full height while the box shrinks inside it; AnimationEnd lets it
    // collapse afterwards.
    SetContainerHeight(held);
  } else {
    box_.set_state(STATE_EXPANDED, STATE_COLLAPSED);
    if (header.is_valid()) {
      header.set_state(STATE_CHECKED);
    }
    currentHeight_ = 0;
    // The container gets its final height at once and the box grows into it. With 200 held and a
    // box of 80, it is set to 280.
    SetContainerHeight(held + targetHeight_);
  }
}

void ZmBehav_SlidingBoxes::SetContainerHeight(int height) {
  SetHeightStyle(container_, Decimal(height));
  container_.set_style_attribute("overflow-y", u"hidden");
  container_.update();
}

void ZmBehav_SlidingBoxes::OnChannelNotify(HELEMENT, AppEvent event) {
  if (event == AppEvent::kTimerTick && CMMTimer::GetInstance().IsRunning() && animating_) {
    AnimationStep();
  }
}

void ZmBehav_SlidingBoxes::AnimationStep() {
  if (!box_.is_valid()) {
    AnimationEnd();
    return;
  }
  const bool done = box_.get_state(STATE_EXPANDED) ? StepOpening() : StepClosing();
  if (done) {
    AnimationEnd();
  }
}

bool ZmBehav_SlidingBoxes::StepOpening() {
  if (currentHeight_ < targetHeight_) {
    // Steps shrink as the rest does. With a divisor of 4 and a target of 100 the height goes 0,
    // 25, 43, 57, as long as the minimum step is smaller. The minimum keeps it moving once the
    // division rounds to 0, and the min below stops it from overshooting.
    const int step = std::max((targetHeight_ - currentHeight_) / divisor_, minimumStep_);
    currentHeight_ = std::min(currentHeight_ + step, targetHeight_);
    SetHeightStyle(box_, Decimal(currentHeight_));
    box_.update();
  }
  return currentHeight_ >= targetHeight_;
}

bool ZmBehav_SlidingBoxes::StepClosing() {
  if (currentHeight_ > 0) {
    // Mirrors the opening: with a divisor of 4, 100 goes to 75, 57, 43, and the last step is held
    // at 0.
    const int step = std::max(currentHeight_ / divisor_, minimumStep_);
    currentHeight_ = std::max(currentHeight_ - step, 0);
    SetHeightStyle(box_, Decimal(currentHeight_));
    box_.update();
  }
  return currentHeight_ <= 0;
}

void ZmBehav_SlidingBoxes::AnimationEnd() {
  if (animating_) {
    StopAnimating();
  }
  container_.set_state(0, STATE_ANIMATING);
  UnsubscribeFromNotification(container_);
  // Replaces the fixed pixel height from SwitchState, so the container follows its content again.
  SetHeightStyle(container_, u"min-intrinsic");
  container_.set_style_attribute("overflow-y", u"none");
  container_.update();
  if (!box_.is_valid()) {
    return;
  }
  ShowOpenedBox();
  element header = box_.prev_sibling();
  ZmHtm_Base* window = GetHtmWindowOfElement(container_);
  // Only headers marked with "REG" have their open or closed state saved.
  if (header.is_valid() && header.get_attribute("REG") != nullptr && window != nullptr) {
    window->SaveElementState(header);
  }
  if (window != nullptr) {
    window->NotifyAccessibleFocus();
  }
}

void ZmBehav_SlidingBoxes::ShowOpenedBox() {
  if (!box_.get_state(STATE_EXPANDED) || !IsVisible(box_)) {
    return;
  }
  const element view = ViewElementOf(container_);
  const element header = box_.prev_sibling();
  if (!view.is_valid() || !header.is_valid()) {
    return;
  }
  // Where the box ends, taken as the header's bottom plus the box's height. A header ending at 300
  // and a box of 120 give 420, which scrolls in a view ending at 400; a box of 80 ends at 380 and
  // does not.
  const int bottom = Location(header, ROOT_RELATIVE | BORDER_BOX).bottom + ContentHeight(box_);
  if (bottom > Location(view, ROOT_RELATIVE | CONTENT_BOX).bottom) {
    HTMLayoutScrollToView(box_, 0);
  }
}

void ZmBehav_SlidingBoxes::StopAnimating() {
  animating_ = false;
  // The timer is shared, so it is stopped only when the count of running animations reaches 0.
  if (--runningAnimations_ == 0 && CMMTimer::GetInstance().IsRunning()) {
    CMMTimer::GetInstance().Stop();
  }
}
