// The styles of the main window's pages as each page load asks for them when it attaches behaviours: every
// element's computed style resolved afresh, in document order, over the master sheet the program appends and
// the pages' own sheets (the status page in the main page's contents frame). Beside it, what making the
// cascade over those sheets costs, which a page load pays once.

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "hlengine/Document.h"
#include "hlengine/Element.h"
#include "hlengine/HtmlParser.h"
#include "hlengine/MasterStyles.h"
#include "hlengine/Query.h"
#include "hlengine/Selector.h"
#include "hlengine/StyleResolver.h"

namespace {

std::string ReadPageFile(const std::string& name) {
  std::ifstream file(std::string(ZM_HTML_FOLDER) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void CollectSubtree(hlengine::Element& element, std::vector<hlengine::Element*>& elements) {
  elements.push_back(&element);
  for (hlengine::Element* child : element.Children()) {
    CollectSubtree(*child, elements);
  }
}

class MainWindowPages {
 public:
  MainWindowPages() {
    hlengine::MasterStyles::Append(ReadPageFile("common.css"));
    document_.LoadHtml(ReadPageFile("main_frame.html"), u"res:main_frame");
    hlengine::Element* contents =
        hlengine::FirstMatch(*document_.Root(), *hlengine::SelectorList::Compile(u"#contents"));
    contents->Insert(*hlengine::HtmlParser::ParseDocument(ReadPageFile("page_status.html")), 0);
    document_.RefreshPageStyleSheets();
    CollectSubtree(*document_.Root(), elements_);
  }
  ~MainWindowPages() { hlengine::MasterStyles::Reset(); }

  hlengine::Document& Doc() { return document_; }
  const std::vector<hlengine::Element*>& Elements() const { return elements_; }

 private:
  hlengine::Document document_;
  std::vector<hlengine::Element*> elements_;
};

void BM_MainWindowPages_ComputedStyles(benchmark::State& state) {
  MainWindowPages pages;
  for (auto _ : state) {
    hlengine::AdvanceStyleEpoch(&pages.Doc());
    for (hlengine::Element* element : pages.Elements()) {
      benchmark::DoNotOptimize(&element->Computed());
    }
  }
  const double elements = static_cast<double>(pages.Elements().size());
  state.counters["elements"] = elements;
  state.counters["elements/s"] = benchmark::Counter(elements, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_MainWindowPages_ResolverBuilt(benchmark::State& state) {
  MainWindowPages pages;
  const auto sheets = pages.Doc().StyleSheets(*pages.Elements().back());
  for (auto _ : state) {
    hlengine::StyleResolver resolver(sheets);
    benchmark::DoNotOptimize(&resolver);
  }
}

}  // namespace

BENCHMARK(BM_MainWindowPages_ComputedStyles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MainWindowPages_ResolverBuilt)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
