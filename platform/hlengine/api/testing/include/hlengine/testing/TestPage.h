/*
 * Loads markup into a document, ties it to a window handle that no real window stands behind, and
 * reads the result back through the public element API. The handle is the page's own address, so
 * it is unique among live pages and changes if the object is elsewhere; keep a page where it was
 * built.
 */
#pragma once

// For tests: a page shown in a made-up window, as an HTML window shows its document, with the lookups
// tests make of it.

#include <string>
#include <string_view>

#include "hlengine/Document.h"
#include "hlengine/DomElement.h"
#include "hlengine/ElementApi.h"

namespace hlengine::testing {

class TestPage {
 public:
  explicit TestPage(std::string_view markup, std::u16string_view url = u"res:page.htm") {
    document_.LoadHtml(markup, url);
    document_.SetWindow(Window());
  }
  HWND Window() const { return reinterpret_cast<HWND>(const_cast<TestPage*>(this)); }
  Document& Doc() { return document_; }
  HELEMENT Root() const {
    HELEMENT root = nullptr;
    HTMLayoutGetRootElement(Window(), &root);
    return root;
  }
  HELEMENT Find(std::u16string_view selector) const {
    // The view need not end in a zero, which the C-style selector parameter requires, hence the
    // temporary string.
    return htmlayout::dom::element(Root()).find_first(std::u16string(selector).c_str());
  }
  static std::string Html(HELEMENT he, bool outer = true) {
    LPBYTE bytes = nullptr;
    HTMLayoutGetElementHtml(he, &bytes, outer ? TRUE : FALSE);
    return bytes ? reinterpret_cast<const char*>(bytes) : "";
  }
  static std::u16string Attribute(HELEMENT element, const char* name) {
    LPCWSTR value = nullptr;
    HTMLayoutGetAttributeByName(element, name, &value);
    // The marker lets a test tell a missing attribute from one that is present but empty.
    return value != nullptr ? std::u16string(value) : u"<absent>";
  }
  static UINT State(HELEMENT element) {
    UINT state = 0;
    HTMLayoutGetElementState(element, &state);
    return state;
  }

 private:
  Document document_;
};

}  // namespace hlengine::testing
