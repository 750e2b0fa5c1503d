/*
 * Answers accessibility questions about a window or its client area out of live window functions;
 * between calls an object keeps only the window handle and the object id. Methods that look at a
 * child id answer CHILDID_SELF here and pass another id through AskChild and MakeChild to the
 * child's own object, which is asked about itself. Child ids are places in the current list of
 * children, so an id may name a different window once windows are added, removed or reordered.
 * Objects handed out carry a reference that the receiver must release.
 */
#include "StandardAccessible.h"

#include <new>
#include <string>

#include "com/ComPtr.h"
#include "win32/Display.h"
#include "win32/Window.h"

namespace com {

namespace {

// An empty VARIANT does not count as self: it goes on to AskChild, which refuses it with
// E_INVALIDARG.
bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

VARIANT ChildId(LONG id) {
  VARIANT child;
  child.vt = VT_I4;
  child.lVal = id;
  return child;
}

// Takes over the caller's reference without AddRef; clearing the VARIANT releases it.
VARIANT DispatchOf(IAccessible* object) {
  VARIANT result;
  result.vt = VT_DISPATCH;
  result.pdispVal = object;
  return result;
}

// S_FALSE passes SUCCEEDED, so a caller has to look at the null text to see that there is none.
HRESULT NoText(BSTR* text) {
  if (!text) {
    return E_POINTER;
  }
  *text = nullptr;
  return S_FALSE;
}

HRESULT Nothing(VARIANT* result) {
  if (!result) {
    return E_POINTER;
  }
  VariantInit(result);
  return S_FALSE;
}

// The right and bottom edges lie outside: in {0, 0, 100, 50} the point 99,49 is a hit and 100,10
// is not, so windows that share an edge do not both claim a point.
bool Contains(const RECT& rect, LONG x, LONG y) {
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// Null on failure; otherwise the caller owns the reference. Going through the system instead of
// building a StandardAccessible lets a window answer with an object of its own.
IAccessible* ObjectOfWindow(HWND window, LONG objectId) {
  IAccessible* object = nullptr;
  AccessibleObjectFromWindow(window, static_cast<DWORD>(objectId), IID_IAccessible, reinterpret_cast<void**>(&object));
  return object;
}

}  // namespace

HRESULT StandardAccessible::QueryInterface(REFIID iid, void** object) {
  if (!object) {
    return E_POINTER;
  }
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAccessible) {
    return Give<IAccessible>(this, object);
  }
  return NoInterface(object);
}

HRESULT StandardAccessible::GetTypeInfoCount(UINT* count) {
  if (!count) {
    return E_POINTER;
  }
  *count = 0;
  return S_OK;
}

HRESULT StandardAccessible::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) {
    *info = nullptr;
  }
  return E_NOTIMPL;
}

HRESULT StandardAccessible::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

HRESULT StandardAccessible::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  return E_NOTIMPL;
}

