/*
 * Keeps track of the window's focused element and decides which elements can take the focus.
 * Clicks, Tab moves and state changes made elsewhere meet in SetFocus, which moves the state bits
 * and routes FOCUS_LOST before FOCUS_GOT. moving_ guards that exchange, so a change made by a
 * handler or seen by the observer does not start a second one. The tracker watches the document
 * and unregisters only while that document exists.
 */
#include "FocusTracker.h"

#include <vector>

#include "BuiltinControls.h"
#include "Dispatch.h"
#include "EngineHost.h"
#include "Handles.h"
#include "controls/ControlSupport.h"
#include "hlengine/Element.h"
#include "hlengine/ElementState.h"

namespace hlengine {
namespace {

// Every ancestor is checked, as one with display none hides what is in it.
bool Shown(Element& element) {
  for (Element* at = &element; at; at = at->Parent()) {
    const ComputedStyle& style = at->Computed();
    if (style.display == Display::kNone || style.visibility != Visibility::kVisible) {
      return false;
    }
  }
  return true;
}

bool HasTabIndex(const Element& element) {
  static const Name kTabIndex = Name::Intern("tabindex");
  const std::u16string* index = element.FindAttribute(kTabIndex);
  // Only the first character counts: "0" and "3" make an element focusable, "-1" and an empty
  // value do not.
  return index && !index->empty() && (*index)[0] != u'-';
}

bool FocusableKind(Element& element) {
  const UINT type = ControlTypeOf(element);
  // A scroll bar serves the list beside it, which keeps the keyboard.
  const bool focusableType = type != CTL_NO && type != CTL_UNKNOWN && type != CTL_PROGRESS && type != CTL_FRAME &&
                             type != CTL_MENU && type != CTL_SCROLLBAR;
  return (focusableType || HasTabIndex(element)) && controls::IsEnabled(element);
}

// ":focusable" in a query means what Tab reaches. A style sheet may use it as well: while the test
// computes styles to see whether the element is shown, it answers by the element's kind alone, so the
// style of an element never waits on itself.
bool FocusableForSelectors(const Element& element) {
  thread_local bool measuring = false;
  // Only the lazily filled parts (computed styles, the control slots) are written.
  Element& self = const_cast<Element&>(element);
  if (measuring) {
    return FocusableKind(self);
  }
  measuring = true;
  const bool focusable = FocusTracker::IsFocusable(self);
  measuring = false;
  return focusable;
}

// Parents come before their children, so Tab follows document order and not the tabindex numbers.
void CollectFocusable(Element& scope, std::vector<Element*>& found) {
  if (FocusTracker::IsFocusable(scope)) {
    found.push_back(&scope);
  }
  for (Element* child : scope.Children()) {
    CollectFocusable(*child, found);
  }
}

void RouteFocus(Element& target, UINT command, bool byMouse) {
  FOCUS_PARAMS params;
  params.cmd = command;
  params.target = ToHandle(&target);
  params.by_mouse_click = byMouse ? TRUE : FALSE;
  RouteEvent(target, HANDLE_FOCUS, &params);
}

}  // namespace

FocusTracker::FocusTracker(EngineHost& host) : host_(host) {
  InstallFocusableTest(&FocusableForSelectors);
  host_.Doc().AddObserver(this);
}

FocusTracker::~FocusTracker() {
  if (observing_) {
    host_.Doc().RemoveObserver(this);
  }
}

// An element that has become passive no longer counts as focused, though the reference is still
// held.
Element* FocusTracker::Current() const { return current_ && !IsPassive(*current_) ? current_.Get() : nullptr; }

bool FocusTracker::IsFocusable(Element& element) { return FocusableKind(element) && Shown(element); }

Element* FocusTracker::FocusableAncestor(Element* element) {
  for (Element* at = element; at; at = at->Parent()) {
    if (IsFocusable(*at)) {
      return at;
    }
  }
  return nullptr;
}

void FocusTracker::SetFocus(Element* element, bool byMouse, bool byKeyboard) {
  const ElementRef old(Current());
  if (old.Get() == element || moving_) {
    return;
  }
  moving_ = true;
  DispatchScope scope;
  // Set before any handler runs, so a FOCUS_LOST handler that asks for the current element sees
  // the new one.
  current_.Reset(element);
  if (old) {
    old->ChangeState(0, kStateFocus | kStateTabFocus, true);
    RouteFocus(*old, FOCUS_LOST, byMouse);
  }
  // A FOCUS_LOST handler may have led to Forget, for instance by loading a page; then the new
  // element gets neither state nor event.
  if (element && current_.Get() == element) {
    element->ChangeState(kStateFocus | (byKeyboard ? uint32_t{kStateTabFocus} : 0u), 0, true);
    RouteFocus(*element, FOCUS_GOT, byMouse);
  }
  moving_ = false;
}

void FocusTracker::Advance(bool backwards) {
  std::vector<Element*> focusable;
  if (Element* root = host_.Doc().Root()) {
    CollectFocusable(*root, focusable);
  }
  if (focusable.empty()) {
    return;
  }
  // Used when nothing in the list has the focus: Tab starts at the first element, backwards at the
  // last.
  size_t next = backwards ? focusable.size() - 1 : 0;
  for (size_t i = 0; i < focusable.size(); ++i) {
    if (focusable[i] != Current()) {
      continue;
    }
    // Wraps at both ends. With three elements, forwards from 2 gives (2 + 1) % 3 = 0 and backwards
    // from 0 gives (0 + 3 - 1) % 3 = 2. Adding the size first keeps the unsigned index from going
    // below zero.
    next = backwards ? (i + focusable.size() - 1) % focusable.size() : (i + 1) % focusable.size();
  }
  SetFocus(focusable[next], false, true);
}

void FocusTracker::Forget() { current_.Reset(); }

// Picks up focus given by setting the state bit directly and makes it a full move, so the old
// element loses its bits and both hear of it.
void FocusTracker::OnStateChanged(Element& element, uint32_t oldState, bool /*update*/) {
  const bool gained = (element.State() & kStateFocus) && !(oldState & kStateFocus);
  if (gained && !moving_ && &element != Current()) {
    SetFocus(&element, false, false);
  }
}

// After this the destructor must not touch the document's observers.
void FocusTracker::OnDocumentDestroyed(Document& /*document*/) { observing_ = false; }

}  // namespace hlengine
