/*
 * Turns MSAA calls on one page element into reads of its accessibility behaviour. A typical query
 * clears its out parameter, lets CheckChild test the connection and the child id, and then asks
 * the owner, or the standard object where there is one. Child ids count from 1 while the owner's
 * list counts from 0, and CHILDID_SELF stands for the element itself. The enumerator half walks
 * the same ids with position_. Clones share the link to the owner but keep a position of their
 * own.
 */
#include "behaviors/accessibility/AccServer.h"

#include <new>
#include <string>
#include <utility>

#include "behaviors/accessibility/ZmBehav_IAccessible.h"
#include "crt/Format.h"
#include "hlengine/DomElement.h"
#include "hlrender/Geometry.h"
#include "htmlui/elements/ElementHelpers.h"
#include "win32/Window.h"

using htmlayout::dom::element;

namespace {

// SELFLAG_EXTENDSELECTION is 4, so accSelect lets the values 0 to 3 through, that is, taking the
// focus, taking the selection or both.
constexpr LONG kFirstInvalidSelectionFlag = SELFLAG_EXTENDSELECTION;
constexpr UINT kFocusStates = STATE_FOCUS | STATE_TABFOCUS;

void SetChildId(VARIANT* value, LONG id) {
  value->vt = VT_I4;
  value->lVal = id;
}

VARIANT Self() {
  VARIANT self;
  SetChildId(&self, CHILDID_SELF);
  return self;
}

// Zero and negative ids are not children; the owner's GetChildElement maps them to the element
// itself.
bool IsChildId(LONG id) { return id >= 1; }

// E_OUTOFMEMORY when the string cannot be made.
HRESULT AnswerText(const std::u16string& text, BSTR* out, HRESULT success = S_OK) {
  *out = com::AllocBstr(text);
  return *out != nullptr ? success : E_OUTOFMEMORY;
}

// Tests the root before searching below it. The result is an invalid element when nothing in the
// window has the focus, so callers check is_valid.
element FocusElementOf(HWND window) {
  const element root = element::root_element(window);
  return root.get_state(STATE_FOCUS) ? root : root.find_first(u":focus");
}

// Progress values are whole numbers in the engine, but a page may give a fraction.
LONG ProgressPercent(const element& progress) {
  const json::value value = progress.get_value();
  if (value.is_int()) {
    return value.get(0);
  }
  // A fraction is cut, not rounded: 42.7 gives 42. A value that is no number at all gives 1.
  return value.is_float() ? static_cast<LONG>(value.get(0.0)) : 1;
}

}  // namespace

// The link is a shared pointer to a pointer. Disconnect clears the inner pointer, and every clone
// sees that at once because it holds the same link.
AccServer::AccServer(HWND window, ZmBehav_IAccessible& owner)
    : AccServer(window, std::make_shared<ZmBehav_IAccessible*>(&owner), 0) {}

AccServer::AccServer(HWND window, OwnerLink owner, LONG position)
    : owner_(std::move(owner)), window_(window), position_(position) {
  // The owner must be alive and know its element by now: attached sets element_ before it makes
  // the server, and Clone checks IsAlive first.
  if (IsWindowRootElement(Owner()->Element())) {
    // The methods test standard_, not whether the element is a root, so a root without a standard
    // object is answered like any other element.
    CreateStdAccessibleObject(window_, OBJID_CLIENT, IID_IAccessible, standard_.PutVoid());
  }
}

// The way back from Address. The cast must pass through IAccessible, because that is the pointer
// that was stored; with two interface bases, a direct cast from void* could land on the wrong part
// of the object.
AccServer* AccServer::FromAddress(void* address) {
  return address != nullptr ? static_cast<AccServer*>(static_cast<IAccessible*>(address)) : nullptr;
}

// The first three interfaces share one pointer, which keeps the object's COM identity stable. The
// enumerator is this same object, so callers that ask for IEnumVARIANT here share one position;
// Clone gives a separate one.
HRESULT AccServer::QueryInterface(REFIID iid, void** object) {
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAccessible) {
    return Give<IAccessible>(this, object);
  }
  if (iid == IID_IEnumVARIANT) {
    return Give<IEnumVARIANT>(this, object);
  }
  return NoInterface(object);
}

