// Content replaced under behaviours: a page the way the program localises its pages, every text element's
// content set anew by markup (HTMLayoutSetElementHtml) while 60 elements at several depths keep behaviours;
// the new content a plain text, as most language strings are, or markup with an element.
// The reference is the same page and the same changes with no behaviour named, so the ratio is what keeping the
// behaviours in step with the changes costs.

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "hlengine/testing/EngineWindow.h"

namespace {

constexpr int kBlocks = 60;
constexpr int kTextsPerBlock = 4;
constexpr int kDepth = 8;

BOOL IgnoreEvents(LPVOID, HELEMENT, UINT, LPVOID) { return FALSE; }

LRESULT AttachIgnoring(NMHDR& header) {
  if (header.code == HLN_ATTACH_BEHAVIOR) {
    reinterpret_cast<NMHL_ATTACH_BEHAVIOR&>(header).elementProc = &IgnoreEvents;
  }
  return 0;
}

// Blocks nested kDepth deep, each block's innermost division with a behaviour when the page names one, and its
// texts inside it.
std::string LocalisedPage(bool withBehaviours) {
  std::string page =
      "<html><head><style>" + std::string(withBehaviours ? ".b { behavior: block }" : "") + "</style></head><body>";
  for (int block = 0; block < kBlocks; ++block) {
    for (int level = 0; level < kDepth; ++level) {
      page += level + 1 == kDepth ? "<div class='b'>" : "<div>";
    }
    for (int text = 0; text < kTextsPerBlock; ++text) {
      page += "<span class='t' IDS='" + std::to_string(block * kTextsPerBlock + text) + "'>x</span>";
    }
    for (int level = 0; level < kDepth; ++level) {
      page += "</div>";
    }
  }
  return page + "</body></html>";
}

void ReplaceEveryText(benchmark::State& state, bool withBehaviours, const std::string& html) {
  hlengine::testing::EngineWindow window;
  window.OnNotification(&AttachIgnoring);
  window.Load(LocalisedPage(withBehaviours));
  std::vector<HELEMENT> texts;
  HTMLayoutSelectElementsW(
      window.Root(), u"span.t",
      [](HELEMENT he, LPVOID found) {
        static_cast<std::vector<HELEMENT>*>(found)->push_back(he);
        return FALSE;
      },
      &texts);
  for (auto _ : state) {
    for (HELEMENT text : texts) {
      HTMLayoutSetElementHtml(text, reinterpret_cast<const BYTE*>(html.data()), static_cast<DWORD>(html.size()),
                              SIH_REPLACE_CONTENT);
    }
  }
  state.counters["texts"] = static_cast<double>(texts.size());
}

const std::string kText = "Localised text";
const std::string kMarkup = "Localised <b>text</b>";

void TextUnderBehaviours(benchmark::State& state) { ReplaceEveryText(state, true, kText); }
void TextWithoutBehaviours(benchmark::State& state) { ReplaceEveryText(state, false, kText); }
void MarkupUnderBehaviours(benchmark::State& state) { ReplaceEveryText(state, true, kMarkup); }
void MarkupWithoutBehaviours(benchmark::State& state) { ReplaceEveryText(state, false, kMarkup); }

BENCHMARK(TextUnderBehaviours)->Unit(benchmark::kMicrosecond);
BENCHMARK(TextWithoutBehaviours)->Unit(benchmark::kMicrosecond);
BENCHMARK(MarkupUnderBehaviours)->Unit(benchmark::kMicrosecond);
BENCHMARK(MarkupWithoutBehaviours)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
