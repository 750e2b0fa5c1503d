// The firewall's utilities page in a settings frame: the address tools open on the address typed, from the
// buttons and from Enter in either field, and an empty field tells the user to type one.

#include "firewall/ui/addresses/ZmBehav_PageFwUtilities.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "PackedModules.h"
#include "app/base/conditions/UiConditions.h"
#include "app/base/testing/ContextApp.h"
#include "app/frame/ZmDlg_Settings.h"
#include "app/frame/testing/ContextFrameHost.h"
#include "hlengine/testing/TestInput.h"
#include "htmlui/commands/ParamMap.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/testing/EnginePrefix.h"
#include "win32/Recorders.h"
#include "win32/VirtualKeys.h"
#include "win32/testing/MessagePump.h"
#include "window/Screenshots.h"

namespace {

namespace fs = std::filesystem;

// Keeps the dialogs it would run.
class RecordingUtilities final : public ZmBehav_PageFwUtilities {
 public:
  using ZmBehav_PageFwUtilities::ZmBehav_PageFwUtilities;

  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override {
    page = element;
    return ZmBehav_PageFwUtilities::OnCommand(name, element, target);
  }

  HELEMENT page = nullptr;
  std::vector<std::pair<std::u16string, int>> geoIp;

 protected:
  // Notes what would be opened, so that no dialog runs inside the test.
  void RunGeoIp(const std::u16string& address, int mode) override { geoIp.emplace_back(address, mode); }
};

class PageFwUtilitiesTest : public ::testing::Test {
 protected:
  PageFwUtilitiesTest() {
    firewalltest::LoadPackedModules();
    auto page = std::make_unique<RecordingUtilities>(app_);
    // The plain pointer is taken before the ownership moves to the app; it is good for as long as
    // the app keeps the behaviour.
    page_ = page.get();
    app_.LinkGlobalBehavior(std::move(page));
    // The behaviour is linked before the frame is made, so it is there when the frame loads the
    // page that uses it.
    frame_ = std::make_unique<ZmDlg_Settings>(&host_, u"page_fw_utilities", nullptr, nullptr, nullptr);
    EXPECT_TRUE(frame_->CreatePageWithArgs(u"IDR_HTM_DIALOG_WITH_ANY_FRAME", ParamMap{}));
    frame_->ShowWindow(SW_SHOW);
    win32::testing::DispatchPending();
    // Without the page of the program's own message box the text shows in the recorded system box.
    htmlui::ResourceModules().common.Free();
    // Forgets what opening the frame may have recorded, so the tests count only their own message
    // boxes.
    win32::ClearRecorders();
  }
  ~PageFwUtilitiesTest() override {
    // The frame goes first, while its host, the app and the language texts still exist. The common
    // module was freed in the constructor.
    frame_.reset();
    htmlui::ResourceModules().language.Free();
    win32::testing::DiscardPending();
    win32::ClearRecorders();
  }

  // Searches below the frame's contents element, so the frame's own elements around it are not
  // found.
  htmlayout::dom::element Field(const char16_t* id) const {
    return frame_->GetElementW(u"contents").find_first((u"#" + std::u16string(id)).c_str());
  }
  void Type(const char16_t* id, std::u16string_view text) const {
    // Typed text goes to the window, which hands it to the focused element, so the field needs the
    // focus first.
    hlengine::testing::Focus(Field(id));
    hlengine::testing::TypeText(frame_->GetHwnd(), text);
  }

  htmlui::testing::EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
  apptest::ContextApp app_;
  apptest::ContextFrameHost host_{app_};
  RecordingUtilities* page_ = nullptr;
  std::unique_ptr<ZmDlg_Settings> frame_;
};

// Both fields are filled before anything is pressed, so each entry shows that the right field was
// read.
TEST_F(PageFwUtilitiesTest, EachFieldOpensTheAddressToolsInItsModeFromItsButtonAndFromEnter) {
  ASSERT_TRUE(Field(u"ip_address1").is_valid());
  Type(u"ip_address1", u"203.0.113.9");
  Type(u"ip_address2", u"example.com");
  hlengine::testing::Click(Field(u"show_details"));
  hlengine::testing::Click(Field(u"show_trace"));
  // Enter is tried in the second field first, the reverse of the clicks, so the modes 0, 1, 1, 0
  // can only come out if the focused field decides.
  hlengine::testing::Focus(Field(u"ip_address2"));
  hlengine::testing::KeyPress(frame_->GetHwnd(), VK_RETURN);
  hlengine::testing::Focus(Field(u"ip_address1"));
  hlengine::testing::KeyPress(frame_->GetHwnd(), VK_RETURN);
  EXPECT_EQ(page_->geoIp, (std::vector<std::pair<std::u16string, int>>{
                              {u"203.0.113.9", 0}, {u"example.com", 1}, {u"example.com", 1}, {u"203.0.113.9", 0}}));
  EXPECT_TRUE(win32::RecordedMessageBoxes().empty());
  const fs::path pictures = fs::path(ZM_TEST_PICTURES) / "firewall_utilities";
  fs::remove_all(pictures);
  EXPECT_FALSE(window::ScreenshotAll(pictures.string()).empty());
}

TEST_F(PageFwUtilitiesTest, AnEmptyFieldAsksForAnAddressAndOpensNothing) {
  // Two clicks and one Enter make the three boxes expected below.
  for (const char16_t* button : {u"show_details", u"show_trace"}) {
    hlengine::testing::Click(Field(button));
  }
  hlengine::testing::Focus(Field(u"ip_address2"));
  hlengine::testing::KeyPress(frame_->GetHwnd(), VK_RETURN);
  EXPECT_TRUE(page_->geoIp.empty());
  const std::vector<win32::MessageBoxCall> boxes = win32::RecordedMessageBoxes();
  // Stops the test when the count is wrong, since the loop would pass unnoticed over an empty
  // list.
  ASSERT_EQ(boxes.size(), 3u);
  for (const win32::MessageBoxCall& box : boxes) {
    // Compared with the loaded language module's string, so a change of wording does not break the
    // test.
    EXPECT_EQ(box.text, htmlui::LanguageString(306));
  }
}

}  // namespace
