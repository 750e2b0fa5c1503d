#include "BehaviorAttacher.h"

#include <algorithm>

#include "BuiltinControls.h"
#include "Handles.h"
#include "hlengine/Document.h"
#include "hlengine/Element.h"
#include "hlengine/EngineNotifications.h"
#include "hlengine/GeometryProvider.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace hlengine {
namespace {

void SendInitialization(const EventHandlerSlot& slot, Element& element, UINT command) {
  if (!slot.procedure) {
    return;
  }
  INITIALIZATION_PARAMS params;
  params.cmd = command;
  reinterpret_cast<LPELEMENT_EVENT_PROC>(slot.procedure)(slot.tag, ToHandle(&element), HANDLE_INITIALIZATION, &params);
}

bool NamesWindowClass(const Element& element) {
  static const Name kWidget = Name::Intern("widget");
  static const Name kObject = Name::Intern("object");
  static const Name kType = Name::Intern("type");
  if (!(element.Tag() == kWidget || element.Tag() == kObject)) {
    return false;
  }
  const std::u16string* type = element.FindAttribute(kType);
  return type && !type->empty() && type->find(u'/') == std::u16string::npos && !IsBuiltinWidgetType(*type);
}

void CollectSubtree(Element& scope, std::vector<Element*>& elements) {
  elements.push_back(&scope);
  for (Element* child : scope.Children()) {
    CollectSubtree(*child, elements);
  }
}

bool HasSlot(const Element& element, const std::string& name) {
  const ElementExtras* extras = element.FindExtras();
  return extras && std::any_of(extras->handlers.begin(), extras->handlers.end(),
                               [&](const EventHandlerSlot& slot) { return slot.behavior == name; });
}

}  // namespace

BehaviorAttacher::BehaviorAttacher(AttachmentHost& host) : host_(host) { host_.Doc().AddObserver(this); }

BehaviorAttacher::~BehaviorAttacher() {
  DetachAll();
  if (observing_) {
    host_.Doc().RemoveObserver(this);
  }
}

void BehaviorAttacher::AttachWithin(Element& scope) {
  std::vector<Element*> subtree;
  CollectSubtree(scope, subtree);
  const std::vector<ElementRef> elements = HoldEach(subtree);
  // In document order, as styles are resolved: an element's behaviours attach before the controls of the
  // elements after it are made, so a page's behaviour can still give a descendant's control what it is made with.
  for (const ElementRef& element : elements) {
    if (!InDocument(*element)) {
      continue;
    }
    // Only the host, asked for a control, can have taken the element out meanwhile.
    if (!controls_.count(element.Get()) && NamesWindowClass(*element)) {
      CreateControl(*element);
      if (!InDocument(*element)) {
        continue;
      }
    }
    UpdateBehaviors(*element);
  }
}

void BehaviorAttacher::UpdateBehaviors(Element& element) {
  if (detaching_ != nullptr && (*detaching_)(element)) {
    return;
  }
  const std::vector<std::string> names = element.ComputedBehaviors();
  std::vector<std::string> stale;
  if (const ElementExtras* extras = element.FindExtras()) {
    for (const EventHandlerSlot& slot : extras->handlers) {
      if (!slot.behavior.empty() && std::find(names.begin(), names.end(), slot.behavior) == names.end()) {
        stale.push_back(slot.behavior);
      }
    }
  }
  for (const std::string& name : stale) {
    Detach(element, name);
  }
  for (const std::string& name : names) {
    if (!HasSlot(element, name) && InDocument(element)) {
      Attach(element, name);
    }
  }
}