// Lists direct children only, topmost first, since GW_CHILD starts at the top of the Z order.
// Child ids follow this order.
std::vector<HWND> StandardAccessible::ChildWindows() const {
  std::vector<HWND> children;
  for (HWND child = GetWindow(window_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  return children;
}

LONG StandardAccessible::ChildCount() const { return IsClient() ? static_cast<LONG>(ChildWindows().size()) : 1; }

IAccessible* StandardAccessible::MakeChild(LONG id) const {
  if (id < 1 || id > ChildCount()) {
    return nullptr;
  }
  if (!IsClient()) {
    return ObjectOfWindow(window_, OBJID_CLIENT);
  }
  // Ids count from 1 and the list from 0, so id 3 is the window at index 2.
  return ObjectOfWindow(ChildWindows()[static_cast<size_t>(id - 1)], OBJID_WINDOW);
}

RECT StandardAccessible::ScreenRect() const {
  RECT rect;
  // Tested before IsClient, so the desktop's window object and client object both cover the whole
  // screen.
  if (window_ == GetDesktopWindow()) {
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  if (!IsClient()) {
    GetWindowRect(window_, &rect);
    return rect;
  }
  GetClientRect(window_, &rect);
  POINT origin{0, 0};
  ClientToScreen(window_, &origin);
  // A client rectangle starts at 0,0, so its right and bottom are its size. With the origin at
  // 108,131 and a client area of 200 by 100 the result is {108, 131, 308, 231}.
  return {origin.x, origin.y, origin.x + rect.right, origin.y + rect.bottom};
}

template <typename Ask>
HRESULT StandardAccessible::AskChild(const VARIANT& child, Ask ask) const {
  if (child.vt != VT_I4) {
    return E_INVALIDARG;
  }
  // Adopt takes over the reference from MakeChild and drops it once ask has returned, so ask must
  // not keep the pointer without an AddRef of its own.
  const auto object = ComPtr<IAccessible>::Adopt(MakeChild(child.lVal));
  if (!object) {
    return E_INVALIDARG;
  }
  return ask(object.Get(), ChildId(CHILDID_SELF));
}

HRESULT StandardAccessible::get_accParent(IDispatch** parent) {
  if (!parent) {
    return E_POINTER;
  }
  *parent = nullptr;
  if (IsClient()) {
    *parent = new (std::nothrow) StandardAccessible(window_, OBJID_WINDOW);
    return *parent ? S_OK : E_OUTOFMEMORY;
  }
  HWND desktop = GetDesktopWindow();
  // The desktop is the root of the tree: having no parent is S_FALSE, not an error.
  if (window_ == desktop) {
    return S_FALSE;
  }
  // A WS_CHILD window is listed among the children of its parent's client object, so that is the
  // object to go back to.
  if (GetWindowLongW(window_, GWL_STYLE) & WS_CHILD) {
    *parent = ObjectOfWindow(GetParent(window_), OBJID_CLIENT);
  } else {
    *parent = new (std::nothrow) StandardAccessible(desktop, OBJID_WINDOW);
  }
  return *parent ? S_OK : E_FAIL;
}

HRESULT StandardAccessible::get_accChildCount(LONG* count) {
  if (!count) {
    return E_POINTER;
  }
  *count = ChildCount();
  return S_OK;
}

HRESULT StandardAccessible::get_accChild(VARIANT child, IDispatch** object) {
  if (!object) {
    return E_POINTER;
  }
  *object = nullptr;
  if (child.vt != VT_I4) {
    return E_INVALIDARG;
  }
  *object = MakeChild(child.lVal);
  // CHILDID_SELF is refused as well, since MakeChild takes ids from 1.
  return *object ? S_OK : E_INVALIDARG;
}

HRESULT StandardAccessible::get_accName(VARIANT child, BSTR* name) {
  if (!name) {
    return E_POINTER;
  }
  *name = nullptr;
  if (!IsSelf(child)) {
    return AskChild(child, [&](IAccessible* object, VARIANT self) { return object->get_accName(self, name); });
  }
  if (window_ == GetDesktopWindow()) {
    *name = AllocBstr(u"Desktop");
    return *name ? S_OK : E_OUTOFMEMORY;
  }
  const int length = GetWindowTextLengthW(window_);
  if (length <= 0) {
    return S_FALSE;
  }
  // The extra character is room for the terminator. The text is then cut to what GetWindowTextW
  // copied, which can be less than the length announced.
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window_, text.data(), length + 1)));
  *name = AllocBstr(text);
  return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT StandardAccessible::get_accValue(VARIANT child, BSTR* value) {
  if (!IsSelf(child)) {
    return AskChild(child, [&](IAccessible* object, VARIANT self) { return object->get_accValue(self, value); });
  }
  return NoText(value);
}

HRESULT StandardAccessible::get_accDescription(VARIANT child, BSTR* description) {
  if (!IsSelf(child)) {
    return AskChild(child,
                    [&](IAccessible* object, VARIANT self) { return object->get_accDescription(self, description); });
  }
  return NoText(description);
}

HRESULT StandardAccessible::get_accRole(VARIANT child, VARIANT* role) {
  if (!role) {
    return E_POINTER;
  }
  if (!IsSelf(child)) {
    return AskChild(child, [&](IAccessible* object, VARIANT self) { return object->get_accRole(self, role); });
  }
  *role = ChildId(IsClient() ? ROLE_SYSTEM_CLIENT : ROLE_SYSTEM_WINDOW);
  return S_OK;
}

HRESULT StandardAccessible::get_accState(VARIANT child, VARIANT* state) {
  if (!state) {
    return E_POINTER;
  }
  if (!IsSelf(child)) {
    return AskChild(child, [&](IAccessible* object, VARIANT self) { return object->get_accState(self, state); });
  }
  // Focusable is reported whatever the window's state. The desktop is left out of the visible and
  // enabled tests below, so it does not read as invisible or unavailable.
  LONG bits = STATE_SYSTEM_FOCUSABLE;
  if (GetFocus() == window_) {
    bits |= STATE_SYSTEM_FOCUSED;
  }
  if (window_ != GetDesktopWindow() && !IsWindowVisible(window_)) {
    bits |= STATE_SYSTEM_INVISIBLE;
  }
  if (window_ != GetDesktopWindow() && !IsWindowEnabled(window_)) {
    bits |= STATE_SYSTEM_UNAVAILABLE;
  }
  *state = ChildId(bits);
  return S_OK;
}

HRESULT StandardAccessible::get_accHelp(VARIANT child, BSTR* help) {
  if (!IsSelf(child)) {
    return AskChild(child, [&](IAccessible* object, VARIANT self) { return object->get_accHelp(self, help); });
  }
  return NoText(help);
}

HRESULT StandardAccessible::get_accHelpTopic(BSTR* helpFile, VARIANT, LONG* topic) {
  if (topic) {
    *topic = 0;
  }
  return NoText(helpFile);
}

HRESULT StandardAccessible::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
  if (!IsSelf(child)) {
    return AskChild(child,
                    [&](IAccessible* object, VARIANT self) { return object->get_accKeyboardShortcut(self, shortcut); });
  }
  return NoText(shortcut);
}

