#include <cstddef>
#include <cstdint>
#include <string_view>

#include "hlengine/Document.h"
#include "hlengine/Element.h"
#include "hlengine/HtmlParser.h"
#include "hlengine/HtmlWriter.h"

// Parses the input as a page, writes it back and parses that again: neither may crash, and markup the
// writer produced must read back to the same markup.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view markup(reinterpret_cast<const char*>(data), size);
  hlengine::Document document;
  document.LoadHtml(markup, u"fuzz:");
  const std::string written = hlengine::HtmlWriter::Outer(*document.Root());
  hlengine::Document again;
  again.LoadHtml(written, u"fuzz:");
  if (hlengine::HtmlWriter::Outer(*again.Root()) != written) {
    __builtin_trap();
  }
  (void)document.Root()->Computed();
  return 0;
}
