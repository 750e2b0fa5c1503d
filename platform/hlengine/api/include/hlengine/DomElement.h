/*
 * Wraps the HTMLayout C calls in a copyable value type. Queries preset a local result, pass its
 * address to the engine and return whatever it then holds; result codes are dropped, except in
 * call_behavior_method. Handles given out without a reference go through the constructor, which
 * adds one, while newly created ones go through adopt, which balances the extra count. Text,
 * markup and selector results arrive through static callbacks whose untyped parameter points at a
 * local of the calling method, so the engine must finish calling back before its function returns.
 */
#pragma once

// The engine's C++ element wrapper: holds one reference to its element for as long as it lives.

#include <string>
#include <string_view>
#include <vector>

#include "crt/Utf.h"
#include "hlengine/ElementApi.h"
#include "hlengine/EventApi.h"
#include "hlengine/Value.h"
#include "hlengine/WindowApi.h"

namespace htmlayout::dom {

// Copies share one element and compare equal by handle; clone() is the way to get a separate
// element. Constness covers only the handle held, so a const wrapper can still send events to its
// element.
class element {
 public:
  element() = default;
  element(HELEMENT he) { set(he); }  // NOLINT(google-explicit-constructor): the SDK converts implicitly
  element(const element& other) { set(other.he_); }
  // Takes over the other wrapper's reference without touching the count. The source must be
  // nulled, or its destructor would release a reference it no longer has.
  element(element&& other) noexcept : he_(other.he_) { other.he_ = nullptr; }
  element& operator=(const element& other) {
    set(other.he_);
    return *this;
  }
  element& operator=(element&& other) noexcept {
    // Without this test a self-move would release the reference and null he_ before reading it
    // back, losing the element.
    if (this != &other) {
      set(nullptr);
      he_ = other.he_;
      other.he_ = nullptr;
    }
    return *this;
  }
  element& operator=(HELEMENT he) {
    set(he);
    return *this;
  }
  ~element() { set(nullptr); }

  // Hands out a borrowed handle and adds no reference. A handle kept from a temporary, such as the
  // result of parent(), is no longer backed by that wrapper once the statement ends.
  operator HELEMENT() const { return he_; }  // NOLINT(google-explicit-constructor)
  bool is_valid() const { return he_ != nullptr; }
  friend bool operator==(const element& left, const element& right) { return left.he_ == right.he_; }

  // Sorting order of two children for sort(): negative, zero or positive.
  struct comparator {
    virtual ~comparator() = default;
    virtual int compare(const element& first, const element& second) = 0;
    // Plain function the engine can call; param must be the comparator pointer that sort() passes.
    // Each handle is wrapped in a temporary element, so both are referenced for the length of one
    // comparison.
    static INT compare_handles(HELEMENT first, HELEMENT second, LPVOID param) {
      return static_cast<comparator*>(param)->compare(element(first), element(second));
    }
  };

  // Creation; the new element is outside any tree until inserted.
  static element create(const char* tag, const char16_t* text = nullptr) {
    HELEMENT he = nullptr;
    HTMLayoutCreateElement(tag, text, &he);
    return adopt(he);
  }
  element clone() const {
    HELEMENT he = nullptr;
    HTMLayoutCloneElement(he_, &he);
    return adopt(he);
  }
  static element root_element(HWND hwnd) {
    HELEMENT he = nullptr;
    HTMLayoutGetRootElement(hwnd, &he);
    return element(he);
  }
  static element element_by_uid(HWND hwnd, UINT uid) {
    HELEMENT he = nullptr;
    HTMLayoutGetElementByUID(hwnd, uid, &he);
    return element(he);
  }

