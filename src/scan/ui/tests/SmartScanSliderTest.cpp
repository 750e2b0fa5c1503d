// The smart scan's slider window: the step titles its page asks for through the bridge, and the three scripts that
// move it, which reach the page only once the window has its browser.

#include "scan/ui/SmartScanSlider.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "browser/ZmChromeApp.h"
#include "browser/ZmChromeResourceLoader.h"
#include "browser/bridge/JsBridgeFunctions.h"
#include "browser/testing/ResourcePak.h"
#include "crt/Clock.h"
#include "htmlui/resources/UiResourceModules.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"
#include "pages/testing/PageTest.h"
#include "scan/smartscan/CurrentSmartScan.h"
#include "webview/CefApp.h"
#include "webview/FakeRuntime.h"
#include "win32/Win32.h"

namespace {

// Checks the slider in two ways: by calling its bridge function directly, which needs no window or
// browser, and by letting it run scripts in a fake browser runtime that records them. The fixture
// loads the English texts and creates a parent window for the slider. A browser appears only for a
// window opened after the runtime has been initialised, and only once the pending work has run, so
// the second test opens the slider twice.
constexpr const char16_t* kParentClass = u"SmartScanSliderTestParent";

// A stage that only has a title and is clean or not.
class TitledStage final : public SmartScanComponent {
 public:
  // Keeps the name as a pointer without copying it, so the text must outlive the stage; the tests
  // pass literals.
  TitledStage(const char16_t* name, UINT title, bool clean) : name_(name), title_(title), clean_(clean) {}
  ~TitledStage() = default;

  int32_t Init() override { return 0; }
  int32_t Start() override { return 0; }
  int32_t Stop() override { return 0; }
  int32_t Pause() override { return 0; }
  int32_t Resume() override { return 0; }
  int32_t GetStatus(SmartScanStatus&) override { return 0; }
  std::u16string GetResultPage() override { return {}; }
  UINT GetTitleId() override { return title_; }
  // Resolve state and cleanliness both come from the one flag, so a stage cannot report itself
  // clean in one and unresolved in the other.
  int32_t GetResolveState() override { return clean_ ? 1 : 0; }
  int32_t IsClean() override { return clean_ ? 1 : 0; }
  std::u16string GetResolveText() override { return {}; }
  std::u16string GetScanText() override { return {}; }
  const char16_t* GetName() override { return name_; }
  void Resolve(const char16_t*) override {}

 private:
  const char16_t* name_;
  UINT title_;
  bool clean_;
};

class SmartScanSliderTest : public ::testing::Test {
 protected:
  SmartScanSliderTest() {
    std::filesystem::path program;
    EXPECT_EQ(machine::MapWindowsPath(u"C:\\Program Files\\ZEMRO Software\\Zemro", program), 0u);
    pagetest::LoadEnglish(ZM_PACKED_PROGRAM_FOLDER, program);
    WNDCLASSEXW windowClass{};
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = kParentClass;
    // The class stays registered for the life of the process, so a later test's registration finds
    // it already there. The result is not checked, as creating the window only needs the class to
    // exist.
    RegisterClassExW(&windowClass);
    parent_ = CreateWindowExW(0, kParentClass, u"Page", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                              nullptr, nullptr);
  }
  ~SmartScanSliderTest() override {
    ReplaceCurrentSmartScan(nullptr);
    // Destroying the parent also destroys any slider still open as its child, and this comes
    // before the browser runtime is shut down.
    DestroyWindow(parent_);
    cef_shutdown();
    htmlui::ResourceModules().language.Free();
  }
  // The slider as the application makes it, as a child of the page's window.
  SmartScanSlider* Open() {
    CefWindowParams params;
    params.url = u"https://slider.example/";
    params.parent = parent_;
    auto window = std::make_unique<SmartScanSlider>(params);
    EXPECT_TRUE(
        window->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 1, 1}, CWnd::FromHandle(parent_), 10000));
    // Gives up ownership of the object. The caller ends the slider with DestroyWindow and does not
    // delete it.
    return window.release();
  }
  // The bridge function returns its answer through the list passed as its last argument; its
  // boolean result only says that the function was recognised and handled.
  static std::vector<std::u16string> Steps(SmartScanSlider& slider) {
    const CefRefPtr<CefListValue> results = CefListValue::Create();
    EXPECT_TRUE(slider.ExecuteFunction(u"GetSliderSteps", CefListValue::Create(), results));
    std::vector<std::u16string> steps;
    for (size_t index = 0; index < results->GetSize(); ++index) {
      steps.push_back(results->GetString(index).ToString16());
    }
    return steps;
  }
  static std::vector<std::string> Scripts() {
    std::vector<std::string> scripts;
    for (const webview::fake::ExecutedScript& script : webview::fake::ExecutedScripts()) {
      EXPECT_TRUE(script.mainFrame);
      EXPECT_EQ(script.scriptUrl, "");
      EXPECT_EQ(script.startLine, 0);
      scripts.push_back(script.code);
    }
    return scripts;
  }

  crt::ManualClock clock_;
  // Declared after clock_, which it refers to, so the scope ends before the clock is destroyed.
  crt::ScopedClock scopedClock_{clock_};
  machine::TemporaryPrefix prefix_;
  browser::testing::InstalledResourcePak pak_;
  ZmChromeApp app_{std::make_unique<kdw::ZmChromeResourceLoader>()};
  HWND parent_ = nullptr;
};