HRESULT AccServer::GetTypeInfoCount(UINT* count) {
  *count = 0;
  return E_NOTIMPL;
}

HRESULT AccServer::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  *info = nullptr;
  return E_NOTIMPL;
}

HRESULT AccServer::GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) {
  for (UINT index = 0; index < count; ++index) {
    ids[index] = 0;
  }
  return E_NOTIMPL;
}

HRESULT AccServer::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  return IsAlive() ? E_NOTIMPL : RPC_E_DISCONNECTED;
}

// Zero once disconnected, so it can be called without testing IsAlive first.
LONG AccServer::ChildCount() const { return IsAlive() ? Owner()->ChildCount() : 0; }

// The connection is tested first because the later steps of the callers dereference Owner(). With
// three children the ids 0 to 3 pass and 4 is refused.
HRESULT AccServer::CheckChild(const VARIANT& child) const {
  if (!IsAlive()) {
    return RPC_E_DISCONNECTED;
  }
  if (child.vt != VT_I4 || child.lVal > ChildCount()) {
    return E_INVALIDARG;
  }
  return S_OK;
}

HRESULT AccServer::get_accParent(IDispatch** parent) {
  *parent = nullptr;
  if (!IsAlive()) {
    return RPC_E_DISCONNECTED;
  }
  if (standard_) {
    // GetParent also gives the owner of a popup window. Only a window with neither a parent nor an
    // owner is placed under the desktop.
    if (GetParent(window_) == nullptr) {
      return AccessibleObjectFromWindow(GetDesktopWindow(), static_cast<DWORD>(OBJID_WINDOW), IID_IAccessible,
                                        reinterpret_cast<void**>(parent));
    }
    return standard_->get_accParent(parent);
  }
  AccServer* above = FindParentAccServer(Owner()->Element());
  if (above == nullptr) {
    return S_FALSE;
  }
  // FindParentAccServer lends its pointer; the reference added here belongs to the caller.
  above->AddRef();
  *parent = static_cast<IAccessible*>(above);
  return S_OK;
}

HRESULT AccServer::get_accChildCount(LONG* count) {
  *count = 0;
  if (!IsAlive()) {
    return RPC_E_DISCONNECTED;
  }
  *count = ChildCount();
  return S_OK;
}

HRESULT AccServer::get_accChild(VARIANT child, IDispatch** object) {
  *object = nullptr;
  if (const HRESULT check = CheckChild(child); check != S_OK) {
    return check;
  }
  AccServer* server = GetElementAccServer(Owner()->GetChildElement(child.lVal));
  // S_FALSE tells the client that the child has no object of its own and must be asked about
  // through this one, by its id.
  if (server == nullptr) {
    return S_FALSE;
  }
  server->AddRef();
  *object = static_cast<IAccessible*>(server);
  return S_OK;
}

HRESULT AccServer::get_accName(VARIANT child, BSTR* name) {
  *name = nullptr;
  if (const HRESULT check = CheckChild(child); check != S_OK) {
    return check;
  }
  // A child with a live server is named by its own behaviour, which knows about labels and
  // captions; otherwise its plain text has to do.
  if (IsChildId(child.lVal)) {
    const element named = Owner()->GetChildElement(child.lVal);
    const AccServer* server = GetElementAccServer(named);
    return AnswerText(server != nullptr && server->IsAlive() ? server->Owner()->GetName() : named.text(), name);
  }
  if (standard_) {
    return standard_->get_accName(Self(), name);
  }
  return AnswerText(Owner()->GetName(), name);
}

