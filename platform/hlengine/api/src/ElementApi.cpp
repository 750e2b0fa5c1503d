/*
 * The flat functions through which a host reads and changes the element tree by handle. They check
 * the arguments, turn the handle into an Element and leave the work to it, reporting failure
 * through a result code. Text goes out in one of three ways: through a receiver callback, as a
 * pointer into the element's own data, or as a pointer into a scratch string in the element's
 * extras. Scratch strings are shared between several getters, so a caller must copy such text
 * before asking the same element again.
 */
#include "hlengine/ElementApi.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "Handles.h"
#include "ThreadCheck.h"
#include "controls/ControlSupport.h"
#include "crt/CaseFold.h"
#include "crt/Utf.h"
#include "hlengine/Document.h"
#include "hlengine/ElementRef.h"
#include "hlengine/ElementState.h"
#include "hlengine/HtmlParser.h"
#include "hlengine/HtmlWriter.h"
#include "hlengine/MasterStyles.h"
#include "hlengine/Query.h"
#include "hlengine/ResourceLoader.h"
#include "hlengine/Selector.h"
#include "hlengine/StyleResolver.h"

using hlengine::CheckHandle;
using hlengine::Element;
using hlengine::Name;
using hlengine::ToElement;
using hlengine::ToHandle;

namespace {

// Length 0 means the text ends at its terminator, not that it is empty: "abc" with length 2 gives
// "ab", with length 0 gives "abc". A null text gives an empty string.
std::u16string WideText(LPCWSTR text, UINT length) {
  if (!text) {
    return std::u16string();
  }
  return length ? std::u16string(text, length) : std::u16string(text);
}

// Unlike WideText, takes the length literally, so 0 gives an empty view. The view borrows the
// caller's bytes and must not outlive them.
std::string_view NarrowText(const BYTE* bytes, size_t length) {
  return bytes ? std::string_view(reinterpret_cast<const char*>(bytes), length) : std::string_view();
}

// Calls back for each element in turn, holding them all so the callback may change the tree.
HLDOM_RESULT Enumerate(const std::vector<Element*>& elements, HTMLayoutElementCallback* callback, LPVOID param) {
  const std::vector<hlengine::ElementRef> held = hlengine::HoldEach(elements);
  bool stopped = false;
  for (Element* element : elements) {
    // Once the callback has answered TRUE the remaining elements are passed over without a call.
    // Stopping early is no error, so the result is OK either way.
    if (!stopped) {
      stopped = callback(ToHandle(element), param) != FALSE;
    }
  }
  return HLDOM_OK;
}

HLDOM_RESULT Select(HELEMENT he, const hlengine::SelectorList& selectors, HTMLayoutElementCallback* callback,
                    LPVOID param) {
  // The condition works because HLDOM_OK is zero: anything else CheckHandle answers is an error
  // and is returned as it stands.
  if (const HLDOM_RESULT check = CheckHandle(he)) {
    return check;
  }
  if (!callback) {
    return HLDOM_INVALID_PARAMETER;
  }
  // Here the callback runs during the search itself, not over a list collected and held beforehand
  // as in Enumerate.
  hlengine::ForEachMatch(*ToElement(he), selectors,
                         [&](Element& match) { return callback(ToHandle(&match), param) != FALSE; });
  return HLDOM_OK;
}

// The output is cleared before the handle is checked, so a refused handle leaves null behind and
// not an old value. A search without a match still answers OK.
HLDOM_RESULT SelectParent(HELEMENT he, const hlengine::SelectorList& selectors, UINT depth, HELEMENT* heFound) {
  if (!heFound) {
    return HLDOM_INVALID_PARAMETER;
  }
  *heFound = nullptr;
  if (const HLDOM_RESULT check = CheckHandle(he)) {
    return check;
  }
  *heFound = ToHandle(hlengine::ClosestMatch(*ToElement(he), selectors, depth));
  return HLDOM_OK;
}

// Takes the nodes of a fragment out of a scratch parent of the same tag, so nothing of it is lost.
std::vector<hlengine::Node*> ParseFragment(Name contextTag, std::string_view markup) {
  // The holder takes the tag of the element that will receive the nodes, so the markup is parsed
  // in the context where it will end up.
  Element* holder = Element::Create(contextTag);
  hlengine::HtmlParser::AppendTo(*holder, markup);
  // Releasing the nodes before the holder is disposed of keeps them alive. From here on the caller
  // owns them and has to insert them somewhere.
  std::vector<hlengine::Node*> nodes = holder->ReleaseNodes();
  holder->DisposeIfUnused();
  return nodes;
}

}  // namespace

