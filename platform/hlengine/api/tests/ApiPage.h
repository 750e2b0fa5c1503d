/*
 * Wraps a loaded document for tests that call the C element API directly, using the object's own
 * address as its window handle. The constructor gives that handle to the document, and lookups
 * start from the root found through it, so the page must stay where it was built.
 */
#pragma once

#include <string>
#include <string_view>

#include "crt/Utf.h"
#include "hlengine/Document.h"
#include "hlengine/ElementApi.h"

namespace hlengine::testing {

// A document shown in a made-up window, as the window layer will show it.
class ApiPage {
 public:
  explicit ApiPage(std::string_view markup) {
    document_.LoadHtml(markup, u"res:page.htm");
    document_.SetWindow(Window());
  }
  HWND Window() const { return reinterpret_cast<HWND>(const_cast<ApiPage*>(this)); }
  Document& Doc() { return document_; }
  HELEMENT Root() const {
    HELEMENT root = nullptr;
    HTMLayoutGetRootElement(Window(), &root);
    return root;
  }
  HELEMENT Find(std::u16string_view selector) const {
    // Stays null when nothing matches, since the callback then never runs.
    HELEMENT found = nullptr;
    HTMLayoutSelectElementsW(Root(), std::u16string(selector).c_str(), &TakeFirst, &found);
    return found;
  }
  static std::string Html(HELEMENT he, bool outer = true) {
    LPBYTE bytes = nullptr;
    HTMLayoutGetElementHtml(he, &bytes, outer ? TRUE : FALSE);
    return bytes ? reinterpret_cast<const char*>(bytes) : "";
  }

 private:
  static BOOL TakeFirst(HELEMENT he, LPVOID param) {
    *static_cast<HELEMENT*>(param) = he;
    // TRUE ends the enumeration, so the first match is kept and not overwritten by later ones.
    return TRUE;
  }
  Document document_;
};

}  // namespace hlengine::testing