void BehaviorAttacher::Attach(Element& element, const std::string& name) {
  EventHandlerSlot slot;
  slot.behavior = name;
  if (const BuiltinControl* control = FindBuiltinControl(name); control && !control->offeredToHost) {
    slot.procedure = reinterpret_cast<HandlerProcedure>(control->procedure);
    slot.subscription = HANDLE_ALL;
    slot.engineOwned = true;
  } else {
    NMHL_ATTACH_BEHAVIOR record;
    record.hdr.code = HLN_ATTACH_BEHAVIOR;
    record.element = ToHandle(&element);
    record.behaviorName = name.c_str();
    host_.Notify(record.hdr);
    if (record.elementProc) {
      slot.procedure = reinterpret_cast<HandlerProcedure>(record.elementProc);
      slot.tag = record.elementTag;
      slot.subscription = record.elementEvents;
    } else if (control) {
      slot.procedure = reinterpret_cast<HandlerProcedure>(control->procedure);
      slot.subscription = HANDLE_ALL;
      slot.engineOwned = true;
    }
  }
  if (HasSlot(element, name) || !InDocument(element)) {
    return;
  }
  element.Extras().handlers.push_back(slot);
  Track(element);
  SendInitialization(slot, element, BEHAVIOR_ATTACH);
}

void BehaviorAttacher::Detach(Element& element, const std::string& name) {
  auto& slots = element.Extras().handlers;
  const auto found =
      std::find_if(slots.begin(), slots.end(), [&](const EventHandlerSlot& slot) { return slot.behavior == name; });
  if (found == slots.end()) {
    return;
  }
  const EventHandlerSlot slot = *found;
  slots.erase(found);
  SendInitialization(slot, element, BEHAVIOR_DETACH);
}

void BehaviorAttacher::CreateControl(Element& element) {
  NMHL_CREATE_CONTROL record;
  record.hdr.code = HLN_CREATE_CONTROL;
  record.helement = ToHandle(&element);
  record.inHwndParent = host_.Window();
  // Known before the host is asked: an attribute the host sets while answering must not ask again.
  controls_[&element] = ControlWindow{ElementRef(element), nullptr};
  host_.Notify(record.hdr);
  const auto known = controls_.find(&element);
  if (known == controls_.end() || !record.outControlHwnd) {
    return;
  }
  known->second.window = record.outControlHwnd;
  record.hdr.code = HLN_CONTROL_CREATED;
  host_.Notify(record.hdr);
  AskForPlacement();
}

UINT BehaviorAttacher::PlacementMessage() {
  static const UINT message = RegisterWindowMessageW(u"hlengine control placement");
  return message;
}

// The page is pictured without the window's painting, so a page loaded into a window already shown asks for no
// paint of its own: without this the new control would keep the size it was made with (a pixel, say) until
// something else repainted the window. Placing needs no picture drawn again, and the changes of one batch of
// messages are placed once, after them.
void BehaviorAttacher::AskForPlacement() {
  const HWND window = host_.Window();
  if (window && !placementAsked_) {
    placementAsked_ = PostMessageW(window, PlacementMessage(), 0, 0) != FALSE;
  }
}

void BehaviorAttacher::PlaceAsked() {
  placementAsked_ = false;
  PlaceControls();
}

// A change may move the controls' elements: content above them, or one shown that was hidden when its control was
// made.
void BehaviorAttacher::FollowLayout() {
  if (!controls_.empty()) {
    AskForPlacement();
  }
}

void BehaviorAttacher::DestroyControl(Element& element, HWND control) {
  if (control) {
    NMHL_DESTROY_CONTROL record;
    record.hdr.code = HLN_DESTROY_CONTROL;
    record.helement = ToHandle(&element);
    record.inoutControlHwnd = control;
    host_.Notify(record.hdr);
  }
}

void BehaviorAttacher::Track(Element& element) {
  if (FindTracked(element) != tracked_.end()) {
    return;
  }
  tracked_.emplace_back(element);
}

// Not passive and under this document's root, found by one walk up: it is asked of every tracked element at each
// change of the tree.
bool BehaviorAttacher::InDocument(const Element& element) const {
  const Element* top = &element;
  for (const Element* up = &element; up; up = up->Parent()) {
    if (up->IsDeleted()) {
      return false;
    }
    top = up;
  }
  return top->OwnerDocument() == &host_.Doc();
}

