/*
 * Checks how a series of window pictures is written to a folder: which pictures become files, how
 * they are numbered and how their names are formed. The picture bytes are short plain strings,
 * since the series is only asked to compare and store them. One series lives through a whole test,
 * so each Write is judged against what the earlier calls left behind.
 */
#include "PictureSeries.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "machine/TemporaryPrefix.h"

namespace uidriver {
namespace {

// Two windows stand for any: their handles are only told apart, never used.
const HWND kDialog = reinterpret_cast<HWND>(0x10);
const HWND kToaster = reinterpret_cast<HWND>(0x20);

class PictureSeriesTest : public ::testing::Test {
 protected:
  std::vector<std::string> Names(const std::vector<std::string>& paths) const {
    std::vector<std::string> names;
    for (const std::string& path : paths) {
      names.push_back(std::filesystem::path(path).filename().string());
    }
    return names;
  }
  // Reads in binary mode so that the bytes compare exactly. A file that cannot be opened gives an
  // empty string, which then fails the comparison.
  static std::string Content(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  machine::TemporaryPrefix prefix_;
  // Members are initialised in the order of declaration: the folder needs prefix_, and series_
  // needs the folder. Keep the three in this order.
  std::string folder_ = (prefix_.Root() / "out").string();
  PictureSeries series_{folder_};
};

TEST_F(PictureSeriesTest, APictureIsWrittenOnlyWhenItDiffersFromItsWindowsLastOne) {
  const std::vector<std::string> first =
      series_.Write({{kDialog, u"ZmDialog", u"Settings", "dialog 1"},
                     {kToaster, u"kdw_zm_popup_wndclass", u"IDR_HTM_TASKBAR_POPUP", "toaster 1"}});
  EXPECT_EQ(Names(first), (std::vector<std::string>{"0001-ZmDialog-Settings.png",
                                                    "0002-kdw_zm_popup_wndclass-IDR_HTM_TASKBAR_POPUP.png"}));
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(Content(first[0]), "dialog 1");

  EXPECT_TRUE(series_
                  .Write({{kDialog, u"ZmDialog", u"Settings", "dialog 1"},
                          {kToaster, u"kdw_zm_popup_wndclass", u"IDR_HTM_TASKBAR_POPUP", "toaster 1"}})
                  .empty())
      << "nothing changed";

  // Only the toaster differs, so only its path is returned. It gets number 0003, which shows that
  // the unchanged call before it used up no numbers.
  const std::vector<std::string> changed =
      series_.Write({{kDialog, u"ZmDialog", u"Settings", "dialog 1"},
                     {kToaster, u"kdw_zm_popup_wndclass", u"IDR_HTM_TASKBAR_POPUP", "toaster 2"}});
  EXPECT_EQ(Names(changed), std::vector<std::string>{"0003-kdw_zm_popup_wndclass-IDR_HTM_TASKBAR_POPUP.png"});

  // These bytes equal the toaster's first picture, 0002, but its latest is 0003 with "toaster 2",
  // so a new file is due.
  EXPECT_EQ(Names(series_.Write({{kToaster, u"kdw_zm_popup_wndclass", u"IDR_HTM_TASKBAR_POPUP", "toaster 1"}})),
            std::vector<std::string>{"0004-kdw_zm_popup_wndclass-IDR_HTM_TASKBAR_POPUP.png"})
      << "only the window's last picture counts, not an earlier one";
}

TEST_F(PictureSeriesTest, ANameKeepsLettersDigitsDashesAndUnderscoresOnly) {
  // Each character outside the kept set becomes one underscore and runs are not merged: the colon
  // and space after "removed" give two, the colon and backslash after "C" two more, and the dot
  // before "exe" one.
  EXPECT_EQ(Names(series_.Write({{kDialog, u"Zm Dialog", u"Threat removed: C:\\a.exe", "picture"}})),
            std::vector<std::string>{"0001-Zm_Dialog-Threat_removed__C__a_exe.png"});
}

}  // namespace
}  // namespace uidriver
