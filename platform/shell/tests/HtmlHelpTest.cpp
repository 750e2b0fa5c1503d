// The help viewer stand-in: a displayed topic lands in one hidden viewer window the caller shows, a closed viewer
// is made again, and every call is recorded whatever it asked.

#include "shell/HtmlHelp.h"

#include <cstdint>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

// The part before "::" is the help file and the part after it the page inside. The tests expect
// the whole string, unsplit, as the viewer's title.
constexpr const char16_t* kTopic = u"C:\\Program Files\\ZEMRO Software\\Zemro\\help_en.chm::/About_zemro.html";

// The zeroed buffer makes a failed read come back as an empty string; a title beyond 255
// characters would be cut.
std::u16string TitleOf(HWND window) {
  WCHAR title[256] = {};
  GetWindowTextW(window, title, 256);
  return title;
}

class HtmlHelp : public ::testing::Test {
 protected:
  // The recorded calls outlive a test, so they are cleared here. Otherwise the test that compares
  // the record's size with its three rows would also count calls of earlier tests.
  ~HtmlHelp() override { shell::ClearHtmlHelp(); }
};

TEST_F(HtmlHelp, ATopicGoesIntoOneHiddenViewerTheCallerShows) {
  const HWND viewer = HtmlHelpW(nullptr, kTopic, HH_DISPLAY_TOPIC, 0);
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(IsWindow(viewer));
  EXPECT_FALSE(IsWindowVisible(viewer));
  EXPECT_EQ(TitleOf(viewer), kTopic);
  ShowWindow(viewer, SW_SHOW);

  // The second topic changes the title of the same window and must not hide it again.
  const HWND again = HtmlHelpW(nullptr, u"other.chm::/Index.html", HH_DISPLAY_TOPIC, 0);
  EXPECT_EQ(again, viewer) << "one viewer per process";
  EXPECT_TRUE(IsWindowVisible(again)) << "a shown viewer stays shown";
  EXPECT_EQ(TitleOf(again), u"other.chm::/Index.html");
}

TEST_F(HtmlHelp, AClosedViewerIsMadeAgain) {
  const HWND first = HtmlHelpW(nullptr, kTopic, HH_DISPLAY_TOPIC, 0);
  ASSERT_NE(first, nullptr);
  // Destroying the window plays the part of the user closing it. The next call must notice that
  // the old handle is dead, and the new viewer starts hidden again.
  DestroyWindow(first);
  const HWND second = HtmlHelpW(nullptr, kTopic, HH_DISPLAY_TOPIC, 0);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(IsWindow(second));
  EXPECT_FALSE(IsWindowVisible(second));
}

TEST_F(HtmlHelp, EveryCallIsRecordedButOnlyATopicOfAFileOpensTheViewer) {
  struct Row {
    const char* what;
    LPCWSTR file;
    UINT command;
    bool viewer;
  };
  const Row rows[] = {
      {"topic", kTopic, HH_DISPLAY_TOPIC, true},
      {"no file", nullptr, HH_DISPLAY_TOPIC, false},
      {"another command", kTopic, 0x0012, false},
  };
  // No window stands behind this value; it is just compared with what the record holds.
  const HWND caller = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234));
  for (const Row& row : rows) {
    EXPECT_EQ(HtmlHelpW(caller, row.file, row.command, 7) != nullptr, row.viewer) << row.what;
  }
  const auto calls = shell::RecordedHtmlHelpCalls();
  ASSERT_EQ(calls.size(), std::size(rows));
  for (size_t index = 0; index < calls.size(); ++index) {
    EXPECT_EQ(calls[index].caller, caller);
    // A null file name is recorded as an empty string.
    EXPECT_EQ(calls[index].file, rows[index].file != nullptr ? rows[index].file : u"") << rows[index].what;
    EXPECT_EQ(calls[index].command, rows[index].command) << rows[index].what;
    EXPECT_EQ(calls[index].data, 7u);
  }
  shell::ClearHtmlHelp();
  EXPECT_TRUE(shell::RecordedHtmlHelpCalls().empty());
}

}  // namespace
