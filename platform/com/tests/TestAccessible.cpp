/*
 * Answers accessibility queries from facts given in advance, so code that walks IAccessible trees
 * can be tested against known content. A child is either bare facts, reached only by its number,
 * or a full object with a pointer of its own; both kinds share one list. Child ids are positions
 * in that list counted from 1, and CHILDID_SELF means the object itself. Queries turn the id into
 * facts by one lookup, then pass text and numbers through shared helpers. The enumerator yields
 * the same ids and keeps its position in the object, so all its users share one walk.
 */
#include "TestAccessible.h"

#include "win32/MessageQueue.h"

namespace comtest {

namespace {

// An empty text gives a null string and S_FALSE, which SUCCEEDED still accepts, so a caller has to
// allow for null. Otherwise the caller owns the new string and frees it.
HRESULT GiveText(const std::u16string& text, BSTR* out) {
  if (!out) {
    return E_POINTER;
  }
  *out = text.empty() ? nullptr : com::AllocBstr(text);
  return text.empty() ? S_FALSE : S_OK;
}

// Overwrites the variant without clearing it, so it must not hold a string or object that still
// needs freeing.
HRESULT GiveNumber(LONG number, VARIANT* out) {
  if (!out) {
    return E_POINTER;
  }
  out->vt = VT_I4;
  out->lVal = number;
  return S_OK;
}

}  // namespace

TestAccessible::TestAccessible(AccessibleFacts facts, bool offersEnumerator)
    : facts_(std::move(facts)), offersEnumerator_(offersEnumerator) {
  ++alive;
}

TestAccessible::~TestAccessible() {
  // Only children added as objects hold a reference, the one taken in AddChild; bare facts have a
  // null pointer.
  for (Child& child : children_) {
    if (child.object) {
      child.object->Release();
    }
  }
  --alive;
}

void TestAccessible::AddChild(AccessibleFacts facts) { children_.push_back({std::move(facts), nullptr}); }

void TestAccessible::AddChild(TestAccessible* object) {
  object->AddRef();
  // The way back up is a plain pointer without a reference. A counted one would tie parent and
  // child in a cycle, and neither would ever be destroyed.
  object->parent_ = this;
  // The child's facts are copied, so the parent can answer for it by number as well as hand out
  // its pointer.
  children_.push_back({object->facts_, object});
}

// Id 1 is the first entry of the list: with two children, 1 and 2 are found and 3 gives null, as
// does any variant that is not VT_I4. The pointer leads into the list, so it must not be kept
// across AddChild.
const AccessibleFacts* TestAccessible::FactsOf(const VARIANT& child) const {
  if (child.vt != VT_I4) {
    return nullptr;
  }
  if (child.lVal == CHILDID_SELF) {
    return &facts_;
  }
  if (child.lVal < 1 || child.lVal > static_cast<LONG>(children_.size())) {
    return nullptr;
  }
  return &children_[static_cast<size_t>(child.lVal - 1)].facts;
}

HRESULT TestAccessible::QueryInterface(REFIID iid, void** object) {
  if (!object) {
    return E_POINTER;
  }
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAccessible) {
    return Give<IAccessible>(this, object);
  }
  // The enumerator is this same object and is refused unless it was asked for at construction.
  // Asking for it does not rewind, so a new walk needs Reset.
  if (iid == IID_IEnumVARIANT && offersEnumerator_) {
    return Give<IEnumVARIANT>(this, object);
  }
  return NoInterface(object);
}

HRESULT TestAccessible::GetTypeInfoCount(UINT* count) {
  if (!count) {
    return E_POINTER;
  }
  *count = 0;
  return S_OK;
}

HRESULT TestAccessible::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
HRESULT TestAccessible::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }
HRESULT TestAccessible::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  return E_NOTIMPL;
}

HRESULT TestAccessible::get_accParent(IDispatch** parent) {
  if (!parent) {
    return E_POINTER;
  }
  *parent = parent_;
  // A root answers null with S_FALSE. A real parent gets a reference for the caller to release.
  if (!parent_) {
    return S_FALSE;
  }
  parent_->AddRef();
  return S_OK;
}

HRESULT TestAccessible::get_accChildCount(LONG* count) {
  if (!count) {
    return E_POINTER;
  }
  *count = static_cast<LONG>(children_.size());
  return S_OK;
}

HRESULT TestAccessible::get_accChild(VARIANT child, IDispatch** object) {
  if (!object) {
    return E_POINTER;
  }
  *object = nullptr;
  // Unlike FactsOf, this refuses CHILDID_SELF too, since the object is not its own child.
  if (child.vt != VT_I4 || child.lVal < 1 || child.lVal > static_cast<LONG>(children_.size())) {
    return E_INVALIDARG;
  }
  TestAccessible* found = children_[static_cast<size_t>(child.lVal - 1)].object;
  // The id is valid but the child has no object of its own. S_FALSE with null tells the caller to
  // go on asking this object with that id.
  if (!found) {
    return S_FALSE;
  }
  found->AddRef();
  *object = found;
  return S_OK;
}

