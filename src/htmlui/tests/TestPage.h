/*
 * Loads markup into a document and ties it to an invented window handle, so that tests can look up
 * elements and read their attributes and states through the HTMLayout functions.
 */
#pragma once

// A page shown in a made-up window, as an HTML window shows its document.

#include <string>
#include <string_view>

#include "crt/Utf.h"
#include "hlengine/Document.h"
#include "hlengine/ElementApi.h"

namespace htmlui::testing {

class TestPage {
 public:
  explicit TestPage(std::string_view markup, std::u16string_view url = u"res:page.htm") {
    document_.LoadHtml(markup, url);
    document_.SetWindow(Window());
  }
  // The object's own address serves as the handle, which keeps pages apart but requires the page
  // to stay where it was constructed.
  HWND Window() const { return reinterpret_cast<HWND>(const_cast<TestPage*>(this)); }
  HELEMENT Root() const {
    HELEMENT root = nullptr;
    HTMLayoutGetRootElement(Window(), &root);
    return root;
  }
  HELEMENT Find(std::u16string_view selector) const {
    // Stays null when nothing matches, as the callback is then not called.
    HELEMENT found = nullptr;
    HTMLayoutSelectElementsW(Root(), std::u16string(selector).c_str(), &TakeFirst, &found);
    return found;
  }
  static std::u16string Attribute(HELEMENT element, const char* name) {
    LPCWSTR value = nullptr;
    HTMLayoutGetAttributeByName(element, name, &value);
    // Keeps a missing attribute apart from an empty one.
    return value != nullptr ? std::u16string(value) : u"<absent>";
  }
  static UINT State(HELEMENT element) {
    UINT state = 0;
    HTMLayoutGetElementState(element, &state);
    return state;
  }

 private:
  static BOOL TakeFirst(HELEMENT he, LPVOID param) {
    *static_cast<HELEMENT*>(param) = he;
    // TRUE ends the enumeration, so later matches cannot overwrite the first.
    return TRUE;
  }
  hlengine::Document document_;
};

}  // namespace htmlui::testing
