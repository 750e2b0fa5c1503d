/*
 * Loads markup into a document, sizes its view and finds elements by selector, for tests that need
 * a laid-out page.
 */
#pragma once

#include <stdexcept>
#include <string_view>

#include "hlengine/Document.h"
#include "hlengine/Element.h"
#include "hlengine/Query.h"
#include "hlengine/Selector.h"
#include "hlrender/Views.h"

namespace hlrender::testing {

// A document loaded from markup, with its view at a viewport size.
struct RenderTestPage {
  explicit RenderTestPage(std::string_view markup, SIZE viewport = SIZE{400, 300}) {
    document.LoadHtml(markup, u"");
    View().SetViewport(viewport);
  }
  // Runs before the document member is destroyed, so the view is dropped while its document still
  // exists.
  ~RenderTestPage() { ForgetView(document); }

  PageView& View() { return ViewOf(document); }
  hlengine::Element& Find(std::u16string_view selector) {
    hlengine::Element* found = hlengine::FirstMatch(*document.Root(), *hlengine::SelectorList::Compile(selector));
    // Throwing lets callers use the reference without a null check.
    if (!found) {
      throw std::runtime_error("no element matches the selector");
    }
    return *found;
  }

  hlengine::Document document;
};

}  // namespace hlrender::testing
