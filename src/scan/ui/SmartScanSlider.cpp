/*
 * Publishes the newest slider in one process-wide atomic pointer and answers its page's request
 * for step titles from the current smart scan. Moving the slider goes the other way, as script run
 * in the window. The pointer does not own the slider: the constructor sets it and the destructor
 * clears it.
 */
#include "scan/ui/SmartScanSlider.h"

#include <atomic>
#include <memory>

#include "browser/client/CefWindow.h"
#include "htmlui/resources/UiResourceModules.h"
#include "scan/smartscan/CurrentSmartScan.h"

namespace {

// Announced in GetFunctionNames and matched in ExecuteFunction; the page must call it by exactly
// this name.
constexpr char16_t kStepsFunction[] = u"GetSliderSteps";
constexpr UINT kFirstStepString = 425;
constexpr UINT kLastStepString = 61354;

std::atomic<SmartScanSlider*>& CurrentSlider() {
  static std::atomic<SmartScanSlider*> slider = nullptr;
  return slider;
}

}  // namespace

SmartScanSlider::SmartScanSlider(const CefWindowParams& params) : ZmChromiumWnd(params) { CurrentSlider() = this; }

SmartScanSlider::~SmartScanSlider() {
  // A newer slider keeps its place.
  SmartScanSlider* self = this;
  // If slider B was created after A, A's destructor finds B here and changes nothing. The exchange
  // writes the value it found into its first argument on failure, hence the local copy of `this`.
  CurrentSlider().compare_exchange_strong(self, nullptr);
}

SmartScanSlider* SmartScanSlider::Current() { return CurrentSlider(); }

void SmartScanSlider::GetFunctionNames(std::vector<std::u16string>& names) {
  // The base class's functions stay available; this one is added after them.
  ZmChromiumWnd::GetFunctionNames(names);
  names.emplace_back(kStepsFunction);
}

bool SmartScanSlider::ExecuteFunction(const std::u16string& name, const CefRefPtr<CefListValue>& arguments,
                                      const CefRefPtr<CefListValue>& results) {
  if (name == kStepsFunction) {
    FillSliderSteps(results);
    // True even when there is no run and the list was left unfilled, since the function itself was
    // recognised.
    return true;
  }
  return ZmChromiumWnd::ExecuteFunction(name, arguments, results);
}

void SmartScanSlider::FillSliderSteps(const CefRefPtr<CefListValue>& results) {
  const std::shared_ptr<SmartScanSharedState> run = CurrentSmartScan().load();
  if (!run) {
    return;
  }
  size_t index = 0;
  results->SetString(index++, htmlui::LanguageString(kFirstStepString).c_str());
  // A stage has a step exactly when its result page is shown.
  for (const SmartScanSharedState::Stage& stage : run->CopyStages()) {
    // Clean stages take no index, so the numbering has no gaps: with three stages and the second
    // clean, the list is 0 first step, 1 first stage, 2 third stage, 3 last step.
    if (stage->IsClean() == 0) {
      results->SetString(index++, htmlui::LanguageString(stage->GetTitleId()).c_str());
    }
  }
  results->SetString(index, htmlui::LanguageString(kLastStepString).c_str());
}

void SmartScanSlider::ResetSlider() { RunScript(u"resetSlider();"); }

void SmartScanSlider::NextSliderStep() { RunScript(u"nextSliderStep();"); }

void SmartScanSlider::PrevSliderStep() { RunScript(u"prevSliderStep();"); }

void SmartScanSlider::RunScript(const char16_t* script) {
  // Without a window the call is dropped, not queued for later.
  if (CefWindow* window = Window()) {
    window->ExecuteJavaScript(script, u"");
  }
}
