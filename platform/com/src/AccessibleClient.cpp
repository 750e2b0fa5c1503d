/*
 * Finds the accessible object behind a window, an event or a container's child. A window is asked
 * first through WM_GETOBJECT, and a standard object stands in when it gives no answer; the event
 * lookup builds on that and then narrows the result to the child. Listing children prefers the
 * container's enumerator and falls back to counting ids. Both ways swap an id for the child's own
 * object where there is one.
 */
#include <new>

#include "StandardAccessible.h"
#include "com/Accessibility.h"
#include "com/ComPtr.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"

namespace {

VARIANT ChildId(LONG id) {
  VARIANT child;
  child.vt = VT_I4;
  child.lVal = id;
  return child;
}

// A child given by id becomes its own object when it has one.
void PreferChildObject(IAccessible* container, VARIANT& child) {
  if (child.vt != VT_I4) {
    return;
  }
  IDispatch* object = nullptr;
  // The id stays unless the call answers exactly S_OK with an object. The reference received moves
  // into the variant, so whoever clears the variant releases it.
  if (container->get_accChild(child, &object) == S_OK && object) {
    child.vt = VT_DISPATCH;
    child.pdispVal = object;
  }
}

HRESULT ChildrenFromEnumerator(IAccessible* container, IEnumVARIANT* enumerator, LONG start, LONG count,
                               VARIANT* children, LONG* obtained) {
  // An enumerator keeps its position between uses, so it is rewound before `start` items are
  // skipped. With four children, start 2 and count 3, two are skipped, two fetched, and the answer
  // is S_FALSE.
  enumerator->Reset();
  if (start > 0 && enumerator->Skip(static_cast<ULONG>(start)) != S_OK) {
    return S_FALSE;
  }
  ULONG fetched = 0;
  const HRESULT answered = enumerator->Next(static_cast<ULONG>(count), children, &fetched);
  if (FAILED(answered)) {
    return answered;
  }
  *obtained = static_cast<LONG>(fetched);
  for (ULONG i = 0; i < fetched; ++i) {
    PreferChildObject(container, children[i]);
  }
  return *obtained == count ? S_OK : S_FALSE;
}

HRESULT ChildrenByIndex(IAccessible* container, LONG start, LONG count, VARIANT* children, LONG* obtained) {
  LONG total = 0;
  const HRESULT counted = container->get_accChildCount(&total);
  if (FAILED(counted)) {
    return counted;
  }
  // Child ids begin at 1 because 0 is CHILDID_SELF, while `start` counts from 0: start 2 begins at
  // id 3. `*obtained` is also the write index, so the caller must have zeroed it.
  for (LONG id = start + 1; id <= total && *obtained < count; ++id) {
    VARIANT& child = children[*obtained];
    child = ChildId(id);
    PreferChildObject(container, child);
    ++*obtained;
  }
  return *obtained == count ? S_OK : S_FALSE;
}

}  // namespace

HRESULT AccessibleObjectFromWindow(HWND window, DWORD objectId, REFIID iid, void** object) {
  if (!object) {
    return E_POINTER;
  }
  *object = nullptr;
  // Nobody answers for the desktop window here: it has no procedure.
  if (window == GetDesktopWindow()) {
    return CreateStdAccessibleObject(window, static_cast<LONG>(objectId), iid, object);
  }
  if (!IsWindow(window)) {
    return E_INVALIDARG;
  }
  // The cast through LONG keeps the sign when widening: OBJID_CLIENT, 0xFFFFFFFC, arrives as -4.
  const LRESULT answer = SendMessageW(window, WM_GETOBJECT, 0, static_cast<LPARAM>(static_cast<LONG>(objectId)));
  // A positive answer is a token for an object, a negative one is a failure code, and zero means
  // the window offered nothing of its own.
  if (answer > 0) {
    return ObjectFromLresult(answer, iid, 0, object);
  }
  if (answer < 0) {
    return static_cast<HRESULT>(answer);
  }
  return CreateStdAccessibleObject(window, static_cast<LONG>(objectId), iid, object);
}

HRESULT AccessibleObjectFromEvent(HWND window, DWORD objectId, DWORD childId, IAccessible** object, VARIANT* child) {
  if (!object || !child) {
    return E_POINTER;
  }
  *object = nullptr;
  VariantInit(child);
  com::ComPtr<IAccessible> container;
  const HRESULT found = AccessibleObjectFromWindow(window, objectId, IID_IAccessible, container.PutVoid());
  if (FAILED(found)) {
    return found;
  }
  const LONG id = static_cast<LONG>(childId);
  if (id != CHILDID_SELF) {
    com::ComPtr<IDispatch> childObject;
    if (container->get_accChild(ChildId(id), childObject.Put()) == S_OK && childObject) {
      const HRESULT asked = childObject->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(object));
      // The child is now the object itself, so its id becomes CHILDID_SELF. If any step fails, the
      // container is returned with the original id instead.
      if (SUCCEEDED(asked)) {
        *child = ChildId(CHILDID_SELF);
        return S_OK;
      }
    }
  }
  *object = container.Detach();
  *child = ChildId(id);
  return S_OK;
}

HRESULT AccessibleChildren(IAccessible* container, LONG start, LONG count, VARIANT* children, LONG* obtained) {
  if (!container || !children || !obtained || start < 0 || count < 0) {
    return E_INVALIDARG;
  }
  *obtained = 0;
  // Slots beyond those obtained stay VT_EMPTY, so the caller can clear the whole array. Earlier
  // contents are overwritten without being freed.
  for (LONG i = 0; i < count; ++i) {
    VariantInit(&children[i]);
  }
  com::ComPtr<IEnumVARIANT> enumerator;
  if (SUCCEEDED(container->QueryInterface(IID_IEnumVARIANT, enumerator.PutVoid()))) {
    return ChildrenFromEnumerator(container, enumerator.Get(), start, count, children, obtained);
  }
  return ChildrenByIndex(container, start, count, children, obtained);
}

HRESULT CreateStdAccessibleObject(HWND window, LONG objectId, REFIID iid, void** object) {
  if (!object) {
    return E_POINTER;
  }
  *object = nullptr;
  if (!IsWindow(window) && window != GetDesktopWindow()) {
    return E_INVALIDARG;
  }
  if (objectId != OBJID_CLIENT && objectId != OBJID_WINDOW) {
    return E_INVALIDARG;
  }
  auto* made = new (std::nothrow) com::StandardAccessible(window, objectId);
  if (!made) {
    return E_OUTOFMEMORY;
  }
  const HRESULT asked = made->QueryInterface(iid, object);
  // Drops the creator's reference: after a successful query the caller's remains, after a failed
  // one the object goes.
  made->Release();
  return asked;
}
