/*
 * Wraps the engine's element calls in helpers that answer plain values: an empty element, null or
 * false when a lookup fails. Lookups by id go from an element to its root window, from there to
 * the document's root, and then down the tree. Object pointers travel as decimal text in
 * attributes, written and parsed here. The functions that change an element's look end with a
 * redraw, except ToggleClosedAttribute, which only changes the attribute.
 */
#include "htmlui/elements/ElementHelpers.h"

#include <string>

#include "crt/Utf.h"
#include "hlengine/ElementApi.h"
#include "hlrender/Geometry.h"

namespace {

// Passed through the engine's visit as its parameter; the string owns a terminated copy, since the
// engine takes a plain pointer and a view need not end in a null.
struct IdSearch {
  std::u16string id;
  HELEMENT found = nullptr;
};

bool HasId(HELEMENT element, std::u16string_view id) {
  LPCWSTR value = nullptr;
  return HTMLayoutGetAttributeByName(element, "id", &value) == HLDOM_OK && value != nullptr &&
         std::u16string_view(value, crt::WideLength(value)) == id;
}

// Answering TRUE ends the visit, so the first match is the one kept.
BOOL TakeFirst(HELEMENT element, LPVOID param) {
  static_cast<IdSearch*>(param)->found = element;
  return TRUE;
}

htmlayout::dom::element FindById(HELEMENT root, std::u16string_view id) {
  if (root == nullptr) {
    return {};
  }
  // The visit covers descendants only, so the root is tested separately.
  return HasId(root, id) ? htmlayout::dom::element(root) : FindDescendantById(root, id);
}

void* AddressAttribute(HELEMENT element, const char* name) {
  LPCWSTR value = nullptr;
  if (element == nullptr || HTMLayoutGetAttributeByName(element, name, &value) != HLDOM_OK || value == nullptr) {
    return nullptr;
  }
  uintptr_t address = 0;
  // Reads digits up to the first other character: "4096" builds 4, 40, 409, 4096. Text that does
  // not start with a digit leaves 0, which becomes null.
  for (LPCWSTR digit = value; *digit >= u'0' && *digit <= u'9'; ++digit) {
    address = address * 10 + static_cast<uintptr_t>(*digit - u'0');
  }
  return reinterpret_cast<void*>(address);
}

void Redraw(HELEMENT element) { HTMLayoutUpdateElement(element, TRUE); }

}  // namespace

htmlayout::dom::element FindDescendantById(HELEMENT element, std::u16string_view id) {
  if (element == nullptr) {
    return {};
  }
  IdSearch search{std::u16string(id)};
  HTMLayoutVisitElements(element, nullptr, "id", search.id.c_str(), &TakeFirst, &search, 0);
  return search.found;
}

HWND GetElementRootHwndOf(HELEMENT element) {
  HWND window = nullptr;
  if (element != nullptr) {
    // TRUE asks for the window that hosts the whole document, not the nearest element with a
    // window of its own.
    HTMLayoutGetElementHwnd(element, &window, TRUE);
  }
  return window;
}

HWND GetElementRootHwnd(const htmlayout::dom::element& element) { return GetElementRootHwndOf(element); }

htmlayout::dom::element GetElementByIdInWindow(HWND window, std::u16string_view id) {
  HELEMENT root = nullptr;
  if (window == nullptr || HTMLayoutGetRootElement(window, &root) != HLDOM_OK) {
    return {};
  }
  return FindById(root, id);
}

htmlayout::dom::element GetElementByIdInSameWindowOf(HELEMENT element, std::u16string_view id) {
  // A null element gives a null window, which in turn gives an empty result, so callers need no
  // check beforehand.
  return GetElementByIdInWindow(GetElementRootHwndOf(element), id);
}

htmlayout::dom::element GetElementByIdInSameWindow(const htmlayout::dom::element& element, std::u16string_view id) {
  return GetElementByIdInSameWindowOf(element, id);
}

