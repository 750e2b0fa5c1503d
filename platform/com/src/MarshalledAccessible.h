#pragma once

// What a client on another thread holds of an accessible object: every call, and the final release, runs
// on the object's own thread; objects it answers with are handed out marshalled the same way. Once that
// thread is gone every call answers RPC_E_DISCONNECTED.

#include "OwnerThreadChannel.h"
#include "com/Accessibility.h"
#include "com/ComObject.h"
#include "com/ComPtr.h"

namespace com {

class MarshalledAccessible final : public ComObject<IAccessible, IEnumVARIANT> {
 public:
  // Takes over the caller's reference to `target`, which belongs to the channel's thread. Answers the
  // interface `iid` of the marshalled object (IUnknown, IDispatch, IAccessible or, when the target offers
  // it, IEnumVARIANT).
  static HRESULT Make(IUnknown* target, OwnerThreadChannel channel, REFIID iid, void** object);

  HRESULT QueryInterface(REFIID iid, void** object) override;

  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
  HRESULT Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                 EXCEPINFO* exception, UINT* argumentError) override;

  HRESULT get_accParent(IDispatch** parent) override;
  HRESULT get_accChildCount(LONG* count) override;
  HRESULT get_accChild(VARIANT child, IDispatch** object) override;
  HRESULT get_accName(VARIANT child, BSTR* name) override;
  HRESULT get_accValue(VARIANT child, BSTR* value) override;
  HRESULT get_accDescription(VARIANT child, BSTR* description) override;
  HRESULT get_accRole(VARIANT child, VARIANT* role) override;
  HRESULT get_accState(VARIANT child, VARIANT* state) override;
  HRESULT get_accHelp(VARIANT child, BSTR* help) override;
  HRESULT get_accHelpTopic(BSTR* helpFile, VARIANT child, LONG* topic) override;
  HRESULT get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
  HRESULT get_accFocus(VARIANT* child) override;
  HRESULT get_accSelection(VARIANT* children) override;
  HRESULT get_accDefaultAction(VARIANT child, BSTR* action) override;
  HRESULT accSelect(LONG flags, VARIANT child) override;
  HRESULT accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override;
  HRESULT accNavigate(LONG direction, VARIANT start, VARIANT* end) override;
  HRESULT accHitTest(LONG left, LONG top, VARIANT* child) override;
  HRESULT accDoDefaultAction(VARIANT child) override;
  HRESULT put_accName(VARIANT child, BSTR name) override;
  HRESULT put_accValue(VARIANT child, BSTR value) override;

  HRESULT Next(ULONG count, VARIANT* items, ULONG* fetched) override;
  HRESULT Skip(ULONG count) override;
  HRESULT Reset() override;
  HRESULT Clone(IEnumVARIANT** copy) override;

 private:
  MarshalledAccessible(IAccessible* target, IEnumVARIANT* enumerator, OwnerThreadChannel channel);
  ~MarshalledAccessible() override;

  // Runs the call on the owner thread; RPC_E_DISCONNECTED when it could not run there.
  template <typename Call>
  HRESULT OnOwner(Call call);
  // Replaces an object in an answer by its marshalled form.
  void MarshalOut(IDispatch** object);
  void MarshalOut(VARIANT* value);

  IAccessible* target_;
  IEnumVARIANT* enumerator_;
  OwnerThreadChannel channel_;
};

}  // namespace com
