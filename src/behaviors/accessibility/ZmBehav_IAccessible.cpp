/*
 * Holds what the server of one element answers from: its name, role, state and list of accessible
 * children. attached creates the server, stores its address on the element and fills the list;
 * from then on the queries arrive through the server. detached undoes this in a fixed order and
 * ends the behaviour's life. The free functions find servers by the address stored on an element,
 * which is how behaviours reach their ancestors and children.
 */
#include "behaviors/accessibility/ZmBehav_IAccessible.h"

#include <algorithm>
#include <utility>

#include "behaviors/accessibility/AccServer.h"
#include "behaviors/accessibility/GetAccRole.h"
#include "com/Accessibility.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/resources/UiResourceModules.h"
#include "win32/Window.h"

using htmlayout::dom::element;

namespace {

// In UTF-16 units; longer element text is cut to this length.
constexpr size_t kNameCapacity = 9999;
constexpr UINT kFocusStates = STATE_FOCUS | STATE_TABFOCUS;

struct StateMapping {
  UINT engine;
  LONG accessible;
};

// One engine state may set several MSAA bits, and GetState combines the rows that apply: a
// checked, read-only element is reported as checked, selected and read-only.
constexpr StateMapping kStateMappings[] = {
    {STATE_LINK, STATE_SYSTEM_LINKED},
    {STATE_ACTIVE, STATE_SYSTEM_PRESSED},
    {STATE_VISITED, STATE_SYSTEM_TRAVERSED},
    {STATE_CURRENT, STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED},
    {STATE_CHECKED, STATE_SYSTEM_CHECKED | STATE_SYSTEM_SELECTED},
    {STATE_READONLY, STATE_SYSTEM_READONLY},
    {STATE_EXPANDED, STATE_SYSTEM_EXPANDED},
    {STATE_COLLAPSED, STATE_SYSTEM_COLLAPSED},
    {STATE_FOCUSABLE, STATE_SYSTEM_FOCUSABLE},
};

std::u16string Capped(std::u16string text) {
  if (text.size() > kNameCapacity) {
    text.resize(kNameCapacity);
  }
  return text;
}

// The string its "IDS" names, or the source's own text.
std::u16string TextOrString(const element& source) {
  const char16_t* number = source.get_attribute("IDS");
  return number != nullptr ? htmlui::LanguageStringNumbered(number) : Capped(source.text());
}

// The text of the element "title_id" names, else the string of the element's (or its first descendant's)
// "IDS", else the element's own text.
std::u16string InitialName(const element& named) {
  if (const char16_t* titleId = named.get_attribute("title_id"); titleId != nullptr) {
    if (const element title = GetElementByIdInSameWindow(named, titleId); title.is_valid()) {
      // A title without text does not count, and the search goes on with "IDS".
      if (std::u16string name = Capped(title.text()); !name.empty()) {
        return name;
      }
    }
  }
  element source = named.get_attribute("IDS") != nullptr ? named : named.find_first(u"*[IDS]");
  return TextOrString(source.is_valid() ? source : named);
}

// The label of an edit field from beside it, when it has a string of its own.
std::u16string EditLabelString(const element& edit) {
  const element start = LabelledElementOf(edit);
  element label = FindNeighbourLabel(edit);
  // A neighbour that is itself a control cannot be the label, so the element the search started
  // from takes its place.
  if (label.is_valid() && label.get_ctl_type() != CTL_NO) {
    label = start;
  }
  if (!label.is_valid() || !start.is_valid() || start.get_ctl_type() != CTL_NO) {
    return {};
  }
  const char16_t* number = label.get_attribute("IDS");
  // An empty result makes GetName keep the name it already has.
  return number != nullptr ? htmlui::LanguageStringNumbered(number) : std::u16string();
}

}  // namespace

bool IsWindowRootElement(const element& candidate) {
  return candidate.is_valid() && candidate == element::root_element(candidate.get_element_hwnd(false));
}

// The pointer is lent, without a reference; a caller that hands it on must call AddRef, as
// AccServer does.
AccServer* GetElementAccServer(const element& served) {
  return served.is_valid() ? AccServer::FromAddress(GetElementIAccPtr(served)) : nullptr;
}

// Starts at the parent, so an element never finds its own server. Ancestors without a server are
// passed over.
AccServer* FindParentAccServer(const element& served) {
  for (element above = served.is_valid() ? served.parent() : element(); above.is_valid(); above = above.parent()) {
    if (AccServer* server = GetElementAccServer(above)) {
      return server;
    }
  }
  return nullptr;
}

ZmBehav_IAccessible::ZmBehav_IAccessible() : ZmBehav("ZmBehav_IAccessible", HANDLE_FOCUS) {}

ZmBehav_IAccessible::~ZmBehav_IAccessible() = default;

void ZmBehav_IAccessible::attached(HELEMENT handle) {
  element_ = handle;
  window_ = element_.get_element_hwnd(false);
  // The server's constructor reads the owner's element, so element_ must be set before this. The
  // one reference it starts with is held by server_ until detached.
  server_ = new AccServer(window_, *this);
  SetElementIAccPtr(element_, server_->Address());
  if (GetAccRole(element_) != ROLE_SYSTEM_PUSHBUTTON) {
    CollectChildren(element_);
  }
  name_ = InitialName(element_);
  // Only the root of a window also listens to behaviour events.
  if (IsWindowRootElement(element_)) {
    subscribed_to = HANDLE_FOCUS | HANDLE_BEHAVIOR_EVENT;
  }
  // The element's uid serves as the object id. The event comes last, when the server is published
  // and the name and children are in place.
  NotifyWinEvent(EVENT_OBJECT_SHOW, window_, static_cast<LONG>(element_.get_element_uid()), CHILDID_SELF);
}