HRESULT AccServer::get_accValue(VARIANT child, BSTR* value) {
  *value = nullptr;
  if (const HRESULT check = CheckChild(child); check != S_OK) {
    return check;
  }
  const element valued = Owner()->GetChildElement(child.lVal);
  // A progress value of 42 is answered as "42%".
  if (valued.get_ctl_type() == CTL_PROGRESS) {
    return AnswerText(crt::FormatW(u"%d%%", ProgressPercent(valued)), value);
  }
  // The role test also catches elements that GetAccRole calls text although their control type is
  // not CTL_EDIT.
  if (valued.get_ctl_type() == CTL_EDIT || Owner()->GetRole(child.lVal) == ROLE_SYSTEM_TEXT) {
    return AnswerText(valued.text(), value, S_FALSE);
  }
  return S_FALSE;
}

HRESULT AccServer::get_accDescription(VARIANT child, BSTR* description) {
  *description = nullptr;
  const HRESULT check = CheckChild(child);
  return check != S_OK ? check : AnswerText(u"", description);
}

HRESULT AccServer::get_accRole(VARIANT child, VARIANT* role) {
  VariantInit(role);
  if (const HRESULT check = CheckChild(child); check != S_OK) {
    return check;
  }
  // The root of a window is presented as a dialog whatever GetAccRole makes of its markup.
  SetChildId(role, child.lVal == CHILDID_SELF && standard_ ? ROLE_SYSTEM_DIALOG : Owner()->GetRole(child.lVal));
  return S_OK;
}

HRESULT AccServer::get_accState(VARIANT child, VARIANT* state) {
  VariantInit(state);
  if (const HRESULT check = CheckChild(child); check != S_OK) {
    return check;
  }
  if (child.lVal == CHILDID_SELF && standard_) {
    return standard_->get_accState(child, state);
  }
  LONG bits = Owner()->GetState(child.lVal);
  if (IsChildId(child.lVal)) {
    bits |= STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE;
    // The index counts from 0 and the id from 1: index 2 is child 3. Without a focused child the
    // index is -1, and the sum 0 matches no child id. The focused bit also needs the window to
    // have the keyboard focus.
    if (Owner()->GetFocusedChildIndex() + 1 == child.lVal) {
      bits |= STATE_SYSTEM_SELECTED | (GetFocus() == window_ ? STATE_SYSTEM_FOCUSED : 0);
    }
  }
  SetChildId(state, bits);
  return S_OK;
}

HRESULT AccServer::get_accHelp(VARIANT child, BSTR* help) {
  *help = nullptr;
  const HRESULT check = CheckChild(child);
  return check != S_OK ? check : AnswerText(u"", help);
}

HRESULT AccServer::get_accHelpTopic(BSTR* helpFile, VARIANT, LONG*) {
  *helpFile = nullptr;
  return IsAlive() ? S_FALSE : RPC_E_DISCONNECTED;
}

HRESULT AccServer::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
  *shortcut = nullptr;
  if (!IsAlive()) {
    return RPC_E_DISCONNECTED;
  }
  if (standard_) {
    return standard_->get_accKeyboardShortcut(child, shortcut);
  }
  // CheckChild is not used here: a variant of another type, or an id out of range, means the
  // element itself. An "accesskey" of S is answered as "Alt S".
  const char16_t* key =
      Owner()->GetChildElement(child.vt == VT_I4 ? child.lVal : CHILDID_SELF).get_attribute("accesskey");
  if (key == nullptr || *key == u'\0') {
    return S_FALSE;
  }
  return AnswerText(crt::FormatW(u"Alt %s", key), shortcut);
}

HRESULT AccServer::get_accFocus(VARIANT* child) {
  VariantInit(child);
  if (!IsAlive()) {
    return RPC_E_DISCONNECTED;
  }
  if (standard_) {
    const element focus = FocusElementOf(window_);
    // The standard object is asked when the focus may lie outside the root element, for instance
    // in a child window. If it fails or answers with anything but a plain id, that answer stands.
    // A plain id owns nothing, so FocusedChild may overwrite it with a more exact one.
    if ((GetParent(window_) != nullptr || focus.is_valid()) && !(focus == Owner()->Element())) {
      const HRESULT asked = standard_->get_accFocus(child);
      if (FAILED(asked) || child->vt != VT_I4) {
        return asked;
      }
    } else if (GetFocus() == window_) {
      SetChildId(child, CHILDID_SELF);
      return S_OK;
    }
  }
  return FocusedChild(child);
}

