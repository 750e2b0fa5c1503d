/*
 * Exercises the tray tooltip against the packed tooltip page and a simulated engine. The fixture
 * builds the surroundings in member order, with the tooltip last because it needs the application.
 * Each test calls ShowAt with a screen point and, where it checks the page or the window's place,
 * first lets the queued messages run. The checks read the window's rectangle and the attributes on
 * the page's body. Tests vary one condition at a time: the engine's state, the engine's presence,
 * the page module, the taskbar or a window still open.
 */
#include "notify/toasters/ZmSystemTrayTooltip.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "ToasterTestSupport.h"
#include "crt/Clock.h"
#include "htmlui/elements/FindFirstMatchingDeep.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/testing/EnginePrefix.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "shell/NotificationArea.h"
#include "shell/NotificationAreaPlaces.h"
#include "shell/Taskbar.h"
#include "win32/Display.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"
#include "win32/testing/MessagePump.h"

namespace {

constexpr char16_t kOverallState[] = u"zemrocfg://enginesim/State/OverallState";

// The toasters' recording application with the simulated engine's core.
class TooltipApp final : public toasters::testing::ToasterApp {
 public:
  // Reads the field on each call, so a test can take the engine away by clearing `core` after the
  // tooltip is built.
  IZemroCore* Core() const override { return core; }
  IZemroCore* core = nullptr;
};

// The program's packed tooltip page, a taskbar at the bottom of the screen and the simulated engine.
class ZmSystemTrayTooltipTest : public ::testing::Test {
 protected:
  // The members, tooltip included, are already built when this body runs. That order works because
  // the page module is needed by ShowAt, not by the tooltip's constructor. The copy must come
  // before Load, and copy_file throws if the target file already exists.
  ZmSystemTrayTooltipTest() {
    const std::filesystem::path packed(ZM_PACKED_PROGRAM_FOLDER);
    std::filesystem::copy_file(packed / "CommonRes.dll", prefix_.ProgramFolder() / "CommonRes.dll");
    htmlui::ResourceModules().common.Load(u"CommonRes.dll");
    app_.core = &engine_.Core();
  }
  // The tooltip goes first, while its page module is still loaded; left to member destruction it
  // would outlive the module. Messages still queued are dropped last so they don't reach the next
  // test.
  ~ZmSystemTrayTooltipTest() override {
    tooltip_.reset();
    htmlui::ResourceModules().common.Free();
    win32::testing::DiscardPending();
  }

  htmlayout::dom::element Body() const { return FindFirstMatchingDeep(tooltip_->GetRootElement(), u"body"); }
  // The marker keeps a missing attribute apart from an empty one. A page without a body gives the
  // same marker.
  std::u16string BodyAttribute(const char* name) const {
    const htmlayout::dom::element body = Body();
    const char16_t* value = body.is_valid() ? body.get_attribute(name) : nullptr;
    return value != nullptr ? std::u16string(value) : u"<absent>";
  }
  static RECT RectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
  }

  htmlui::testing::EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
  // Takes its folder from prefix_, so it must be declared after it.
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, prefix_.ProgramFolder()};
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  win32::ScopedDisplay display_{win32::Display{}};
  // Optional so that a test can remove the taskbar halfway; std::in_place builds it at once.
  std::optional<shell::ScopedTaskbar> taskbar_{std::in_place};
  TooltipApp app_;
  // Declared last, so it is built after app_, whose reference it receives.
  std::unique_ptr<ZmSystemTrayTooltip> tooltip_ = std::make_unique<ZmSystemTrayTooltip>(app_);
};

TEST_F(ZmSystemTrayTooltipTest, WithTheTaskbarAtTheBottomTheTooltipStandsCentredAboveTheAnchor) {
  ASSERT_TRUE(tooltip_->ShowAt({1000, 1050}));
  win32::testing::DispatchPending();
  const HWND window = tooltip_->GetSafeHwnd();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsWindowVisible(window));
  // Checks that all bits of kTrayTooltipExStyle are set; further style bits are allowed.
  EXPECT_EQ(GetWindowLongW(window, GWL_EXSTYLE) & kTrayTooltipExStyle, kTrayTooltipExStyle);
  const POINT anchor = tooltip_->Anchor();
  EXPECT_EQ(anchor.x, 1000) << "the stand-in taskbar has no buttons: the reported point";
  EXPECT_EQ(anchor.y, 1050);
  // The tooltip is 200 x 60 and centred on the anchor: 1000 - 100 = 900 and 1000 + 100 = 1100,
  // with 1040 - 980 = 60 for the height.
  const RECT rect = RectOf(window);
  EXPECT_EQ(rect.left, 900);
  EXPECT_EQ(rect.top, 980);
  EXPECT_EQ(rect.right, 1100);
  EXPECT_EQ(rect.bottom, 1040);
  EXPECT_EQ(BodyAttribute("position"), u"bottom");
}