// Answers with the direct child on the way to the focus, not with the focused window itself: if
// the focus is deep inside the second child window, the client object gives child 2 and the caller
// asks on from there. S_FALSE means the focus is not in this window.
HRESULT StandardAccessible::get_accFocus(VARIANT* child) {
  if (!child) {
    return E_POINTER;
  }
  VariantInit(child);
  HWND focus = GetFocus();
  if (!focus) {
    return S_FALSE;
  }
  if (focus == window_) {
    *child = ChildId(CHILDID_SELF);
    return S_OK;
  }
  if (!IsChild(window_, focus)) {
    return S_FALSE;
  }
  if (!IsClient()) {
    *child = DispatchOf(MakeChild(1));
    return S_OK;
  }
  const std::vector<HWND> children = ChildWindows();
  for (size_t i = 0; i < children.size(); ++i) {
    if (children[i] == focus || IsChild(children[i], focus)) {
      *child = DispatchOf(MakeChild(static_cast<LONG>(i + 1)));
      return S_OK;
    }
  }
  return S_FALSE;
}

HRESULT StandardAccessible::get_accSelection(VARIANT* children) { return Nothing(children); }

HRESULT StandardAccessible::get_accDefaultAction(VARIANT child, BSTR* action) {
  if (!IsSelf(child)) {
    return AskChild(child,
                    [&](IAccessible* object, VARIANT self) { return object->get_accDefaultAction(self, action); });
  }
  // Called only to null the text; its return code is dropped because the missing action is
  // reported as an error.
  NoText(action);
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT StandardAccessible::accSelect(LONG flags, VARIANT child) {
  if (!IsSelf(child)) {
    return AskChild(child, [&](IAccessible* object, VARIANT self) { return object->accSelect(flags, self); });
  }
  // Other selection flags are accepted and change nothing.
  if (flags & SELFLAG_TAKEFOCUS) {
    SetFocus(window_);
  }
  return S_OK;
}

HRESULT StandardAccessible::accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) {
  if (!left || !top || !width || !height) {
    return E_POINTER;
  }
  if (!IsSelf(child)) {
    return AskChild(
        child, [&](IAccessible* object, VARIANT self) { return object->accLocation(left, top, width, height, self); });
  }
  const RECT rect = ScreenRect();
  *left = rect.left;
  *top = rect.top;
  *width = rect.right - rect.left;
  *height = rect.bottom - rect.top;
  return S_OK;
}

HRESULT StandardAccessible::accNavigate(LONG direction, VARIANT start, VARIANT* end) {
  if (!end) {
    return E_POINTER;
  }
  VariantInit(end);
  if (start.vt != VT_I4) {
    return E_INVALIDARG;
  }
  // Stays 0 for a move that is not supported, and MakeChild gives null for 0, so the answer is
  // S_FALSE. A step past either end finishes the same way: with three children, next from 3 asks
  // for 4 and previous from 1 asks for 0.
  LONG target = 0;
  if (start.lVal == CHILDID_SELF && direction == NAVDIR_FIRSTCHILD) {
    target = 1;
  }
  if (start.lVal == CHILDID_SELF && direction == NAVDIR_LASTCHILD) {
    target = ChildCount();
  }
  if (start.lVal > 0 && (direction == NAVDIR_NEXT || direction == NAVDIR_DOWN)) {
    target = start.lVal + 1;
  }
  if (start.lVal > 0 && (direction == NAVDIR_PREVIOUS || direction == NAVDIR_UP)) {
    target = start.lVal - 1;
  }
  IAccessible* object = MakeChild(target);
  if (!object) {
    return S_FALSE;
  }
  *end = DispatchOf(object);
  return S_OK;
}

HRESULT StandardAccessible::accHitTest(LONG left, LONG top, VARIANT* child) {
  if (!child) {
    return E_POINTER;
  }
  VariantInit(child);
  if (!Contains(ScreenRect(), left, top)) {
    return S_FALSE;
  }
  // Ids run from the topmost child down, so of two overlapping children the upper one wins. Only
  // one level is searched; to go deeper the caller asks the returned object.
  for (LONG id = 1; id <= ChildCount(); ++id) {
    auto object = ComPtr<IAccessible>::Adopt(MakeChild(id));
    LONG x = 0;
    LONG y = 0;
    LONG width = 0;
    LONG height = 0;
    if (object && SUCCEEDED(object->accLocation(&x, &y, &width, &height, ChildId(CHILDID_SELF))) &&
        Contains({x, y, x + width, y + height}, left, top)) {
      *child = DispatchOf(object.Detach());
      return S_OK;
    }
  }
  *child = ChildId(CHILDID_SELF);
  return S_OK;
}

HRESULT StandardAccessible::accDoDefaultAction(VARIANT child) {
  if (!IsSelf(child)) {
    return AskChild(child, [&](IAccessible* object, VARIANT self) { return object->accDoDefaultAction(self); });
  }
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT StandardAccessible::put_accName(VARIANT, BSTR) { return E_NOTIMPL; }

HRESULT StandardAccessible::put_accValue(VARIANT, BSTR) { return E_NOTIMPL; }

}  // namespace com