void ZmBehav_IAccessible::detached(HELEMENT handle) {
  ZmBehav::detached(handle);
  if (server_ != nullptr) {
    // The parent's list must drop this element, or its ids would go on counting it.
    if (AccServer* parent = FindParentAccServer(element_); parent != nullptr && parent->Owner() != nullptr) {
      parent->Owner()->RemoveChild(element_);
    }
    // Clients may still hold references, so Release need not destroy the server. Cutting the link
    // first keeps such a survivor from reaching the behaviour deleted below.
    server_->Disconnect();
    std::exchange(server_, nullptr)->Release();
    SetElementIAccPtr(element_, nullptr);
    NotifyWinEvent(EVENT_OBJECT_HIDE, window_, static_cast<LONG>(element_.get_element_uid()), CHILDID_SELF);
  }
  // The factory made this object with new. Nothing may touch a member after this line.
  delete this;
}

BOOL ZmBehav_IAccessible::handle_focus(HELEMENT, FOCUS_PARAMS& params) {
  // Takes the focus event in its sinking phase only, and only if this element itself has the
  // focus. FALSE is returned in each case, so the event travels on.
  if (params.cmd != (FOCUS_GOT | SINKING) || server_ == nullptr || !element_.get_state(STATE_FOCUS)) {
    return FALSE;
  }
  // A "sub" element is announced only while it carries the "cur" attribute.
  if (!element_.test(u".sub") || element_.get_attribute("cur") != nullptr) {
    NotifyWinEvent(EVENT_OBJECT_FOCUS, window_, static_cast<LONG>(element_.get_element_uid()), CHILDID_SELF);
  }
  return FALSE;
}

// Menu items and combo boxes read their caption again on each call, and text fields their label,
// as these may change. Other elements keep the first name that is not empty.
const std::u16string& ZmBehav_IAccessible::GetName() {
  if (role_ == ROLE_SYSTEM_MENUITEM || role_ == ROLE_SYSTEM_COMBOBOX) {
    if (const element caption = element_.find_first(u"caption, .txt, .text, .desc"); caption.is_valid()) {
      name_ = Capped(caption.text());
    }
  } else if (role_ == ROLE_SYSTEM_TEXT) {
    if (std::u16string label = EditLabelString(element_); !label.empty()) {
      name_ = std::move(label);
    }
  }
  if (name_.empty()) {
    name_ = Capped(element_.text());
  }
  return name_;
}

LONG ZmBehav_IAccessible::GetRole(LONG childId) {
  if (childId != CHILDID_SELF) {
    return GetAccRole(GetChildElement(childId));
  }
  // Zero also means "not worked out yet": an element without a role is examined at each call,
  // while any other role is kept. Roles of children are never stored.
  if (role_ == 0) {
    role_ = GetAccRole(element_);
  }
  return role_;
}

LONG ZmBehav_IAccessible::GetState(LONG childId) const {
  const element described = GetChildElement(childId);
  LONG bits = IsWindowRootElement(described) ? STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE : 0;
  const UINT state = described.get_state();
  // The engine keeps its focus state apart from the keyboard focus, so the window must have the
  // latter too.
  if ((state & STATE_FOCUS) != 0 && GetFocus() == window_) {
    bits |= STATE_SYSTEM_FOCUSED;
  }
  for (const StateMapping& mapping : kStateMappings) {
    if ((state & mapping.engine) != 0) {
      bits |= mapping.accessible;
    }
  }
  if (!IsElementEnabled(described)) {
    bits |= STATE_SYSTEM_UNAVAILABLE;
  }
  if (!IsElementVisible(described)) {
    bits |= STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;
  }
  return bits;
}

// Id 1 is children_[0]. Any id out of range gives the element itself, which is how CHILDID_SELF
// works without a case of its own.
element ZmBehav_IAccessible::GetChildElement(LONG childId) const {
  if (childId >= 1 && childId <= ChildCount()) {
    return children_[static_cast<size_t>(childId - 1)];
  }
  return element_;
}

// Takes an index from 0, and unlike GetChildElement gives an invalid element when out of range.
element ZmBehav_IAccessible::GetChild(size_t index) const {
  return index < children_.size() ? children_[index] : element();
}

// The first match wins. The result -1 plus 1 is CHILDID_SELF, which callers make use of.
int ZmBehav_IAccessible::GetFocusedChildIndex() const {
  const auto focused = std::find_if(children_.begin(), children_.end(),
                                    [](const element& child) { return (child.get_state() & kFocusStates) != 0; });
  return focused == children_.end() ? -1 : static_cast<int>(focused - children_.begin());
}

void ZmBehav_IAccessible::CollectChildren(const element& parent) {
  children_.clear();
  CollectInto(parent);
}

// Lists the nearest visible elements with a role, in page order. A listed child is not entered, as
// what lies below it is its own to collect. Any other element is replaced by what is found inside
// it: a plain block around two buttons adds the two buttons.
void ZmBehav_IAccessible::CollectInto(const element& parent) {
  for (UINT index = 0; index < parent.children_count(); ++index) {
    const element child = parent.child(index);
    if (GetAccRole(child) != 0 && IsElementVisible(child)) {
      children_.push_back(child);
    } else {
      CollectInto(child);
    }
  }
}

void ZmBehav_IAccessible::RemoveChild(const element& child) {
  if (const auto found = std::find(children_.begin(), children_.end(), child); found != children_.end()) {
    // Later children move up: after child 2 of 4 is removed, the former child 3 has the id 2.
    children_.erase(found);
  }
}
