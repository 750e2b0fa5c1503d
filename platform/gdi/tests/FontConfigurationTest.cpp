#include "gdi/FontConfiguration.h"

#include <filesystem>
#include <string_view>

#include <sys/wait.h>
#include <unistd.h>

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include "Canvas.h"
#include "gdi/Text.h"
#include "machine/TemporaryPrefix.h"

namespace {

// What a fresh process saw, as its exit status.
enum Outcome { kAllThere = 0, kFontNotAdded = 10, kNotInConfiguration = 11, kNoText = 12 };

// A process that starts reading the configuration and at once adds a private font and measures text, as the
// program's start does: the font must be in the configuration the text is measured with, not in one the read
// replaced.
int StartAddAndMeasure() {
  gdi::StartReadingFontConfiguration();
  if (AddFontResourceExW(u"C:\\Data\\Sans.ttf", FR_PRIVATE, nullptr) != 1) {
    return kFontNotAdded;
  }
  FcFontSet* added = FcConfigGetFonts(nullptr, FcSetApplication);
  if (added == nullptr || added->nfont == 0) {
    return kNotInConfiguration;
  }
  LOGFONTW wanted{};
  wanted.lfHeight = -12;
  std::u16string_view(u"DejaVu Sans").copy(wanted.lfFaceName, LF_FACESIZE - 1);
  const HFONT font = CreateFontIndirectW(&wanted);
  gditest::Canvas canvas(100, 20);
  const HGDIOBJ previous = SelectObject(canvas.Dc(), font);
  SIZE size{};
  const bool measured = GetTextExtentPoint32W(canvas.Dc(), u"Protected", 9, &size) && size.cx > 0;
  SelectObject(canvas.Dc(), previous);
  DeleteObject(font);
  return measured ? kAllThere : kNoText;
}

TEST(FontConfiguration, APrivateFontAddedWhileTheConfigurationIsReadIsInIt) {
  machine::TemporaryPrefix prefix;
  const auto data = prefix.Root() / "drive_c" / "Data";
  std::filesystem::create_directories(data);
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", data / "Sans.ttf");
  // In a process of its own, so that the font it adds stays out of the other tests. Run alone, as ctest runs each
  // test, the read starts in it before any font was used.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    _exit(StartAddAndMeasure());
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kAllThere);
}

TEST(FontConfiguration, AwaitingWithoutAStartReturnsAndALaterStartDoesNothing) {
  gdi::AwaitFontConfiguration();
  gdi::StartReadingFontConfiguration();
  gdi::AwaitFontConfiguration();
  EXPECT_NE(FcConfigGetCurrent(), nullptr);
}

}  // namespace
