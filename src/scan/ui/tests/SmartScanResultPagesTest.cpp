// The smart scan's result pages without behaviours of their own, the program's own from the common module: each
// opens by its res: address, with its navigation, and is pictured in the build folder.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/base/testing/ContextApp.h"
#include "machine/WindowsPath.h"
#include "pages/testing/PageTest.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"
#include "window/Screenshots.h"

namespace {

namespace fs = std::filesystem;

constexpr char16_t kCommonModule[] = u"C:\\Program Files\\ZEMRO Software\\Zemro\\CommonRes.dll";

class SmartScanResultPagesTest : public pagetest::PageTest<apptest::ContextApp>,
                                 public ::testing::WithParamInterface<const char*> {
 protected:
  SmartScanResultPagesTest() {
    fs::path module;
    EXPECT_EQ(machine::MapWindowsPath(kCommonModule, module), 0u);
    fs::create_directories(module.parent_path());
    fs::copy_file(ZM_COMMON_MODULE, module, fs::copy_options::overwrite_existing);
    EXPECT_EQ(htmlui::ResourceModules().common.Load(kCommonModule), 0u);
    UseEnglish(ZM_PACKED_PROGRAM_FOLDER);
  }
  ~SmartScanResultPagesTest() override { htmlui::ResourceModules().common.Free(); }
};

TEST_P(SmartScanResultPagesTest, ThePageOpensWithItsNavigationAndIsPictured) {
  const std::string page = GetParam();
  ASSERT_EQ(window_.AttachHtml(u"res:" + crt::Utf8ToUtf16(page), nullptr, true, owner_), 0u);
  EXPECT_EQ(Attribute("#back", "zm_command"), u"behavior:ZmBehav_SmartScan:back");
  EXPECT_EQ(Attribute("#skip", "zm_command"), u"behavior:ZmBehav_SmartScan:skip");
  // As the smart-scan page's result area shows it.
  MoveWindow(owner_, 0, 0, 640, 400, TRUE);
  MoveWindow(window_.GetHwnd(), 0, 0, 640, 400, TRUE);
  ShowWindow(owner_, SW_SHOW);
  const fs::path pictures = fs::path(ZM_TEST_PICTURES) / page;
  fs::remove_all(pictures);
  EXPECT_FALSE(window::ScreenshotAll(pictures.string()).empty());
}

INSTANTIATE_TEST_SUITE_P(Pages, SmartScanResultPagesTest,
                         ::testing::Values("smart_scan_result_malware", "smart_scan_result_home_device",
                                           "smart_scan_result_dust", "smart_scan_result_browsers"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