// Only a null handle is refused; CheckHandle is not asked. A use taken here is given back with
// HTMLayout_UnuseElement.
HLDOM_RESULT HTMLayout_UseElement(HELEMENT he) {
  if (!he) {
    return HLDOM_INVALID_HANDLE;
  }
  hlengine::ExpectWindowThread(*ToElement(he));
  ToElement(he)->Use();
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayout_UnuseElement(HELEMENT he) {
  if (!he) {
    return HLDOM_INVALID_HANDLE;
  }
  // The thread check has to come first: giving back the last use may end the element, so it must
  // not be touched after Unuse.
  hlengine::ExpectWindowThread(*ToElement(he));
  ToElement(he)->Unuse();
  return HLDOM_OK;
}

// The root is handed out without a use being added. A caller that wants to keep the handle takes
// its own with HTMLayout_UseElement.
HLDOM_RESULT HTMLayoutGetRootElement(HWND hwnd, HELEMENT* phe) {
  hlengine::ExpectWindowThread(hwnd);
  if (!phe) {
    return HLDOM_INVALID_PARAMETER;
  }
  *phe = nullptr;
  hlengine::Document* document = hlengine::Document::FromWindow(hwnd);
  if (!document) {
    return HLDOM_INVALID_HWND;
  }
  *phe = ToHandle(document->Root());
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutGetElementUID(HELEMENT he, UINT* puid) {
  if (!puid) {
    return HLDOM_INVALID_PARAMETER;
  }
  if (!he) {
    return HLDOM_INVALID_HANDLE;
  }
  hlengine::ExpectWindowThread(*ToElement(he));
  *puid = ToElement(he)->Uid();
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutGetElementByUID(HWND hwnd, UINT uid, HELEMENT* phe) {
  hlengine::ExpectWindowThread(hwnd);
  if (!phe) {
    return HLDOM_INVALID_PARAMETER;
  }
  *phe = nullptr;
  hlengine::Document* document = hlengine::Document::FromWindow(hwnd);
  if (!document) {
    return HLDOM_INVALID_HWND;
  }
  Element* element = Element::FromUid(uid);
  // The lookup by id knows nothing of windows, so an id that belongs to another window's document
  // is found as well and has to be turned away here.
  if (!element || element->OwnerDocument() != document) {
    return HLDOM_INVALID_PARAMETER;
  }
  *phe = ToHandle(element);
  return HLDOM_OK;
}

// The root window flag changes nothing: the answer is the window of the element's document in both
// cases. An element without a document gives null and OK.
HLDOM_RESULT HTMLayoutGetElementHwnd(HELEMENT he, HWND* p_hwnd, BOOL /*rootWindow*/) {
  if (!p_hwnd) {
    return HLDOM_INVALID_PARAMETER;
  }
  *p_hwnd = nullptr;
  if (const HLDOM_RESULT check = CheckHandle(he)) {
    return check;
  }
  if (hlengine::Document* document = ToElement(he)->OwnerDocument()) {
    *p_hwnd = document->Window();
  }
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutUpdateElement(HELEMENT he, BOOL remeasure) {
  if (const HLDOM_RESULT check = CheckHandle(he)) {
    return check;
  }
  ToElement(he)->RequestUpdate(remeasure != FALSE);
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutGetChildrenCount(HELEMENT he, UINT* count) {
  if (!count) {
    return HLDOM_INVALID_PARAMETER;
  }
  if (const HLDOM_RESULT check = CheckHandle(he)) {
    return check;
  }
  *count = static_cast<UINT>(ToElement(he)->ChildCount());
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutGetNthChild(HELEMENT he, UINT n, HELEMENT* phe) {
  if (!phe) {
    return HLDOM_INVALID_PARAMETER;
  }
  *phe = nullptr;
  if (const HLDOM_RESULT check = CheckHandle(he)) {
    return check;
  }
  // An index past the last child is reported as a bad parameter, with the output already null.
  Element* child = ToElement(he)->Child(n);
  if (!child) {
    return HLDOM_INVALID_PARAMETER;
  }
  *phe = ToHandle(child);
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutGetParentElement(HELEMENT he, HELEMENT* p_parent_he) {
  if (!p_parent_he) {
    return HLDOM_INVALID_PARAMETER;
  }
  *p_parent_he = nullptr;
  if (const HLDOM_RESULT check = CheckHandle(he)) {
    return check;
  }
  *p_parent_he = ToHandle(ToElement(he)->Parent());
  return HLDOM_OK;
}

// An index of 0 is ambiguous: both a first child and an element without a parent get it.
// HTMLayoutGetParentElement tells the two apart.
HLDOM_RESULT HTMLayoutGetElementIndex(HELEMENT he, UINT* p_index) {
  if (!p_index) {
    return HLDOM_INVALID_PARAMETER;
  }
  if (const HLDOM_RESULT check = CheckHandle(he)) {
    return check;
  }
  *p_index = static_cast<UINT>(ToElement(he)->Parent() ? ToElement(he)->Index() : 0);
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutGetElementType(HELEMENT he, LPCSTR* p_type) {
  if (!p_type) {
    return HLDOM_INVALID_PARAMETER;
  }
  if (const HLDOM_RESULT check = CheckHandle(he)) {
    return check;
  }
  *p_type = ToElement(he)->Tag().Folded();
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutGetAttributeCount(HELEMENT he, UINT* p_count) {
  if (!p_count) {
    return HLDOM_INVALID_PARAMETER;
  }
  if (const HLDOM_RESULT check = CheckHandle(he)) {
    return check;
  }
  *p_count = static_cast<UINT>(ToElement(he)->Attributes().size());
  return HLDOM_OK;
}

// Either output may be null when the caller wants only the other. The value pointer leads into the
// attribute's own string, so it holds only until the attributes change.
HLDOM_RESULT HTMLayoutGetNthAttribute(HELEMENT he, UINT n, LPCSTR* p_name, LPCWSTR* p_value) {
  if (const HLDOM_RESULT check = CheckHandle(he)) {
    return check;
  }
  const auto& attributes = ToElement(he)->Attributes();
  if (n >= attributes.size()) {
    return HLDOM_INVALID_PARAMETER;
  }
  if (p_name) {
    *p_name = attributes[n].name.Spelling();
  }
  if (p_value) {
    *p_value = attributes[n].value.c_str();
  }
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutGetAttributeByName(HELEMENT he, LPCSTR name, LPCWSTR* p_value) {
  if (!name || !p_value) {
    return HLDOM_INVALID_PARAMETER;
  }
  *p_value = nullptr;
  if (const HLDOM_RESULT check = CheckHandle(he)) {
    return check;
  }
  // A missing attribute leaves null and answers OK, while one with an empty value gives a pointer
  // to an empty string.
  if (const std::u16string* value = ToElement(he)->FindAttribute(Name::Intern(name))) {
    *p_value = value->c_str();
  }
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutSetAttributeByName(HELEMENT he, LPCSTR name, LPCWSTR value) {
  if (!name || !*name) {
    return HLDOM_INVALID_PARAMETER;
  }
  if (const HLDOM_RESULT check = CheckHandle(he)) {
    return check;
  }
  // A null value removes the attribute; an empty string keeps it, with an empty value.
  if (value) {
    ToElement(he)->SetAttribute(Name::Intern(name), value);
  } else {
    ToElement(he)->RemoveAttribute(Name::Intern(name));
  }
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutClearAttributes(HELEMENT he) {
  if (const HLDOM_RESULT check = CheckHandle(he)) {
    return check;
  }
  ToElement(he)->ClearAttributes();
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutGetStyleAttribute(HELEMENT he, LPCSTR name, LPCWSTR* p_value) {
  if (!name || !p_value) {
    return HLDOM_INVALID_PARAMETER;
  }
  *p_value = nullptr;
  if (const HLDOM_RESULT check = CheckHandle(he)) {
    return check;
  }
  Element& element = *ToElement(he);
  hlengine::Document* document = element.OwnerDocument();
  if (!document) {
    return HLDOM_OK;
  }
  // Asks the resolver for the value the cascade yields, not only for what was set on the element
  // itself. The name is lower-cased first, so "Color" and "color" ask for the same property.
  const auto value = document->Resolver(element).Cascade(element, crt::AsciiToLower(name));
  if (!value) {
    return HLDOM_OK;
  }
  // The converted text needs an owner that outlives this call. HTMLayoutGetElementInnerText16
  // writes to the same string, so calling it for this element invalidates the pointer.
  std::u16string& scratch = element.Extras().wideScratch;
  scratch = crt::Utf8ToUtf16(*value);
  *p_value = scratch.c_str();
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutSetStyleAttribute(HELEMENT he, LPCSTR name, LPCWSTR value) {
  if (!name || !*name) {
    return HLDOM_INVALID_PARAMETER;
  }
  if (const HLDOM_RESULT check = CheckHandle(he)) {
    return check;
  }
  // A null value is passed on as an empty string, so SetRuntimeStyle cannot tell the two apart.
  ToElement(he)->SetRuntimeStyle(name, value ? crt::Utf16ToUtf8(value) : std::string());
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutGetElementState(HELEMENT he, UINT* pstateBits) {
  if (!pstateBits) {
    return HLDOM_INVALID_PARAMETER;
  }
  if (const HLDOM_RESULT check = CheckHandle(he)) {
    return check;
  }
  // Whether the element can take the focus is worked out at each call and added to the stored
  // state bits.
  const Element& element = *ToElement(he);
  *pstateBits = element.State() | (hlengine::IsFocusable(element) ? uint32_t{hlengine::kStateFocusable} : 0u);
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutIsElementEnabled(HELEMENT he, BOOL* pEnabled) {
  if (!pEnabled) {
    return HLDOM_INVALID_PARAMETER;
  }
  if (const HLDOM_RESULT check = CheckHandle(he)) {
    return check;
  }
  *pEnabled = hlengine::controls::IsEnabled(*ToElement(he)) ? TRUE : FALSE;
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutSetElementState(HELEMENT he, UINT stateBitsToSet, UINT stateBitsToClear, BOOL updateView) {
  if (const HLDOM_RESULT check = CheckHandle(he)) {
    return check;
  }
  ToElement(he)->ChangeState(stateBitsToSet, stateBitsToClear, updateView != FALSE);
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutGetElementText(HELEMENT he, LPCWSTR_RECEIVER* receiver, LPVOID param) {
  if (!receiver) {
    return HLDOM_INVALID_PARAMETER;
  }
  if (const HLDOM_RESULT check = CheckHandle(he)) {
    return check;
  }
  // The local copy lives until the receiver returns, so the receiver may change the element but
  // must copy any text it wants to keep. The size does not count the terminator.
  const std::u16string text = ToElement(he)->InnerText();
  receiver(text.c_str(), static_cast<UINT>(text.size()), param);
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutSetElementText(HELEMENT he, LPCWSTR text, UINT length) {
  if (const HLDOM_RESULT check = CheckHandle(he)) {
    return check;
  }
  ToElement(he)->SetText(WideText(text, length));
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutGetElementInnerText(HELEMENT he, LPBYTE* utf8bytes) {
  if (!utf8bytes) {
    return HLDOM_INVALID_PARAMETER;
  }
  if (const HLDOM_RESULT check = CheckHandle(he)) {
    return check;
  }
  // Shared with HTMLayoutGetElementHtml: fetching the markup of the same element overwrites the
  // text returned here. The bytes end with a terminator, which is how the caller finds their
  // length.
  std::string& scratch = ToElement(he)->Extras().narrowScratch;
  scratch = crt::Utf16ToUtf8(ToElement(he)->InnerText());
  *utf8bytes = reinterpret_cast<LPBYTE>(scratch.data());
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutSetElementInnerText(HELEMENT he, const BYTE* utf8bytes, UINT length) {
  if (const HLDOM_RESULT check = CheckHandle(he)) {
    return check;
  }
  // Length 0 empties the element here, whereas HTMLayoutSetElementText with length 0 reads up to
  // the terminator.
  ToElement(he)->SetText(crt::Utf8ToUtf16(NarrowText(utf8bytes, length)));
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutGetElementInnerText16(HELEMENT he, LPWSTR* utf16words, UINT* length) {
  if (!utf16words || !length) {
    return HLDOM_INVALID_PARAMETER;
  }
  if (const HLDOM_RESULT check = CheckHandle(he)) {
    return check;
  }
  std::u16string& scratch = ToElement(he)->Extras().wideScratch;
  scratch = ToElement(he)->InnerText();
  *utf16words = scratch.data();
  *length = static_cast<UINT>(scratch.size());
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutSetElementInnerText16(HELEMENT he, LPCWSTR utf16words, UINT length) {
  return HTMLayoutSetElementText(he, utf16words, length);
}

HLDOM_RESULT HTMLayoutGetElementHtml(HELEMENT he, LPBYTE* utf8bytes, BOOL outer) {
  if (!utf8bytes) {
    return HLDOM_INVALID_PARAMETER;
  }
  if (const HLDOM_RESULT check = CheckHandle(he)) {
    return check;
  }
  Element& element = *ToElement(he);
  std::string& scratch = element.Extras().narrowScratch;
  scratch = outer ? hlengine::HtmlWriter::Outer(element) : hlengine::HtmlWriter::Inner(element);
  *utf8bytes = reinterpret_cast<LPBYTE>(scratch.data());
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutGetElementHtmlCB(HELEMENT he, BOOL outer, LPCBYTE_RECEIVER* receiver, LPVOID param) {
  if (!receiver) {
    return HLDOM_INVALID_PARAMETER;
  }
  if (const HLDOM_RESULT check = CheckHandle(he)) {
    return check;
  }
  const Element& element = *ToElement(he);
  const std::string html = outer ? hlengine::HtmlWriter::Outer(element) : hlengine::HtmlWriter::Inner(element);
  receiver(reinterpret_cast<const BYTE*>(html.data()), static_cast<UINT>(html.size()), param);
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutSetElementHtml(HELEMENT he, const BYTE* html, DWORD htmlLength, UINT where) {
  if (const HLDOM_RESULT check = CheckHandle(he)) {
    return check;
  }
  // With the range bounded here, the default branch of the switch below is left to SOH_REPLACE.
  if (where > SOH_INSERT_AFTER) {
    return HLDOM_INVALID_PARAMETER;
  }
  Element& element = *ToElement(he);
  // The modes from SOH_REPLACE up work beside the element and so need its parent, both as the
  // place to insert and as the parsing context. Without a parent the call fails before anything is
  // parsed, so no nodes are left without an owner.
  const bool outside = where >= SOH_REPLACE;
  Element* target = outside ? element.Parent() : &element;
  if (!target) {
    return HLDOM_OPERATION_FAILED;
  }
  std::vector<hlengine::Node*> nodes = ParseFragment(target->Tag(), NarrowText(html, htmlLength));
  switch (where) {
    case SIH_REPLACE_CONTENT:
      element.RemoveAllNodes();
      element.InsertNodes(0, std::move(nodes));
      break;
    case SIH_INSERT_AT_START:
      element.InsertNodes(0, std::move(nodes));
      break;
    case SIH_APPEND_AFTER_LAST:
      element.InsertNodes(element.Nodes().size(), std::move(nodes));
      break;
    case SOH_INSERT_BEFORE:
      // Positions count all nodes, text included, and not just child elements, so
      // HTMLayoutGetElementIndex would give the wrong place.
      target->InsertNodes(target->NodePosition(element), std::move(nodes));
      break;
    case SOH_INSERT_AFTER:
      target->InsertNodes(target->NodePosition(element) + 1, std::move(nodes));
      break;
    default:
      // The new nodes go in while the old element still marks the place. With the element at
      // position 2 and three new nodes, they take 2 to 4, the element moves to 5 and is then
      // removed. Disposal comes last because the element may be gone after it.
      target->InsertNodes(target->NodePosition(element), std::move(nodes));
      element.RemoveFromParent();
      element.MarkDeleted();
      element.DisposeIfUnused();
      break;
  }
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutCreateElement(LPCSTR tagname, LPCWSTR textOrNull, HELEMENT* phe) {
  if (!tagname || !*tagname || !phe) {
    return HLDOM_INVALID_PARAMETER;
  }
  Element* element = Element::Create(Name::Intern(tagname));
  // The use taken here belongs to the caller, who gives it back with HTMLayout_UnuseElement.
  // Without it nothing would hold an element that has no parent yet.
  element->Use();
  // Empty text counts as none, so SetText is not called for it.
  if (textOrNull && *textOrNull) {
    element->SetText(textOrNull);
  }
  *phe = ToHandle(element);
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutCloneElement(HELEMENT he, HELEMENT* phe) {
  if (!phe) {
    return HLDOM_INVALID_PARAMETER;
  }
  *phe = nullptr;
  if (const HLDOM_RESULT check = CheckHandle(he)) {
    return check;
  }
  Element* copy = ToElement(he)->Clone();
  // As with a created element, the caller receives the copy with one use and has to give it back.
  copy->Use();
  *phe = ToHandle(copy);
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutInsertElement(HELEMENT he, HELEMENT hparent, UINT index) {
  if (const HLDOM_RESULT check = CheckHandle(hparent)) {
    return check;
  }
  // The element to insert is tested for null only; CheckHandle is asked about the parent alone. A
  // refusal by Insert comes back as a bad parameter.
  if (!he) {
    return HLDOM_INVALID_HANDLE;
  }
  return ToElement(hparent)->Insert(*ToElement(he), index) ? HLDOM_OK : HLDOM_INVALID_PARAMETER;
}

HLDOM_RESULT HTMLayoutDetachElement(HELEMENT he) {
  if (const HLDOM_RESULT check = CheckHandle(he)) {
    return check;
  }
  Element& element = *ToElement(he);
  // An element that is already detached is left alone and counts as success.
  if (!element.Parent()) {
    return HLDOM_OK;
  }
  element.RemoveFromParent();
  // Once out of the tree, an element that nobody uses is disposed of here. A caller that means to
  // insert it elsewhere must hold a use before detaching it.
  element.DisposeIfUnused();
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutDeleteElement(HELEMENT he) {
  if (const HLDOM_RESULT check = CheckHandle(he)) {
    return check;
  }
  Element& element = *ToElement(he);
  // A document's root cannot be deleted. An element that has neither document nor parent passes
  // this test and can be.
  if (element.OwnerDocument() && !element.Parent()) {
    return HLDOM_OPERATION_FAILED;
  }
  // Behaviours hear of the deletion while the element is still alive in its window.
  element.RemoveFromParent();
  // The mark sets deletion apart from detaching. It must be made before disposal, which may end
  // the element; if somebody still uses it, the marked element stays until it is released.
  element.MarkDeleted();
  element.DisposeIfUnused();
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutSwapElements(HELEMENT he1, HELEMENT he2) {
  if (const HLDOM_RESULT check = CheckHandle(he1)) {
    return check;
  }
  if (const HLDOM_RESULT check = CheckHandle(he2)) {
    return check;
  }
  return Element::Swap(*ToElement(he1), *ToElement(he2)) ? HLDOM_OK : HLDOM_INVALID_PARAMETER;
}

HLDOM_RESULT HTMLayoutSortElements(HELEMENT he, UINT firstIndex, UINT lastIndex, ELEMENT_COMPARATOR* cmpFunc,
                                   LPVOID cmpFuncParam) {
  if (const HLDOM_RESULT check = CheckHandle(he)) {
    return check;
  }
  // Equal indexes are accepted; only a reversed range is refused.
  if (!cmpFunc || firstIndex > lastIndex) {
    return HLDOM_INVALID_PARAMETER;
  }
  ToElement(he)->SortChildren(firstIndex, lastIndex, [&](Element& left, Element& right) {
    return cmpFunc(ToHandle(&left), ToHandle(&right), cmpFuncParam);
  });
  return HLDOM_OK;
}

HLDOM_RESULT HTMLayoutSelectElements(HELEMENT he, LPCSTR CSS_selectors, HTMLayoutElementCallback* callback,
                                     LPVOID param) {
  if (!CSS_selectors) {
    return HLDOM_INVALID_PARAMETER;
  }
  // The compiled list is a temporary of this statement, so it stays alive through the search and
  // all its callbacks. It is compiled before Select looks at the handle or the callback.
  return Select(he, *hlengine::SelectorList::Compile(std::string_view(CSS_selectors)), callback, param);
}

HLDOM_RESULT HTMLayoutSelectElementsW(HELEMENT he, LPCWSTR CSS_selectors, HTMLayoutElementCallback* callback,
                                      LPVOID param) {
  if (!CSS_selectors) {
    return HLDOM_INVALID_PARAMETER;
  }
  return Select(he, *hlengine::SelectorList::Compile(std::u16string_view(CSS_selectors)), callback, param);
}

HLDOM_RESULT HTMLayoutSelectParent(HELEMENT he, LPCSTR selector, UINT depth, HELEMENT* heFound) {
  if (!selector) {
    return HLDOM_INVALID_PARAMETER;
  }
  // The selector is checked here, while the output pointer and the handle are left to
  // SelectParent.
  return SelectParent(he, *hlengine::SelectorList::Compile(std::string_view(selector)), depth, heFound);
}

HLDOM_RESULT HTMLayoutSelectParentW(HELEMENT he, LPCWSTR selector, UINT depth, HELEMENT* heFound) {
  if (!selector) {
    return HLDOM_INVALID_PARAMETER;
  }
  return SelectParent(he, *hlengine::SelectorList::Compile(std::u16string_view(selector)), depth, heFound);
}

HLDOM_RESULT HTMLayoutVisitElements(HELEMENT he, LPCSTR tagName, LPCSTR attributeName, LPCWSTR attributeValue,
                                    HTMLayoutElementCallback* callback, LPVOID param, DWORD depth) {
  if (const HLDOM_RESULT check = CheckHandle(he)) {
    return check;
  }
  if (!callback) {
    return HLDOM_INVALID_PARAMETER;
  }
  // Null, empty and "*" all mean no condition on the tag, and the attribute name below follows the
  // same rule. The null test comes first because the others read the text.
  const bool anyTag = !tagName || std::string_view(tagName) == "*" || !*tagName;
  const Name tag = anyTag ? Name() : Name::Intern(tagName);
  const bool anyAttribute = !attributeName || !*attributeName || std::string_view(attributeName) == "*";
  const Name attribute = anyAttribute ? Name() : Name::Intern(attributeName);
  std::vector<Element*> found;
  Element& scope = *ToElement(he);
  auto accepts = [&](const Element& element) {
    if (!anyTag && !(element.Tag() == tag)) {
      return false;
    }
    if (anyAttribute) {
      return true;
    }
    const std::u16string* value = element.FindAttribute(attribute);
    // With no value given, having the attribute is enough. Otherwise the whole value must be
    // equal, with case counting.
    return value && (!attributeValue || *value == attributeValue);
  };
  // Counts the steps up to the scope: a child is at level 1, a grandchild at level 2.
  auto level = [&](const Element& element) {
    DWORD levels = 0;
    for (const Element* e = &element; e && e != &scope; e = e->Parent()) {
      ++levels;
    }
    return levels;
  };
  // The walk begins after the scope, so the scope itself is never reported. Matches are only
  // collected here, which keeps callbacks from changing the tree under the walk.
  for (Element* element = hlengine::NextInDocumentOrder(scope, scope); element;
       element = hlengine::NextInDocumentOrder(scope, *element)) {
    // Depth 0 means no limit and skips the count. A limit only filters: with depth 1 the children
    // are reported, yet the walk still goes through everything below them.
    if ((depth == 0 || level(*element) <= depth) && accepts(*element)) {
      found.push_back(element);
    }
  }
  return Enumerate(found, callback, param);
}

HLDOM_RESULT HTMLayoutCombineURL(HELEMENT he, LPWSTR szUrlBuffer, DWORD UrlBufferSize) {
  if (!szUrlBuffer || UrlBufferSize == 0) {
    return HLDOM_INVALID_PARAMETER;
  }
  if (const HLDOM_RESULT check = CheckHandle(he)) {
    return check;
  }
  hlengine::Document* document = ToElement(he)->OwnerDocument();
  // The buffer is both input and output, so the reference is copied out before the result
  // overwrites it. It must come in with a terminator.
  const std::u16string reference(szUrlBuffer, crt::WideLength(szUrlBuffer));
  const std::u16string combined = document ? hlengine::CombineUrl(document->BaseUrl(), reference) : reference;
  // The size counts characters and includes the terminator: a result of 10 characters needs a
  // buffer of 11. If it is too small the buffer keeps the original reference.
  if (combined.size() + 1 > UrlBufferSize) {
    return HLDOM_INVALID_PARAMETER;
  }
  std::copy(combined.begin(), combined.end(), szUrlBuffer);
  szUrlBuffer[combined.size()] = u'\0';
  return HLDOM_OK;
}

BOOL HTMLayoutAppendMasterCSS(const BYTE* utf8, UINT numBytes) {
  if (!utf8) {
    return FALSE;
  }
  // The styles are appended without naming a window or document. Zero bytes behind a valid pointer
  // pass on an empty text and still answer TRUE.
  hlengine::MasterStyles::Append(NarrowText(utf8, numBytes));
  return TRUE;
}