  // Tree
  UINT get_element_uid() const {
    UINT uid = 0;
    HTMLayoutGetElementUID(he_, &uid);
    return uid;
  }
  HWND get_element_hwnd(bool rootWindow) const {
    HWND hwnd = nullptr;
    HTMLayoutGetElementHwnd(he_, &hwnd, rootWindow ? TRUE : FALSE);
    return hwnd;
  }
  UINT children_count() const {
    UINT count = 0;
    HTMLayoutGetChildrenCount(he_, &count);
    return count;
  }
  element child(UINT index) const {
    HELEMENT he = nullptr;
    HTMLayoutGetNthChild(he_, index, &he);
    return element(he);
  }
  element parent() const {
    HELEMENT he = nullptr;
    HTMLayoutGetParentElement(he_, &he);
    return element(he);
  }
  UINT index() const {
    UINT position = 0;
    HTMLayoutGetElementIndex(he_, &position);
    return position;
  }
  element next_sibling() const { return sibling(1); }
  element prev_sibling() const { return sibling(-1); }
  element root() const {
    element top = *this;
    // Climbs until a parent comes back empty, so an element without a parent is its own root.
    for (element up = parent(); up.is_valid(); up = up.parent()) {
      top = up;
    }
    return top;
  }
  const char* get_element_type() const {
    // Starts as an empty string rather than null, so callers get a readable string even if the
    // call writes nothing.
    LPCSTR type = "";
    HTMLayoutGetElementType(he_, &type);
    return type;
  }

  // Attributes
  UINT get_attribute_count() const {
    UINT count = 0;
    HTMLayoutGetAttributeCount(he_, &count);
    return count;
  }
  const char* get_attribute_name(UINT n) const {
    LPCSTR name = nullptr;
    HTMLayoutGetNthAttribute(he_, n, &name, nullptr);
    return name;
  }
  const char16_t* get_attribute(UINT n) const {
    LPCWSTR value = nullptr;
    HTMLayoutGetNthAttribute(he_, n, nullptr, &value);
    return value;
  }
  // Null when the attribute is absent.
  const char16_t* get_attribute(const char* name) const {
    LPCWSTR value = nullptr;
    HTMLayoutGetAttributeByName(he_, name, &value);
    return value;
  }
  void set_attribute(const char* name, const char16_t* value) { HTMLayoutSetAttributeByName(he_, name, value); }
  void remove_attribute(const char* name) { HTMLayoutSetAttributeByName(he_, name, nullptr); }
  void clear_attributes() { HTMLayoutClearAttributes(he_); }
  const char16_t* get_style_attribute(const char* name) const {
    LPCWSTR value = nullptr;
    HTMLayoutGetStyleAttribute(he_, name, &value);
    return value;
  }
  void set_style_attribute(const char* name, const char16_t* value) { HTMLayoutSetStyleAttribute(he_, name, value); }

  // States
  UINT get_state() const {
    UINT state = 0;
    HTMLayoutGetElementState(he_, &state);
    return state;
  }
  // True when at least one of the bits is set, not necessarily all: state 1 tested with bits 3
  // gives true. A mask of 0 always gives false.
  bool get_state(UINT bits) const { return (get_state() & bits) != 0; }
  void set_state(UINT bitsToSet, UINT bitsToClear = 0, bool update = true) {
    HTMLayoutSetElementState(he_, bitsToSet, bitsToClear, update ? TRUE : FALSE);
  }
  void update(bool remeasure = false) { HTMLayoutUpdateElement(he_, remeasure ? TRUE : FALSE); }

  // Text and markup
  std::u16string text() const {
    std::u16string result;
    HTMLayoutGetElementText(he_, &receive_text, &result);
    return result;
  }
  void set_text(const char16_t* text, size_t length = 0) {
    HTMLayoutSetElementText(he_, text, static_cast<UINT>(length));
  }
  std::string get_html(bool outer = true) const {
    std::string result;
    HTMLayoutGetElementHtmlCB(he_, outer ? TRUE : FALSE, &receive_bytes, &result);
    return result;
  }
  void set_html(const BYTE* html, size_t length, UINT where = SIH_REPLACE_CONTENT) {
    HTMLayoutSetElementHtml(he_, html, static_cast<DWORD>(length), where);
  }
  void set_html(std::string_view html, UINT where = SIH_REPLACE_CONTENT) {
    set_html(reinterpret_cast<const BYTE*>(html.data()), html.size(), where);
  }

