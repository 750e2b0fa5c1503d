#pragma once

// An accessible object for tests, built as a small tree: each object has a name, role, state, value and
// screen location, and children that are either plain child ids (described by their parent) or objects
// of their own. It may offer IEnumVARIANT over its children, as servers often do. Counts the instances
// alive, so tests see every reference given back.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "com/Accessibility.h"
#include "com/ComObject.h"

namespace comtest {

struct AccessibleFacts {
  std::u16string name;
  LONG role = ROLE_SYSTEM_CLIENT;
  LONG state = 0;
  std::u16string value;
  RECT location;
};

class TestAccessible final : public com::ComObject<IAccessible, IEnumVARIANT> {
 public:
  TestAccessible(AccessibleFacts facts, bool offersEnumerator);
  ~TestAccessible() override;

  static inline int alive = 0;
  // The thread of the latest call of get_accName, to see where clients' calls run.
  static inline std::atomic<DWORD> nameThread = 0;

  // The object keeps a reference to its object children.
  void AddChild(AccessibleFacts facts);
  void AddChild(TestAccessible* object);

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
  struct Child {
    AccessibleFacts facts;
    TestAccessible* object = nullptr;
  };

  // The facts of the object (child id 0) or of a plain child; null for an id out of range.
  const AccessibleFacts* FactsOf(const VARIANT& child) const;

  AccessibleFacts facts_;
  bool offersEnumerator_;
  std::vector<Child> children_;
  TestAccessible* parent_ = nullptr;
  ULONG position_ = 0;
};

}  // namespace comtest
