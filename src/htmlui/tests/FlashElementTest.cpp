/*
 * Checks how widget elements of type CShockwaveFlash receive a player window, and which calls set
 * up and start their movies. A test control registered under the player's class id records those
 * calls, while tests that register none see how a missing player is handled. Showing a page
 * creates the players and runs the setup, GetElementObject then yields the window tied to an
 * element, and destroying the element ends that window.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HtmlWindowTestSupport.h"
#include "app/flash/CShockwaveFlash.h"
#include "com/ComInit.h"
#include "com/ScriptableTestControl.h"
#include "fs/Paths.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/windows/HostFlash.h"
#include "mfc/AfxOle.h"
#include "utilities/ModuleFolder.h"

namespace {

using htmlui::testing::HtmlWindowTest;
using htmlui::testing::TestHtmlWindow;

// This is the Windows view of the file that SetUp copies below drive_c in the prefix, so the two
// paths must change together.
constexpr const char16_t* kServerPath = u"C:\\Windows\\SysWOW64\\Macromed\\Flash\\Flash.ocx";

// Pages with players; OLE is started and controls can be hosted. The player's server file is of a usable
// version: a test control registered with it stands for an installed player.
class FlashElementTest : public HtmlWindowTest {
 protected:
  void SetUp() override {
    // OLE has to be running before control hosting is enabled and before a page creates a player.
    ASSERT_TRUE(AfxOleInit());
    AfxEnableControlContainer();
    const std::filesystem::path folder = prefix_.Root() / "drive_c/Windows/SysWOW64/Macromed/Flash";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(ZM_SERVER_VERSION8, folder / "Flash.ocx");
  }
  // Closes the COM session that SetUp opened. The windows and test controls are locals of the test
  // bodies, so they are already gone at this point.
  void TearDown() override { CoUninitialize(); }

  static std::string Text(const std::u16string& text) { return crt::Utf16ToUtf8(text); }
  static std::u16string TemporaryFolder() {
    char16_t path[261] = {};
    // The call returns the length without the terminating null, which is exactly the length the
    // string needs.
    return std::u16string(path, GetTempPathW(260, path));
  }
};

TEST_F(FlashElementTest, WithoutThePlayerTheElementShowsTheNotice) {
  app_->optionalHandlerText = u"Flash is <b>not</b> installed";
  TestHtmlWindow window;
  window.Show("<html><body><widget id=flash1 type=\"CShockwaveFlash\" name=\"m.swf\"></widget></body></html>",
              MainHwnd());
  const htmlayout::dom::element movie = window.GetElementW(u"flash1");
  EXPECT_EQ(GetElementObject(movie), nullptr);
  // The type attribute is removed when no player could be made.
  EXPECT_EQ(Attribute(movie, "type"), u"<absent>");
  // The notice is inserted as markup, so its b tags become an element and do not appear in the
  // text.
  EXPECT_EQ(movie.text(), u"Flash is not installed");
  // The element flash1 exists here but has no player object behind it, and hosting must cope with
  // that.
  HostFlash(window);
}

TEST_F(FlashElementTest, WithoutThePlayerOrANoticeTheElementStaysEmpty) {
  // No notice text is set in the application this time, so there is nothing to put in the player's
  // place.
  TestHtmlWindow window;
  window.Show("<html><body><widget id=flash1 type=\"CShockwaveFlash\"></widget></body></html>", MainHwnd());
  const htmlayout::dom::element movie = window.GetElementW(u"flash1");
  EXPECT_EQ(GetElementObject(movie), nullptr);
  EXPECT_EQ(Attribute(movie, "type"), u"<absent>");
  EXPECT_EQ(movie.text(), u"");
}

TEST_F(FlashElementTest, APageWithoutMoviesMakesNoCall) {
  com::ScriptableTestControl control(CShockwaveFlash::kClassId, kServerPath);
  TestHtmlWindow window;
  // The type alone is enough to create a player, but movies are chosen by ids such as flash1, so
  // this one must not be set up.
  window.Show("<html><body><widget id=other type=\"CShockwaveFlash\"></widget></body></html>", MainHwnd());
  ASSERT_NE(GetElementObject(window.GetElementW(u"other")), nullptr);
  // Creating the control may already have caused calls, so they are counted first and only later
  // ones would fail the test.
  const size_t atCreation = control.Invocations().size();
  HostFlash(window);
  EXPECT_EQ(control.Invocations().size(), atCreation);
}

TEST_F(FlashElementTest, TheLoadedPagesMoviesAreSetUpAndStartedInOrder) {
  com::ScriptableTestControl control(CShockwaveFlash::kClassId, kServerPath);
  TestHtmlWindow window;
  // The page lists flash2 before flash1 on purpose: creation follows the document, while setup
  // follows the numbers in the ids.
  window.Show(
      "<html><body>"
      "<widget id=flash2 type=\"CShockwaveFlash\" remote name=\"https://example.test/m.swf\" data=\"d.xml\" "
      "style=\"width: 60px; height: 30px\"></widget>"
      "<widget id=flash1 type=\"CShockwaveFlash\" name=\"intro.swf\" settings=\"s.xml\" temp_settings "
      "data=\"d.xml\" style=\"width: 80px; height: 40px\"></widget>"
      "</body></html>",
      MainHwnd());
  auto* first = static_cast<CWnd*>(GetElementObject(window.GetElementW(u"flash1")));
  ASSERT_NE(first, nullptr);
  const int firstId = first->GetDlgCtrlID();
  // The element flash2 was created first, so its control id is the lower of two consecutive ones.
  EXPECT_EQ(static_cast<CWnd*>(GetElementObject(window.GetElementW(u"flash2")))->GetDlgCtrlID(), firstId - 1);
  // Loading the page has hosted the movies.
  const std::string folder = Text(GetModuleFolderPath(u"flash\\"));
  const std::string temporary = Text(TemporaryFolder());
  // The calls for flash1 come first. Its movie and data file get the module's flash folder in
  // front, while temp_settings sends s.xml to the temporary folder. A remote movie uses its name
  // unchanged as both path and movie, and the data name is appended directly to it, so m.swf and
  // d.xml give m.swfd.xml. Without a settings attribute there is no settings_file call.
  const std::vector<std::string> expected{"0x8C put (\"#FFFFFF\")",
                                          "0x97 method (\"path\", \"" + folder + "\")",
                                          "0x66 put (\"" + folder + "intro.swf\")",
                                          "0x97 method (\"settings_file\", \"" + temporary + "s.xml\")",
                                          "0x97 method (\"data_file\", \"" + folder + "d.xml\")",
                                          "0x70 method ()",
                                          "0x8C put (\"#FFFFFF\")",
                                          "0x97 method (\"path\", \"https://example.test/m.swf\")",
                                          "0x66 put (\"https://example.test/m.swf\")",
                                          "0x97 method (\"data_file\", \"https://example.test/m.swfd.xml\")",
                                          "0x70 method ()"};
  // The exact comparison also shows that loading sets each movie up once, as this test never calls
  // HostFlash itself.
  EXPECT_EQ(control.Invocations(), expected);
  CRect placed;
  first->GetWindowRect(&placed);
  EXPECT_EQ(placed.Size(), CSize(80, 40)) << "the player sits on its element's content box";
}

TEST_F(FlashElementTest, APlayerGoesWithItsElement) {
  com::ScriptableTestControl control(CShockwaveFlash::kClassId, kServerPath);
  TestHtmlWindow window;
  window.Show("<html><body><widget id=flash1 type=\"CShockwaveFlash\"></widget></body></html>", MainHwnd());
  auto* player = static_cast<CWnd*>(GetElementObject(window.GetElementW(u"flash1")));
  ASSERT_NE(player, nullptr);
  // The handle is kept separately because the player must not be used once its element has been
  // destroyed.
  const HWND handle = player->GetSafeHwnd();
  EXPECT_TRUE(CShockwaveFlash::IsSubclassed(handle));
  htmlayout::dom::element(window.GetElementW(u"flash1")).destroy();
  EXPECT_FALSE(IsWindow(handle));
  // Windows can reuse handle values, so an entry left behind could make a later window pass for a
  // player.
  EXPECT_FALSE(CShockwaveFlash::IsSubclassed(handle));
}

}  // namespace