  // Structure
  void insert(const element& child, UINT index) { HTMLayoutInsertElement(child, he_, index); }
  // The index is the largest signed 32-bit value, beyond any realistic child count; this relies on
  // the engine placing such an index at the end.
  void append(const element& child) { insert(child, 0x7FFFFFFF); }
  void detach() { HTMLayoutDetachElement(he_); }
  void destroy() {
    // The wrapper's own reference is still held during the deletion and dropped only afterwards,
    // leaving this wrapper empty. Other wrappers of the element keep their handles and references.
    HTMLayoutDeleteElement(he_);
    set(nullptr);
  }
  void swap(const element& other) { HTMLayoutSwapElements(he_, other); }
  void sort(comparator& order, int start = 0, int end = -1) {
    // A negative end stands for the current child count. With 5 children, sort(order, 1) covers
    // indexes 1 to 4, while an explicit end of 0 stays 0. The start has no such meaning and must
    // not be negative, since it is cast to unsigned.
    const UINT last = end < 0 ? children_count() : static_cast<UINT>(end);
    HTMLayoutSortElements(he_, static_cast<UINT>(start), last, &comparator::compare_handles, &order);
  }

  // Events, behaviour methods and control values
  bool send_event(UINT code, UINT_PTR reason = 0, HELEMENT source = nullptr) const {
    BOOL handled = FALSE;
    // Without an explicit source the element itself is reported as the source; post_event does the
    // same but has no handled flag to return.
    HTMLayoutSendEvent(he_, code, source ? source : he_, reason, &handled);
    return handled != FALSE;
  }
  void post_event(UINT code, UINT_PTR reason = 0, HELEMENT source = nullptr) const {
    HTMLayoutPostEvent(he_, code, source ? source : he_, reason);
  }
  bool call_behavior_method(METHOD_PARAMS* params) const {
    return HTMLayoutCallBehaviorMethod(he_, params) == HLDOM_OK;
  }
  UINT get_ctl_type() const {
    UINT type = CTL_NO;
    HTMLayoutControlGetType(he_, &type);
    return type;
  }
  json::value get_value() const {
    json::value result;
    HTMLayoutControlGetValue(he_, &result.raw());
    return result;
  }
  void set_value(const json::value& value) { HTMLayoutControlSetValue(he_, &value.raw()); }
  void attach_event_handler(LPELEMENT_EVENT_PROC proc, LPVOID tag, UINT subscription = HANDLE_ALL) {
    HTMLayoutAttachEventHandlerEx(he_, proc, tag, subscription);
  }
  // Pass the same proc and tag as when attaching; the subscription is not part of the call.
  void detach_event_handler(LPELEMENT_EVENT_PROC proc, LPVOID tag) { HTMLayoutDetachEventHandler(he_, proc, tag); }
  void set_timer(UINT milliseconds, UINT_PTR timerId = 0) { HTMLayoutSetTimerEx(he_, milliseconds, timerId); }
  void set_capture() { HTMLayoutSetCapture(he_); }
  void show_popup(HELEMENT anchor, UINT placement) { HTMLayoutShowPopup(he_, anchor, placement); }
  void show_popup_at(POINT position, bool animate = false) {
    HTMLayoutShowPopupAt(he_, position, animate ? TRUE : FALSE);
  }
  void hide_popup() { HTMLayoutHidePopup(he_); }
  void request_data(const char16_t* url, UINT dataType = HLRT_DATA_HTML, HELEMENT initiator = nullptr) {
    HTMLayoutRequestElementData(he_, url, dataType, initiator);
  }