TEST_F(ZmSystemTrayTooltipTest, TheBodyTakesTheColourOfTheEnginesStateAndAStateOfFiveNone) {
  struct Row {
    int32_t state;
    const char16_t* colour;
  };
  // The row without a colour comes after rows that set one, so it also shows that no colour
  // carries over from an earlier show.
  for (const Row row : {Row{0, u"green"}, Row{1, u"yellow"}, Row{2, u"red"}, Row{3, u"gray"}, Row{5, u"<absent>"}}) {
    // The simulated engine keeps its own state among its settings.
    ASSERT_EQ(engine_.Core().SetPropertyInt(kOverallState, row.state), 0u);
    ASSERT_TRUE(tooltip_->ShowAt({1000, 1050}));
    win32::testing::DispatchPending();
    EXPECT_EQ(BodyAttribute("state"), row.colour) << row.state;
  }
}

TEST_F(ZmSystemTrayTooltipTest, WithoutTheEngineTheTooltipShowsRed) {
  // Must come before ShowAt, which is where this test expects the missing engine to take effect.
  app_.core = nullptr;
  ASSERT_TRUE(tooltip_->ShowAt({1000, 1050}));
  win32::testing::DispatchPending();
  EXPECT_EQ(BodyAttribute("state"), u"red");
}

TEST_F(ZmSystemTrayTooltipTest, TheClosePostedByTheTrayEndsTheWindowAndTheNextShowMakesANewOne) {
  ASSERT_TRUE(tooltip_->ShowAt({1000, 1050}));
  const HWND first = tooltip_->GetSafeHwnd();
  // Posting only queues the close, so the window lives until DispatchPending. The old handle is
  // checked before the next show because Windows may reuse handle values.
  PostMessageW(first, WM_CLOSE, 0, 0);
  win32::testing::DispatchPending();
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(tooltip_->GetSafeHwnd(), nullptr);
  ASSERT_TRUE(tooltip_->ShowAt({500, 1050}));
  EXPECT_TRUE(IsWindow(tooltip_->GetSafeHwnd()));
}

TEST_F(ZmSystemTrayTooltipTest, ASecondShowReplacesTheWindowStillOpen) {
  ASSERT_TRUE(tooltip_->ShowAt({1000, 1050}));
  const HWND first = tooltip_->GetSafeHwnd();
  ASSERT_TRUE(tooltip_->ShowAt({800, 1050}));
  // No messages are dispatched between the two shows, so the first window has to be gone by the
  // time the second ShowAt returns.
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(tooltip_->Anchor().x, 800);
}

TEST_F(ZmSystemTrayTooltipTest, WithoutItsPageNoWindowStays) {
  // Undoes the fixture's Load, so ShowAt has to fail and also leave no window handle behind.
  htmlui::ResourceModules().common.Free();
  EXPECT_FALSE(tooltip_->ShowAt({1000, 1050}));
  EXPECT_EQ(tooltip_->GetSafeHwnd(), nullptr);
}

// A desktop's tray on Linux: no taskbar window to ask, but the shell knows where the icon stands. The tooltip
// (200 x 60) goes beside the icon away from the screen edge it sits at, and stays inside the work area.
TEST_F(ZmSystemTrayTooltipTest, WithoutATaskbarTheIconsPlaceAndTheWorkAreaPlaceTheTooltip) {
  taskbar_.reset();
  const HWND owner = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  NOTIFYICONDATAW data;
  data.hWnd = owner;
  data.uID = 376;
  // The owner window and the id 376 together name the icon; SetTrayIconPlace and NIM_DELETE below
  // must use the same pair.
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
  struct Row {
    const char* tray;
    RECT icon;
    RECT workArea;
    std::array<LONG, 4> tooltip;
    const char16_t* position;
  };
  // Expected places follow from the icon's centre. At the top right it is x = 1902, so centring
  // would give 1802 to 2002; the work area ends at 1920, which moves the tooltip to 1720. At the
  // bottom the centre is 112, so left is 12, and the lower edge stops at 1040. At the right edge
  // the centre is y = 512, so top is 482, and the tooltip ends at the icon's left side, 1900.
  const Row rows[] = {
      {"at the top right, under a panel the work area leaves out",
       {1890, 3, 1914, 27},
       {0, 30, 1920, 1080},
       {1720, 30, 1920, 90},
       u"top"},
      {"at the bottom, the tooltip above it moved up into the work area",
       {100, 1050, 124, 1074},
       {0, 0, 1920, 1040},
       {12, 980, 212, 1040},
       u"bottom"},
      {"at the right edge", {1900, 500, 1920, 524}, {0, 0, 1920, 1080}, {1700, 482, 1900, 542}, u"right"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tray);
    // Lasts for one row and replaces the fixture's display meanwhile; fields other than the work
    // area keep their defaults.
    win32::ScopedDisplay display{win32::Display{.workArea = row.workArea}};
    shell::SetTrayIconPlace(owner, 376, row.icon);
    // The pointer entering the icon stands on its top left corner.
    ASSERT_TRUE(tooltip_->ShowAt({row.icon.left, row.icon.top}));
    win32::testing::DispatchPending();
    const RECT rect = RectOf(tooltip_->GetSafeHwnd());
    EXPECT_EQ((std::array{rect.left, rect.top, rect.right, rect.bottom}), row.tooltip);
    EXPECT_EQ(BodyAttribute("position"), row.position);
  }
  // The icon is removed while its owner window still exists, since the window is part of its
  // identity.
  Shell_NotifyIconW(NIM_DELETE, &data);
  DestroyWindow(owner);
}

}  // namespace
