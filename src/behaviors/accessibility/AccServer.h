#pragma once

// The accessible object of one page element, as MSAA clients see it: IAccessible (with IDispatch) and the
// enumerator of the element's accessible children. It answers from the element's accessibility behaviour,
// its owner; for the root element of a window it also holds the system's standard object of the window's
// client area and hands it the questions about the window itself. Once the element is detached the server
// (and every clone of it) is disconnected: it never reaches the owner again and answers RPC_E_DISCONNECTED.

#include <memory>

#include "com/Accessibility.h"
#include "com/ComObject.h"
#include "com/ComPtr.h"

class ZmBehav_IAccessible;

class AccServer final : public com::ComObject<IAccessible, IEnumVARIANT> {
 public:
  // One reference, the caller's.
  AccServer(HWND window, ZmBehav_IAccessible& owner);

  // What an element's "IAccPtr" holds, and back; null stays null.
  void* Address() { return static_cast<IAccessible*>(this); }
  static AccServer* FromAddress(void* address);
  // Null once disconnected.
  ZmBehav_IAccessible* Owner() const { return *owner_; }
  bool IsAlive() const { return Owner() != nullptr; }
  void Disconnect() { *owner_ = nullptr; }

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
  using OwnerLink = std::shared_ptr<ZmBehav_IAccessible*>;

  AccServer(HWND window, OwnerLink owner, LONG position);
  // Disconnected, a child that is not VT_I4 or beyond the children: the answer; else S_OK.
  HRESULT CheckChild(const VARIANT& child) const;
  LONG ChildCount() const;
  HRESULT NavigateFromSelf(LONG direction, VARIANT start, VARIANT* end);
  HRESULT NavigateFromChild(LONG direction, LONG start, VARIANT* end) const;
  // The focus among the element and its children, without the standard object.
  HRESULT FocusedChild(VARIANT* child) const;

  com::ComPtr<IAccessible> standard_;
  OwnerLink owner_;
  HWND window_;
  LONG position_ = 0;
};
