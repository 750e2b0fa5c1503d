#include "MarshalledAccessible.h"

#include <new>

namespace com {

HRESULT MarshalledAccessible::Make(IUnknown* target, OwnerThreadChannel channel, REFIID iid, void** object) {
  *object = nullptr;
  IAccessible* accessible = nullptr;
  IEnumVARIANT* enumerator = nullptr;
  // The lambda can capture locals by reference because Run returns only after the call has
  // finished or could not be delivered.
  const bool ran = channel.Run([&] {
    if (SUCCEEDED(target->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&accessible)))) {
      target->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&enumerator));
    }
    // The caller's reference is dropped on the owner thread whether or not IAccessible was found;
    // the interfaces obtained above hold references of their own.
    target->Release();
  });
  if (!ran) {
    return RPC_E_DISCONNECTED;
  }
  if (!accessible) {
    return E_NOINTERFACE;
  }
  auto* made = new (std::nothrow) MarshalledAccessible(accessible, enumerator, channel);
  if (!made) {
    // No wrapper exists to release the interfaces in its destructor, so they are given back here,
    // again on the owner thread.
    channel.Run([&] {
      accessible->Release();
      if (enumerator) {
        enumerator->Release();
      }
    });
    return E_OUTOFMEMORY;
  }
  const HRESULT asked = made->QueryInterface(iid, object);
  // This drops the creation reference. After a successful query the caller holds the object; after
  // a failed one this destroys it, and the destructor releases the target.
  made->Release();
  return asked;
}

MarshalledAccessible::MarshalledAccessible(IAccessible* target, IEnumVARIANT* enumerator, OwnerThreadChannel channel)
    : target_(target), enumerator_(enumerator), channel_(channel) {}

MarshalledAccessible::~MarshalledAccessible() {
  // The last client reference may be dropped on another thread, so the releases are sent to the
  // owner. If its channel is gone, they do not run.
  channel_.Run([this] {
    target_->Release();
    if (enumerator_) {
      enumerator_->Release();
    }
  });
}

// Answered on the calling thread without asking the target. IUnknown, IDispatch and IAccessible
// share one pointer, and IEnumVARIANT is offered only when Make found an enumerator, which is why
// the enumeration methods use enumerator_ unchecked.
HRESULT MarshalledAccessible::QueryInterface(REFIID iid, void** object) {
  if (!object) {
    return E_POINTER;
  }
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAccessible) {
    return Give<IAccessible>(this, object);
  }
  if (iid == IID_IEnumVARIANT && enumerator_) {
    return Give<IEnumVARIANT>(this, object);
  }
  return NoInterface(object);
}

template <typename Call>
HRESULT MarshalledAccessible::OnOwner(Call call) {
  // This value survives only when Run could not deliver the call; otherwise the target's own
  // result replaces it.
  HRESULT answer = RPC_E_DISCONNECTED;
  channel_.Run([&] { answer = call(); });
  return answer;
}

void MarshalledAccessible::MarshalOut(IDispatch** object) {
  if (!object || !*object) {
    return;
  }
  IDispatch* marshalled = nullptr;
  // Make consumes the raw reference and makes its own trip to the owner thread. If it fails, for
  // example because the object lacks IAccessible, marshalled stays null and the client gets null
  // instead of the raw pointer.
  Make(*object, channel_, IID_IDispatch, reinterpret_cast<void**>(&marshalled));
  *object = marshalled;
}

void MarshalledAccessible::MarshalOut(VARIANT* value) {
  // Child ids and other plain values pass through untouched; only a VT_DISPATCH value is replaced.
  if (value && value->vt == VT_DISPATCH) {
    MarshalOut(&value->pdispVal);
  }
}

HRESULT MarshalledAccessible::GetTypeInfoCount(UINT* count) {
  return OnOwner([&] { return target_->GetTypeInfoCount(count); });
}

// Answered locally: no type information is offered, and the out pointer is cleared for callers
// that read it regardless.
HRESULT MarshalledAccessible::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) {
    *info = nullptr;
  }
  return E_NOTIMPL;
}

HRESULT MarshalledAccessible::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) {
  return OnOwner([&] { return target_->GetIDsOfNames(iid, names, count, locale, ids); });
}

HRESULT MarshalledAccessible::Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argumentError) {
  const HRESULT answer = OnOwner(
      [&] { return target_->Invoke(member, iid, locale, flags, parameters, result, exception, argumentError); });
  // A method called by DISPID can return an object just as the named getters can, so its result
  // gets the same wrapping. A null result is accepted.
  MarshalOut(result);
  return answer;
}

HRESULT MarshalledAccessible::get_accParent(IDispatch** parent) {
  const HRESULT answer = OnOwner([&] { return target_->get_accParent(parent); });
  // Wrapping happens after OnOwner has returned, so an answer with an object costs at least two
  // sends when the client is on another thread.
  MarshalOut(parent);
  return answer;
}

HRESULT MarshalledAccessible::get_accChildCount(LONG* count) {
  return OnOwner([&] { return target_->get_accChildCount(count); });
}

