#pragma once

// The web-content window of the smart scan's result pages that shows the slider of its steps: the first step,
// one step per stage that has something to resolve, and the last. Its page asks for the steps' titles through
// the script bridge; the smart-scan page moves it with three script functions. The process knows the one slider
// that exists now.

#include <string>
#include <vector>

#include "browser/ZmChromiumWnd.h"
#include "browser/interfaces/CefWindowParams.h"

class SmartScanSlider : public ZmChromiumWnd {
 public:
  explicit SmartScanSlider(const CefWindowParams& params);
  ~SmartScanSlider() override;

  // The slider that exists now; null when none does.
  static SmartScanSlider* Current();

  void GetFunctionNames(std::vector<std::u16string>& names) override;
  bool ExecuteFunction(const std::u16string& name, const CefRefPtr<CefListValue>& arguments,
                       const CefRefPtr<CefListValue>& results) override;

  // The titles of the steps, by index: string 425, the title of each stage that is not clean in run order, then
  // string 61354. Without a current run the list stays as it is.
  static void FillSliderSteps(const CefRefPtr<CefListValue>& results);
  void ResetSlider();
  void NextSliderStep();
  void PrevSliderStep();

 private:
  void RunScript(const char16_t* script);
};