void BehaviorAttacher::DetachBehaviors(Element& element) {
  std::vector<std::string> names;
  for (const EventHandlerSlot& slot : element.Extras().handlers) {
    if (!slot.behavior.empty()) {
      names.push_back(slot.behavior);
    }
  }
  for (const std::string& name : names) {
    Detach(element, name);
  }
}

// A detach handler may change the tree and so detach others first: every element is held until the end and
// handled only while it is still tracked.
void BehaviorAttacher::DetachWhere(const std::function<bool(const Element&)>& leaving) {
  const std::function<bool(const Element&)>* outer = std::exchange(detaching_, &leaving);
  std::vector<ElementRef> elements;
  for (const ElementRef& element : tracked_) {
    if (leaving(*element)) {
      elements.push_back(element);
    }
  }
  for (const ElementRef& element : elements) {
    const auto found = FindTracked(*element);
    if (found == tracked_.end()) {
      continue;
    }
    const ElementRef untracked = std::move(*found);
    tracked_.erase(found);
    DetachBehaviors(*element);
  }
  std::vector<Element*> gone;
  for (const auto& [element, control] : controls_) {
    if (leaving(*element)) {
      gone.push_back(element);
    }
  }
  for (Element* element : gone) {
    const auto found = controls_.find(element);
    if (found == controls_.end()) {
      continue;
    }
    const ControlWindow control = std::move(found->second);
    controls_.erase(found);
    DestroyControl(*control.element, control.window);
  }
  detaching_ = outer;
}

std::vector<ElementRef>::iterator BehaviorAttacher::FindTracked(const Element& element) {
  return std::find_if(tracked_.begin(), tracked_.end(), [&](const ElementRef& held) { return held.Get() == &element; });
}

void BehaviorAttacher::DetachLeavers() {
  departuresSeen_ = host_.Doc().Departures();
  DetachWhere([this](const Element& element) { return !InDocument(element); });
}

void BehaviorAttacher::DetachAll() {
  DetachWhere([](const Element&) { return true; });
}

void BehaviorAttacher::OnAttributeChanged(Element& element, Name /*name*/) {
  if (!suspended_) {
    AttachWithin(element);
  }
}

void BehaviorAttacher::OnUpdateRequested(Element& element, bool /*remeasure*/) {
  if (!suspended_ && InDocument(element)) {
    UpdateBehaviors(element);
    FollowLayout();
  }
}

void BehaviorAttacher::OnChildrenChanged(Element& parent) {
  if (suspended_) {
    return;
  }
  // Most changes only bring content or replace text: then no element left.
  if (host_.Doc().Departures() != departuresSeen_) {
    DetachLeavers();
  }
  AttachWithin(parent);
  FollowLayout();
}

void BehaviorAttacher::OnSubtreeLeaving(Element& top) {
  DetachWhere([&top](const Element& element) { return top.Contains(element); });
}

void BehaviorAttacher::OnDocumentLoaded(Element& /*root*/) { DetachLeavers(); }

void BehaviorAttacher::PlaceControls() {
  for (const auto& [element, control] : controls_) {
    RECT current{};
    if (!control.window || !GetWindowRect(control.window, &current)) {
      continue;
    }
    POINT topLeft{current.left, current.top};
    MapWindowPoints(nullptr, GetParent(control.window), &topLeft, 1);
    const RECT placed{topLeft.x, topLeft.y, topLeft.x + current.right - current.left,
                      topLeft.y + current.bottom - current.top};
    const RECT box = Geometry().BorderBox(*element).value_or(RECT{placed.left, placed.top, placed.left, placed.top});
    if (placed.left != box.left || placed.top != box.top || placed.right != box.right || placed.bottom != box.bottom) {
      SetWindowPos(control.window, nullptr, box.left, box.top, box.right - box.left, box.bottom - box.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
}

void BehaviorAttacher::OnDocumentDestroyed(Document& /*document*/) {
  DetachAll();
  observing_ = false;
}

}  // namespace hlengine