HRESULT MarshalledAccessible::get_accChild(VARIANT child, IDispatch** object) {
  const HRESULT answer = OnOwner([&] { return target_->get_accChild(child, object); });
  MarshalOut(object);
  return answer;
}

HRESULT MarshalledAccessible::get_accName(VARIANT child, BSTR* name) {
  return OnOwner([&] { return target_->get_accName(child, name); });
}

HRESULT MarshalledAccessible::get_accValue(VARIANT child, BSTR* value) {
  return OnOwner([&] { return target_->get_accValue(child, value); });
}

HRESULT MarshalledAccessible::get_accDescription(VARIANT child, BSTR* description) {
  return OnOwner([&] { return target_->get_accDescription(child, description); });
}

HRESULT MarshalledAccessible::get_accRole(VARIANT child, VARIANT* role) {
  return OnOwner([&] { return target_->get_accRole(child, role); });
}

HRESULT MarshalledAccessible::get_accState(VARIANT child, VARIANT* state) {
  return OnOwner([&] { return target_->get_accState(child, state); });
}

HRESULT MarshalledAccessible::get_accHelp(VARIANT child, BSTR* help) {
  return OnOwner([&] { return target_->get_accHelp(child, help); });
}

HRESULT MarshalledAccessible::get_accHelpTopic(BSTR* helpFile, VARIANT child, LONG* topic) {
  return OnOwner([&] { return target_->get_accHelpTopic(helpFile, child, topic); });
}

HRESULT MarshalledAccessible::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
  return OnOwner([&] { return target_->get_accKeyboardShortcut(child, shortcut); });
}

HRESULT MarshalledAccessible::get_accFocus(VARIANT* child) {
  const HRESULT answer = OnOwner([&] { return target_->get_accFocus(child); });
  MarshalOut(child);
  return answer;
}

HRESULT MarshalledAccessible::get_accSelection(VARIANT* children) {
  const HRESULT answer = OnOwner([&] { return target_->get_accSelection(children); });
  MarshalOut(children);
  return answer;
}

HRESULT MarshalledAccessible::get_accDefaultAction(VARIANT child, BSTR* action) {
  return OnOwner([&] { return target_->get_accDefaultAction(child, action); });
}

HRESULT MarshalledAccessible::accSelect(LONG flags, VARIANT child) {
  return OnOwner([&] { return target_->accSelect(flags, child); });
}

HRESULT MarshalledAccessible::accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) {
  return OnOwner([&] { return target_->accLocation(left, top, width, height, child); });
}

HRESULT MarshalledAccessible::accNavigate(LONG direction, VARIANT start, VARIANT* end) {
  const HRESULT answer = OnOwner([&] { return target_->accNavigate(direction, start, end); });
  MarshalOut(end);
  return answer;
}

HRESULT MarshalledAccessible::accHitTest(LONG left, LONG top, VARIANT* child) {
  const HRESULT answer = OnOwner([&] { return target_->accHitTest(left, top, child); });
  MarshalOut(child);
  return answer;
}

HRESULT MarshalledAccessible::accDoDefaultAction(VARIANT child) {
  return OnOwner([&] { return target_->accDoDefaultAction(child); });
}

HRESULT MarshalledAccessible::put_accName(VARIANT child, BSTR name) {
  return OnOwner([&] { return target_->put_accName(child, name); });
}

HRESULT MarshalledAccessible::put_accValue(VARIANT child, BSTR value) {
  return OnOwner([&] { return target_->put_accValue(child, value); });
}

HRESULT MarshalledAccessible::Next(ULONG count, VARIANT* items, ULONG* fetched) {
  // A local count lets fetched be null and stays 0 when the call could not be delivered.
  ULONG given = 0;
  const HRESULT answer = OnOwner([&] { return enumerator_->Next(count, items, &given); });
  if (fetched) {
    *fetched = given;
  }
  // Only the filled entries are touched: for count 5 and given 3, items 0 to 2 are wrapped and the
  // rest are not read.
  for (ULONG i = 0; i < given; ++i) {
    MarshalOut(&items[i]);
  }
  return answer;
}

HRESULT MarshalledAccessible::Skip(ULONG count) {
  return OnOwner([&] { return enumerator_->Skip(count); });
}

HRESULT MarshalledAccessible::Reset() {
  return OnOwner([&] { return enumerator_->Reset(); });
}

HRESULT MarshalledAccessible::Clone(IEnumVARIANT** copy) {
  if (!copy) {
    return E_POINTER;
  }
  *copy = nullptr;
  IEnumVARIANT* cloned = nullptr;
  const HRESULT answer = OnOwner([&] { return enumerator_->Clone(&cloned); });
  if (FAILED(answer) || !cloned) {
    return answer;
  }
  // The clone's reference passes to Make, which asks it for IAccessible first; an enumerator
  // without that interface ends in E_NOINTERFACE.
  return Make(cloned, channel_, IID_IEnumVARIANT, reinterpret_cast<void**>(copy));
}

}  // namespace com
