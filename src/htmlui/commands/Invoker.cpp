#include "htmlui/commands/Invoker.h"

#include <algorithm>
#include <vector>

#include "htmlui/commands/ZmHtm_Command.h"
#include "win32/MessageQueue.h"

namespace {

constexpr std::u16string_view kLoadPageVerb = u"load_page";

// The texts between "{" and the next "}" (or the end of the text), each cut to its first characters that
// count; what lies outside the braces is no step.
std::vector<std::u16string_view> SplitSteps(std::u16string_view text) {
  std::vector<std::u16string_view> steps;
  for (size_t open = text.find(u'{'); open != std::u16string_view::npos; open = text.find(u'{', open)) {
    const size_t begin = open + 1;
    const size_t close = std::min(text.find(u'}', begin), text.size());
    steps.push_back(text.substr(begin, std::min(close - begin, Invoker::kMaxStepLength)));
    open = close;
  }
  return steps;
}

}  // namespace

CommandSequence::CommandSequence(HWND window, int32_t id) : window_(window), id_(id) {}

CommandSequence::~CommandSequence() = default;

void CommandSequence::AddStep(std::u16string_view text, HELEMENT sourceElement, ZmHtm_Base* htmlWindow,
                              Invoker* sequencer) {
  auto step = std::make_unique<ZmHtm_Command>(text, sourceElement, htmlWindow);
  step->SetSequenceStep(id_, sequencer);
  steps_.push_back(std::move(step));
}

bool CommandSequence::HasPendingPageLoad() const {
  return std::any_of(steps_.begin(), steps_.end(),
                     [](const std::unique_ptr<ZmHtm_Command>& step) { return step->GetVerbText() == kLoadPageVerb; });
}

Invoker::Invoker() = default;

Invoker::~Invoker() = default;

void Invoker::Post(LPCWSTR text, HWND window, HELEMENT sourceElement, ZmHtm_Base* htmlWindow) {
  if (text == nullptr) {
    return;
  }
  const int32_t id = nextId_++;
  auto sequence = std::make_unique<CommandSequence>(window_, id);
  for (const std::u16string_view stepText : SplitSteps(text)) {
    sequence->AddStep(stepText, sourceElement, htmlWindow, this);
    if (sequence->Steps().back()->GetVerbText() == kLoadPageVerb) {
      CancelPageLoads();
    }
  }
  sequences_[id] = std::move(sequence);
  PostStep(window_, window, id);
}

void Invoker::StartNext(int32_t id, HWND window) {
  const auto found = sequences_.find(id);
  if (found == sequences_.end()) {
    return;
  }
  CommandSequence& sequence = *found->second;
  // A step without a verb never runs and so never reports completion: nothing would ever end its sequence.
  if (sequence.IsCancelled() || sequence.Steps().empty() || sequence.Steps().front()->GetVerbText().empty()) {
    sequences_.erase(found);
    return;
  }
  // The step may report completion from inside, which can destroy it and its sequence.
  sequence.Steps().front()->Execute(window);
}

void Invoker::Finished(int32_t id, std::u16string_view verb, HWND nextWindow) {
  const auto found = sequences_.find(id);
  if (found == sequences_.end()) {
    return;
  }
  CommandSequence& sequence = *found->second;
  auto& steps = sequence.Steps();
  if (!steps.empty() && steps.front()->GetVerbText() == verb) {
    steps.pop_front();
    // A cancelled sequence runs no further step, so it goes with the step that just ended.
    if (sequence.IsCancelled()) {
      sequences_.erase(found);
      return;
    }
    if (!steps.empty()) {
      PostStep(sequence.Window(), nextWindow, id);
      return;
    }
  }
  if (steps.empty()) {
    sequences_.erase(found);
  }
}

void Invoker::CancelPageLoads() {
  for (auto& [id, sequence] : sequences_) {
    if (sequence->HasPendingPageLoad()) {
      sequence->Cancel();
    }
  }
}

void Invoker::PostStep(HWND target, HWND stepWindow, int32_t id) const {
  PostMessageW(target, WM_ZM_SEQUENCE_STEP, reinterpret_cast<WPARAM>(stepWindow), static_cast<LPARAM>(id));
}