HRESULT TestAccessible::get_accName(VARIANT child, BSTR* name) {
  // Noted before the child is looked up, so a call with a bad id also records which thread it
  // arrived on.
  nameThread = GetCurrentThreadId();
  const AccessibleFacts* facts = FactsOf(child);
  return facts ? GiveText(facts->name, name) : E_INVALIDARG;
}

HRESULT TestAccessible::get_accValue(VARIANT child, BSTR* value) {
  const AccessibleFacts* facts = FactsOf(child);
  return facts ? GiveText(facts->value, value) : E_INVALIDARG;
}

HRESULT TestAccessible::get_accDescription(VARIANT, BSTR* description) { return GiveText({}, description); }

HRESULT TestAccessible::get_accRole(VARIANT child, VARIANT* role) {
  const AccessibleFacts* facts = FactsOf(child);
  return facts ? GiveNumber(facts->role, role) : E_INVALIDARG;
}

HRESULT TestAccessible::get_accState(VARIANT child, VARIANT* state) {
  const AccessibleFacts* facts = FactsOf(child);
  return facts ? GiveNumber(facts->state, state) : E_INVALIDARG;
}

HRESULT TestAccessible::get_accHelp(VARIANT, BSTR* help) { return GiveText({}, help); }
HRESULT TestAccessible::get_accHelpTopic(BSTR* helpFile, VARIANT, LONG*) { return GiveText({}, helpFile); }
HRESULT TestAccessible::get_accKeyboardShortcut(VARIANT, BSTR* shortcut) { return GiveText({}, shortcut); }
HRESULT TestAccessible::get_accFocus(VARIANT* child) { return GiveNumber(CHILDID_SELF, child); }

HRESULT TestAccessible::get_accSelection(VARIANT* children) {
  // Nothing is ever selected: the answer is an empty variant with S_FALSE.
  VariantInit(children);
  return S_FALSE;
}

HRESULT TestAccessible::get_accDefaultAction(VARIANT, BSTR* action) { return GiveText({}, action); }
HRESULT TestAccessible::accSelect(LONG, VARIANT) { return S_OK; }

HRESULT TestAccessible::accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) {
  // The facts store edges, while the interface asks for a size: left 10 and right 110 give a width
  // of 100.
  const AccessibleFacts* facts = FactsOf(child);
  if (!facts) {
    return E_INVALIDARG;
  }
  *left = facts->location.left;
  *top = facts->location.top;
  *width = facts->location.right - facts->location.left;
  *height = facts->location.bottom - facts->location.top;
  return S_OK;
}

HRESULT TestAccessible::accNavigate(LONG, VARIANT, VARIANT* end) {
  VariantInit(end);
  return S_FALSE;
}

HRESULT TestAccessible::accHitTest(LONG, LONG, VARIANT* child) {
  VariantInit(child);
  return S_FALSE;
}

HRESULT TestAccessible::accDoDefaultAction(VARIANT) { return S_OK; }
HRESULT TestAccessible::put_accName(VARIANT, BSTR) { return E_NOTIMPL; }
HRESULT TestAccessible::put_accValue(VARIANT, BSTR) { return E_NOTIMPL; }

HRESULT TestAccessible::Next(ULONG count, VARIANT* items, ULONG* fetched) {
  if (!items) {
    return E_INVALIDARG;
  }
  ULONG given = 0;
  while (given < count && position_ < children_.size()) {
    // The position counts the children already given, so raising it first yields the id counted
    // from 1. With three children, Next(2) gives 1 and 2 with S_OK; a second Next(2) gives only 3,
    // reports one fetched and answers S_FALSE.
    ++position_;
    GiveNumber(static_cast<LONG>(position_), &items[given++]);
  }
  if (fetched) {
    *fetched = given;
  }
  return given == count ? S_OK : S_FALSE;
}

HRESULT TestAccessible::Skip(ULONG count) {
  position_ += count;
  if (position_ < children_.size()) {
    return S_OK;
  }
  position_ = static_cast<ULONG>(children_.size());
  return S_FALSE;
}

HRESULT TestAccessible::Reset() {
  position_ = 0;
  return S_OK;
}

HRESULT TestAccessible::Clone(IEnumVARIANT** copy) {
  // Copies are not offered, but the caller's pointer is still set to null so that it can't be
  // mistaken for an object.
  if (copy) {
    *copy = nullptr;
  }
  return E_NOTIMPL;
}

}  // namespace comtest