// Needs a live owner. The element itself is the answer when it has the focus or when none of its
// children has.
HRESULT AccServer::FocusedChild(VARIANT* child) const {
  const ZmBehav_IAccessible& owner = *Owner();
  const int focused = owner.GetFocusedChildIndex();
  if ((owner.Element().get_state() & kFocusStates) != 0 || focused < 0) {
    SetChildId(child, CHILDID_SELF);
    return S_OK;
  }
  // A child with its own server is handed out as an object with a reference for the caller, a
  // child without one as its id.
  if (AccServer* server = GetElementAccServer(owner.GetChild(static_cast<size_t>(focused)))) {
    server->AddRef();
    child->vt = VT_DISPATCH;
    child->pdispVal = static_cast<IAccessible*>(server);
    return S_OK;
  }
  SetChildId(child, focused + 1);
  return S_OK;
}

HRESULT AccServer::get_accSelection(VARIANT* children) {
  VariantInit(children);
  if (!IsAlive()) {
    return RPC_E_DISCONNECTED;
  }
  // The focused child stands for the selection. Without one the variant stays VT_EMPTY and the
  // call still succeeds.
  if (const int focused = Owner()->GetFocusedChildIndex(); focused >= 0) {
    SetChildId(children, focused + 1);
  }
  return S_OK;
}

HRESULT AccServer::get_accDefaultAction(VARIANT child, BSTR* action) {
  *action = nullptr;
  if (const HRESULT check = CheckChild(child); check != S_OK) {
    return check;
  }
  return IsChildId(child.lVal) ? AnswerText(u"", action) : DISP_E_MEMBERNOTFOUND;
}

HRESULT AccServer::accSelect(LONG flags, VARIANT child) {
  if (flags >= kFirstInvalidSelectionFlag) {
    return E_INVALIDARG;
  }
  if (const HRESULT check = CheckChild(child); check != S_OK) {
    return check;
  }
  // The focus goes to the window as a whole; the child id is checked but does not choose a target.
  SetFocus(window_);
  return S_OK;
}

HRESULT AccServer::accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) {
  *left = *top = *width = *height = 0;
  if (const HRESULT check = CheckChild(child); check != S_OK) {
    return check;
  }
  if (child.lVal == CHILDID_SELF && standard_) {
    return standard_->accLocation(left, top, width, height, child);
  }
  const element located = Owner()->GetChildElement(child.lVal);
  RECT box{};
  if (!IsElementVisible(located) ||
      HTMLayoutGetElementLocation(located, &box, VIEW_RELATIVE | BORDER_BOX) != HLDOM_OK) {
    return S_FALSE;
  }
  // The box is relative to the view and MSAA wants screen coordinates. With the client area at
  // (300, 200), a box from (10, 20) to (110, 50) gives left 310, top 220, width 100 and height 30.
  POINT corners[2] = {{box.left, box.top}, {box.right, box.bottom}};
  MapWindowPoints(window_, nullptr, corners, 2);
  *left = corners[0].x;
  *top = corners[0].y;
  *width = corners[1].x - corners[0].x;
  *height = corners[1].y - corners[0].y;
  return S_OK;
}

HRESULT AccServer::accNavigate(LONG direction, VARIANT start, VARIANT* end) {
  VariantInit(end);
  // This test comes before IsAlive. A disconnected server counts no children, so a start of 2 gets
  // E_INVALIDARG and only a start below 1 gets RPC_E_DISCONNECTED.
  if (start.vt != VT_I4 || start.lVal > ChildCount()) {
    return E_INVALIDARG;
  }
  if (!IsAlive()) {
    return RPC_E_DISCONNECTED;
  }
  if (direction < NAVDIR_UP || direction > NAVDIR_LASTCHILD) {
    return S_OK;
  }
  return start.lVal == CHILDID_SELF ? NavigateFromSelf(direction, start, end)
                                    : NavigateFromChild(direction, start.lVal, end);
}