TEST_F(SmartScanSliderTest, TheStepsAreTheFirstTheStagesWithIssuesAndTheLast) {
  SmartScanSlider slider{CefWindowParams{}};
  EXPECT_EQ(Steps(slider), std::vector<std::u16string>{}) << "no run, no steps";
  auto run = std::make_unique<SmartScanSharedState>();
  run->AddComponent(29, std::make_shared<TitledStage>(u"ScanViruses", 61349, true));
  run->AddComponent(6, std::make_shared<TitledStage>(u"ScanForUpdates", 61350, false));
  run->AddComponent(29, std::make_shared<TitledStage>(u"ScanDust", 61352, false));
  ReplaceCurrentSmartScan(std::move(run));
  // The clean stage's title 61349 is left out. The two stages with issues keep the order in which
  // they were added, between the fixed first title 425 and the fixed last title 61354, which makes
  // four steps from three stages.
  EXPECT_EQ(Steps(slider), (std::vector<std::u16string>{htmlui::LanguageString(425), htmlui::LanguageString(61350),
                                                        htmlui::LanguageString(61352), htmlui::LanguageString(61354)}));
  std::vector<std::u16string> names;
  slider.GetFunctionNames(names);
  ASSERT_EQ(names.size(), JsBridgeFunctions.size() + 1) << "the common functions, then its own";
  EXPECT_EQ(names.back(), u"GetSliderSteps");
  EXPECT_FALSE(slider.ExecuteFunction(u"ReloadPage", CefListValue::Create(), CefListValue::Create()))
      << "the base reloads the page and answers false";
  // Names are matched by exact case, so the lower-case "g" finds no function.
  EXPECT_FALSE(slider.ExecuteFunction(u"getSliderSteps", CefListValue::Create(), CefListValue::Create()));
}

TEST_F(SmartScanSliderTest, TheMovesRunTheirScriptsInTheMainFrameOnceThereIsABrowser) {
  SmartScanSlider* slider = Open();
  EXPECT_EQ(SmartScanSlider::Current(), slider);
  slider->ResetSlider();
  // A move asked without a browser is dropped, not saved for later: the list at the end holds a
  // single resetSlider().
  EXPECT_TRUE(Scripts().empty()) << "no browser yet";
  app_.ExecuteProcess(nullptr);
  ASSERT_TRUE(app_.Initialize(u"Zemro/1.0"));
  // The first window was made before the runtime was initialised, so it is closed and a new one
  // opened to get a browser.
  slider->DestroyWindow();
  EXPECT_EQ(SmartScanSlider::Current(), nullptr);
  slider = Open();
  // Lets the browser come into being before the moves are asked; the second call below lets their
  // scripts arrive.
  webview::fake::RunUntilIdle();
  slider->ResetSlider();
  slider->NextSliderStep();
  slider->PrevSliderStep();
  webview::fake::RunUntilIdle();
  EXPECT_EQ(Scripts(), (std::vector<std::string>{"resetSlider();", "nextSliderStep();", "prevSliderStep();"}));
  slider->DestroyWindow();
}

}  // namespace