void* GetElementObject(HELEMENT element) { return AddressAttribute(element, "p"); }
void* GetElementIAccPtr(HELEMENT element) { return AddressAttribute(element, "IAccPtr"); }

void SetElementIAccPtr(HELEMENT element, const void* server) {
  const std::u16string address = crt::Utf8ToUtf16(std::to_string(reinterpret_cast<uintptr_t>(server)));
  // The attribute holds just the address in the form AddressAttribute parses; it does not keep the
  // object alive.
  HTMLayoutSetAttributeByName(element, "IAccPtr", server != nullptr ? address.c_str() : nullptr);
}

htmlayout::dom::element LabelledElementOf(const htmlayout::dom::element& control) {
  const std::string_view tag = control.get_element_type();
  return tag == "input" || tag == "button" ? control.parent() : control;
}

htmlayout::dom::element FindNeighbourLabel(const htmlayout::dom::element& control) {
  const htmlayout::dom::element start = LabelledElementOf(control);
  if (!start.is_valid()) {
    return {};
  }
  // For an input inside a div inside a cell, the start is the div, and the label is sought in the
  // cell before.
  if (const htmlayout::dom::element cell = start.parent();
      cell.is_valid() && cell.get_element_type() == std::string_view("td")) {
    const htmlayout::dom::element previous = cell.prev_sibling();
    if (!previous.is_valid()) {
      return {};
    }
    return previous.get_attribute("IDS") != nullptr ? previous : previous.find_first(u"[IDS]");
  }
  // An input placed directly in a cell also ends here: the cell is its start and the row is the
  // parent, so the previous cell is answered as it is, without looking for "IDS".
  return start.prev_sibling();
}

bool IsElementVisible(HELEMENT element) {
  BOOL visible = FALSE;
  // A failed call counts as not visible.
  return HTMLayoutIsElementVisible(element, &visible) == HLDOM_OK && visible;
}

bool IsElementEnabled(HELEMENT element) {
  BOOL enabled = FALSE;
  return HTMLayoutIsElementEnabled(element, &enabled) == HLDOM_OK && enabled;
}

void ShowElement(HELEMENT element) {
  HTMLayoutSetAttributeByName(element, "hidden", nullptr);
  Redraw(element);
}

void HideElement(HELEMENT element) {
  HTMLayoutSetAttributeByName(element, "hidden", u"");
  Redraw(element);
}

void DisableElement(HELEMENT element) {
  // State and attribute change together, here and in EnableElement, so that they agree. FALSE
  // holds back the engine's update until the one redraw at the end.
  HTMLayoutSetElementState(element, STATE_DISABLED, 0, FALSE);
  HTMLayoutSetAttributeByName(element, "disabled", u"");
  Redraw(element);
}

void EnableElement(HELEMENT element) {
  HTMLayoutSetElementState(element, 0, STATE_DISABLED, FALSE);
  HTMLayoutSetAttributeByName(element, "disabled", nullptr);
  Redraw(element);
}

void ToggleClosedAttribute(HELEMENT element) {
  LPCWSTR value = nullptr;
  HTMLayoutGetAttributeByName(element, "closed", &value);
  // Presence alone means closed: a null value removes the attribute, an empty one adds it.
  HTMLayoutSetAttributeByName(element, "closed", value != nullptr ? nullptr : u"");
}

bool IsInCollapsedElement(HELEMENT element) {
  HELEMENT current = nullptr;
  // The walk starts at the parent, so the element's own collapsed state does not count.
  if (element == nullptr || HTMLayoutGetParentElement(element, &current) != HLDOM_OK) {
    return false;
  }
  while (current != nullptr) {
    UINT state = 0;
    if (HTMLayoutGetElementState(current, &state) == HLDOM_OK && (state & STATE_COLLAPSED) != 0) {
      return true;
    }
    HELEMENT parent = nullptr;
    if (HTMLayoutGetParentElement(current, &parent) != HLDOM_OK) {
      return false;
    }
    current = parent;
  }
  return false;
}