// First and last child are worked out here: with four children they are 1 and 4. The other
// directions lead out of the element and are left to the standard object.
HRESULT AccServer::NavigateFromSelf(LONG direction, VARIANT start, VARIANT* end) {
  const LONG count = ChildCount();
  switch (direction) {
    case NAVDIR_FIRSTCHILD:
    case NAVDIR_LASTCHILD:
      if (count == 0) {
        return S_FALSE;
      }
      SetChildId(end, direction == NAVDIR_FIRSTCHILD ? 1 : count);
      return S_OK;
    case NAVDIR_LEFT:
    case NAVDIR_RIGHT:
      return standard_ ? standard_->accNavigate(direction, start, end) : S_FALSE;
    default:
      return standard_ ? standard_->accNavigate(direction, start, end) : S_OK;
  }
}

// Treats the children as one list, so up equals previous and down equals next. Other directions
// leave target at 0 and end in S_FALSE, as does a step past either end: with three children, next
// from 3 gives 4.
HRESULT AccServer::NavigateFromChild(LONG direction, LONG start, VARIANT* end) const {
  LONG target = 0;
  if (direction == NAVDIR_UP || direction == NAVDIR_PREVIOUS) {
    target = start - 1;
  } else if (direction == NAVDIR_DOWN || direction == NAVDIR_NEXT) {
    target = start + 1;
  }
  if (target < 1 || target > ChildCount()) {
    return S_FALSE;
  }
  SetChildId(end, target);
  return S_OK;
}

HRESULT AccServer::accHitTest(LONG, LONG, VARIANT* child) {
  VariantInit(child);
  return IsAlive() ? S_FALSE : RPC_E_DISCONNECTED;
}

HRESULT AccServer::accDoDefaultAction(VARIANT child) { return CheckChild(child); }

HRESULT AccServer::put_accName(VARIANT, BSTR) { return IsAlive() ? E_NOTIMPL : RPC_E_DISCONNECTED; }

HRESULT AccServer::put_accValue(VARIANT, BSTR) { return IsAlive() ? E_NOTIMPL : RPC_E_DISCONNECTED; }

HRESULT AccServer::Next(ULONG count, VARIANT* items, ULONG* fetched) {
  if (!IsAlive()) {
    return RPC_E_DISCONNECTED;
  }
  if (fetched != nullptr) {
    *fetched = 0;
  }
  if (items == nullptr) {
    return E_INVALIDARG;
  }
  ULONG returned = 0;
  // The step both moves the position and yields the id, as ids start at 1. With five children,
  // position 3 and a count of 4, the ids 4 and 5 are returned, fetched is 2 and the result is
  // S_FALSE.
  while (returned < count && position_ < ChildCount()) {
    SetChildId(&items[returned++], ++position_);
  }
  if (fetched != nullptr) {
    *fetched = returned;
  }
  return returned == count ? S_OK : S_FALSE;
}

HRESULT AccServer::Skip(ULONG count) {
  if (!IsAlive()) {
    return RPC_E_DISCONNECTED;
  }
  const LONG children = ChildCount();
  // The sum is taken in 64 bits because count may exceed what a LONG holds. With five children,
  // position 3 and a count of 4, the sum 7 is cut to 5.
  const long long wanted = static_cast<long long>(position_) + count;
  position_ = wanted > children ? children : static_cast<LONG>(wanted);
  return wanted >= children ? S_FALSE : S_OK;
}

HRESULT AccServer::Reset() {
  if (!IsAlive()) {
    return RPC_E_DISCONNECTED;
  }
  position_ = 0;
  return S_OK;
}

HRESULT AccServer::Clone(IEnumVARIANT** copy) {
  *copy = nullptr;
  if (!IsAlive()) {
    return RPC_E_DISCONNECTED;
  }
  // The copy starts at the current position and then moves on its own. It begins with one
  // reference, which passes to the caller.
  auto* clone = new (std::nothrow) AccServer(window_, owner_, position_);
  if (clone == nullptr) {
    return E_OUTOFMEMORY;
  }
  *copy = clone;
  return S_OK;
}
