#pragma once

// The system's accessible object of a window (OBJID_WINDOW) or of its client area (OBJID_CLIENT). The
// window object has the client object as its only child; the client object has the child windows, each
// as its window object. Both answer from the window's current state on every call. The desktop window
// (a pseudo window here) is named "Desktop" and covers the screen.

#include <vector>

#include "com/Accessibility.h"
#include "com/ComObject.h"

namespace com {

class StandardAccessible final : public ComObject<IAccessible> {
 public:
  StandardAccessible(HWND window, LONG objectId) : window_(window), objectId_(objectId) {}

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

 private:
  bool IsClient() const { return objectId_ == OBJID_CLIENT; }
  std::vector<HWND> ChildWindows() const;
  LONG ChildCount() const;
  // The object standing for child id `id` (1..count); null for any other id.
  IAccessible* MakeChild(LONG id) const;
  RECT ScreenRect() const;
  // Asks the object of a child id (given as VT_I4, 1..count) with CHILDID_SELF; E_INVALIDARG for other
  // ids. `ask` is called with the object and a VARIANT for CHILDID_SELF.
  template <typename Ask>
  HRESULT AskChild(const VARIANT& child, Ask ask) const;

  HWND window_;
  LONG objectId_;
};

}  // namespace com
