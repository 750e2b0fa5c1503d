#include <cstddef>
#include <cstdint>
#include <string_view>

#include "crt/Utf.h"
#include "hlengine/Document.h"
#include "hlengine/Element.h"
#include "hlengine/Query.h"
#include "hlengine/Selector.h"

namespace {

constexpr std::string_view kPage =
    "<html><body><div id=a class='x y'><p>one<p>two</div><table><tr><td>1<td>2<tr p=3><th>h</table>"
    "<ul><li zm_command=go>a<li>b</ul><widget type=select-dropdown><option>o</option></widget></body></html>";

}  // namespace

// Compiles the input as a selector list (uncached, so every input is parsed) and runs it over a page.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static hlengine::Document* document = [] {
    auto* page = new hlengine::Document;
    page->LoadHtml(kPage, u"fuzz:");
    return page;
  }();
  const auto selectors =
      hlengine::SelectorList::Parse(crt::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size)));
  hlengine::ForEachMatch(*document->Root(), *selectors, [](hlengine::Element&) { return false; });
  return 0;
}