  // Lookup; selectors take no formatting here, callers escape outside text themselves.
  element find_first(const char* selector) const { return first_of(crt::Utf8ToUtf16(selector)); }
  element find_first(const char16_t* selector) const { return first_of(selector); }
  std::vector<element> find_all(const char* selector) const { return all_of(crt::Utf8ToUtf16(selector)); }
  std::vector<element> find_all(const char16_t* selector) const { return all_of(selector); }
  // Depth 0 begins the search at this element, so the result can be the element itself and not
  // only an ancestor.
  element find_nearest_parent(const char16_t* selector) const { return closest(selector, 0); }
  // The converted string is a temporary that lives until the end of the full expression, which
  // keeps its pointer usable throughout closest().
  element find_nearest_parent(const char* selector) const { return closest(crt::Utf8ToUtf16(selector).c_str(), 0); }
  bool test(const char16_t* selector) const { return closest(selector, 1).is_valid(); }
  bool test(const char* selector) const { return closest(crt::Utf8ToUtf16(selector).c_str(), 1).is_valid(); }

 private:
  // For handles that already carry a reference for the caller. A new element arrives with count 1,
  // the wrapper raises it to 2 and the release brings it back to 1, now owned by the wrapper.
  // Releasing first could drop the count to 0 and destroy the element.
  static element adopt(HELEMENT he) {
    element result(he);
    if (he) {
      HTMLayout_UnuseElement(he);
    }
    return result;
  }
  // The new handle is referenced before the old one is released, so assigning the same element
  // again never lets its count touch 0. Null on either side is skipped, which makes set(nullptr) a
  // plain release.
  void set(HELEMENT he) {
    if (he) {
      HTMLayout_UseElement(he);
    }
    if (he_) {
      HTMLayout_UnuseElement(he_);
    }
    he_ = he;
  }
  element sibling(int step) const {
    element up = parent();
    if (!up.is_valid()) {
      return element();
    }
    // Computed as signed so that stepping back from index 0 gives -1 and returns an empty element,
    // instead of wrapping to a huge unsigned index.
    const long position = static_cast<long>(index()) + step;
    return position < 0 ? element() : up.child(static_cast<UINT>(position));
  }
  element first_of(const std::u16string& selector) const {
    // Holds a borrowed handle, or null when nothing matched, until the returned element adds its
    // own reference.
    HELEMENT found = nullptr;
    HTMLayoutSelectElementsW(he_, selector.c_str(), &take_first, &found);
    return element(found);
  }
  std::vector<element> all_of(const std::u16string& selector) const {
    std::vector<element> found;
    HTMLayoutSelectElementsW(he_, selector.c_str(), &take_all, &found);
    return found;
  }
  element closest(const char16_t* selector, UINT depth) const {
    HELEMENT found = nullptr;
    HTMLayoutSelectParentW(he_, selector, depth, &found);
    return element(found);
  }
  static BOOL take_first(HELEMENT he, LPVOID param) {
    *static_cast<HELEMENT*>(param) = he;
    // TRUE ends the enumeration, so the first match is kept; take_all returns FALSE to go on to
    // the next one.
    return TRUE;
  }
  static BOOL take_all(HELEMENT he, LPVOID param) {
    // Constructs an element in place from the handle, so each entry in the vector holds its own
    // reference.
    static_cast<std::vector<element>*>(param)->emplace_back(he);
    return FALSE;
  }
  static void receive_text(LPCWSTR text, UINT length, LPVOID param) {
    // Replaces the string rather than appending, so the whole text has to come in one call. The
    // explicit length means no terminator is needed.
    static_cast<std::u16string*>(param)->assign(text, length);
  }
  static void receive_bytes(const BYTE* bytes, UINT length, LPVOID param) {
    static_cast<std::string*>(param)->assign(reinterpret_cast<const char*>(bytes), length);
  }

  // Either null or a handle for which this wrapper owns exactly one reference.
  HELEMENT he_ = nullptr;
};

}  // namespace htmlayout::dom
