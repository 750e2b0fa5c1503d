// user32's icon extraction: icon files by index and size, and the icons of programs, which lie beside them.

#include "gdi/IconExtraction.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "Canvas.h"
#include "crt/Utf.h"
#include "gdi/Images.h"
#include "machine/TemporaryPrefix.h"
#include "modules/Modules.h"

namespace {

using gditest::Canvas;

// Checks that PrivateExtractIconsW finds icons by file, index and size. The fixture fills C:\Tools
// in a temporary prefix with icon files, programs and a damaged icon file, and the tests reach
// them through Windows paths. An extracted icon goes through Look, which reads back its width and
// middle colour; the two pictures of the icon file differ in colour, so the colour tells which one
// was taken.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

class IconExtraction : public testing::Test {
 protected:
  IconExtraction() {
    const auto tools = prefix_.Root() / "drive_c" / "Tools";
    std::filesystem::create_directories(tools);
    const auto icon = std::filesystem::path(ZM_GDI_TEST_DATA) / "app.ico";
    std::filesystem::copy_file(icon, tools / "app.ico");
    std::filesystem::copy_file(icon, tools / "viewer.ico");
    // The program is plain text without resources, so an icon found for it can come only from
    // viewer.ico beside it.
    std::ofstream(tools / "viewer.exe") << "a program of this platform";
    std::ofstream(tools / "editor.exe") << "a program without an icon beside it";
    std::ofstream(tools / "broken.ico") << "no icon directory";
  }

  // The extracted icon's width and the colour at its middle.
  static std::pair<int, COLORREF> Look(HICON icon) {
    ICONINFO info;
    EXPECT_TRUE(GetIconInfo(icon, &info));
    BITMAP bitmap;
    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    // GetIconInfo gives the caller bitmaps of its own to delete; the width is already kept in
    // bitmap.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    Canvas canvas(64, 64);
    // Zero sizes without DI_DEFAULTSIZE draw the icon at its own size. The largest one asked for,
    // 48, fits the canvas of 64.
    DrawIconEx(canvas.Dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    return {bitmap.bmWidth, canvas.At(bitmap.bmWidth / 2, bitmap.bmWidth / 2)};
  }

  machine::TemporaryPrefix prefix_;
};

TEST_F(IconExtraction, IconFilesAndProgramsGiveTheirIconAtTheSizeAskedFor) {
  struct Case {
    const char16_t* file;
    int index;
    int size;
    UINT made;
    COLORREF color;
  };
  // The icon file holds a red 16-pixel and a blue 32-pixel picture; the nearest one is scaled to the size.
  const Case cases[] = {
      {u"C:\\Tools\\app.ico", 0, 16, 1, kRed},  {u"C:\\Tools\\app.ico", 0, 48, 1, kBlue},
      {u"C:\\Tools\\APP.ICO", 0, 32, 1, kBlue}, {u"C:\\Tools\\viewer.exe", 0, 48, 1, kBlue},
      {u"C:\\Tools\\app.ico", 1, 48, 0, 0},     {u"C:\\Tools\\app.ico", -3, 48, 0, 0},
      {u"C:\\Tools\\editor.exe", 0, 48, 0, 0},  {u"C:\\Tools\\missing.ico", 0, 48, 0, 0},
      {u"C:\\Tools\\broken.ico", 0, 48, 0, 0},
  };
  // The two pictures are sizes of one icon, so index 1 finds nothing. Size 48 is nearer to 32 than
  // to 16 and so comes out blue.
  for (const Case& test : cases) {
    HICON icon = nullptr;
    // Starts at a value that is not expected, so the 0 checked below must have been written by the
    // call.
    UINT id = 7;
    EXPECT_EQ(PrivateExtractIconsW(test.file, test.index, test.size, test.size, &icon, &id, 1, 0), test.made)
        << crt::Utf16ToUtf8(test.file) << " " << test.index;
    if (test.made == 0) {
      EXPECT_EQ(icon, nullptr);
      continue;
    }
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(id, 0U);
    EXPECT_EQ(Look(icon), std::make_pair(test.size, test.color)) << crt::Utf16ToUtf8(test.file) << " " << test.size;
    EXPECT_TRUE(DestroyIcon(icon));
  }
}

TEST_F(IconExtraction, WithoutRoomForIconsTheAnswerIsHowManyTheFileHas) {
  // The count is of icons, not of pictures: two sizes of one icon give 1.
  EXPECT_EQ(PrivateExtractIconsW(u"C:\\Tools\\app.ico", 0, 32, 32, nullptr, nullptr, 0, 0), 1U);
  EXPECT_EQ(PrivateExtractIconsW(u"C:\\Tools\\editor.exe", 0, 32, 32, nullptr, nullptr, 0, 0), 0U);
  EXPECT_EQ(PrivateExtractIconsW(nullptr, 0, 32, 32, nullptr, nullptr, 0, 0), 0U);
}

TEST_F(IconExtraction, User32ExportsItByName) {
  using Function = UINT (*)(LPCWSTR, int, int, int, HICON*, UINT*, UINT, UINT);
  const auto found =
      reinterpret_cast<Function>(GetProcAddress(GetModuleHandleW(u"user32.dll"), "PrivateExtractIconsW"));
  EXPECT_EQ(found, &PrivateExtractIconsW);
}

}  // namespace
