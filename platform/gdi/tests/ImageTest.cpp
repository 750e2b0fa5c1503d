// Bitmaps, icons and cursors from a packed resource module and from files; image lists.

#include <filesystem>

#include <gtest/gtest.h>

#include "Canvas.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "gdi/Images.h"
#include "machine/TemporaryPrefix.h"
#include "modules/Modules.h"

namespace {

using gditest::Canvas;

// Checks loading and drawing of bitmaps, icons, cursors and image lists. The fixture copies a
// resource module and a bitmap file into a temporary prefix and loads the module as data, and the
// tests then load pictures from it by number or name. Most results are judged by drawing them on a
// Canvas and reading pixels back, since the pictures have known colours at known places. Handles
// that a test loads or creates are released by that test, while the module belongs to the fixture.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 160, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

class Images : public testing::Test {
 protected:
  Images() {
    const auto drive = prefix_.Root() / "drive_c";
    std::filesystem::create_directories(drive);
    std::filesystem::copy_file(ZM_GDI_TEST_IMAGES, drive / "Images.dll");
    std::filesystem::copy_file(std::filesystem::path(ZM_GDI_TEST_DATA) / "twocolours.bmp", drive / "twocolours.bmp");
    // The files must be in the prefix before this call, which opens the module by its Windows
    // path. As a data file it serves its resources without its code being run.
    module_ = LoadLibraryExW(u"C:\\Images.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }
  // This body runs before the members are destroyed, so the module is let go while the prefix that
  // holds its file still exists.
  ~Images() override { FreeLibrary(module_); }

  // The bitmap drawn on a white canvas of its size.
  static void DrawBitmap(HBITMAP bitmap, Canvas& canvas, int width, int height) {
    // BitBlt copies between device contexts, so the bitmap is selected into a memory one first.
    // The previous bitmap goes back before the context is deleted, which leaves the caller's
    // bitmap free to be deleted.
    HDC source = CreateCompatibleDC(canvas.Dc());
    HGDIOBJ previous = SelectObject(source, bitmap);
    BitBlt(canvas.Dc(), 0, 0, width, height, source, 0, 0, SRCCOPY);
    SelectObject(source, previous);
    DeleteDC(source);
  }

  machine::TemporaryPrefix prefix_;
  HMODULE module_ = nullptr;
};

TEST_F(Images, BitmapsComeAsBmpHeaderlessOrPng) {
  struct Case {
    WORD id;
    int width;
    int height;
    COLORREF topLeft;
    COLORREF bottomRight;
  };
  // The first bitmap has different colours in opposite corners, so a picture read upside down and
  // mirrored would fail.
  const Case cases[] = {{101, 4, 2, kRed, kBlue}, {102, 2, 2, kGreen, kGreen}, {103, 3, 3, kGreen, kGreen}};
  for (const Case& test : cases) {
    HBITMAP bitmap = LoadBitmapW(module_, MAKEINTRESOURCEW(test.id));
    ASSERT_NE(bitmap, nullptr) << test.id;
    BITMAP info;
    GetObjectW(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, test.width) << test.id;
    EXPECT_EQ(info.bmHeight, test.height) << test.id;
    Canvas canvas(test.width, test.height);
    DrawBitmap(bitmap, canvas, test.width, test.height);
    EXPECT_EQ(canvas.At(0, 0), test.topLeft) << test.id;
    EXPECT_EQ(canvas.At(test.width - 1, test.height - 1), test.bottomRight) << test.id;
    DeleteObject(bitmap);
  }
}

TEST_F(Images, ATruncatedBitmapFailsCleanly) {
  // Clears the last error so that ERROR_INVALID_DATA below can come only from the truncated
  // bitmap.
  SetLastError(0);
  EXPECT_EQ(LoadBitmapW(module_, MAKEINTRESOURCEW(104)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  EXPECT_EQ(LoadBitmapW(module_, MAKEINTRESOURCEW(999)), nullptr);
  EXPECT_NE(GetLastError(), ERROR_SUCCESS);
}

TEST_F(Images, BitmapsLoadFromFiles) {
  // With LR_LOADFROMFILE the name is a path, so no module is needed; sizes of 0 keep the bitmap's
  // own.
  HANDLE bitmap = LoadImageW(nullptr, u"C:\\twocolours.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
  ASSERT_NE(bitmap, nullptr);
  DeleteObject(bitmap);
  EXPECT_EQ(LoadImageW(nullptr, u"C:\\missing.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
}

TEST_F(Images, IconSizesArePickedAsAtHome) {
  struct Case {
    int width;
    UINT flags;
    int drawnSize;
    COLORREF color;
  };
  // The icon holds a red 16-pixel and a blue 32-pixel picture.
  const Case cases[] = {{16, 0, 16, kRed}, {32, 0, 32, kBlue}, {0, LR_DEFAULTSIZE, 32, kBlue},
                        {0, 0, 16, kRed},  {20, 0, 20, kRed},  {24, 0, 24, kBlue}};
  // A width of 0 means the system's icon size, 32, with LR_DEFAULTSIZE, and here the 16-pixel
  // picture's own size without it. Otherwise the nearest picture is scaled: 20 is 4 from 16 and 12
  // from 32, so red; 24 is 8 from both, and the tie goes to the larger, blue.
  for (const Case& test : cases) {
    HICON icon =
        static_cast<HICON>(LoadImageW(module_, MAKEINTRESOURCEW(201), IMAGE_ICON, test.width, test.width, test.flags));
    ASSERT_NE(icon, nullptr) << test.width;
    ICONINFO info;
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bitmap;
    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, test.drawnSize) << test.width;
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    Canvas canvas(40, 40);
    // Drawn at its own size, the icon covers pixels 0 to drawnSize - 1, so the pixel at drawnSize
    // must still be white. The canvas of 40 leaves room for that beside the largest icon, 32.
    DrawIconEx(canvas.Dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(canvas.At(test.drawnSize / 2, test.drawnSize / 2), test.color) << test.width;
    EXPECT_EQ(canvas.At(test.drawnSize, test.drawnSize), kWhite) << test.width;
    EXPECT_TRUE(DestroyIcon(icon));
  }
}

TEST_F(Images, TheIconMaskMakesPixelsTransparent) {
  HICON icon = static_cast<HICON>(LoadImageW(module_, MAKEINTRESOURCEW(201), IMAGE_ICON, 32, 32, 0));
  Canvas canvas(32, 32);
  DrawIconEx(canvas.Dc(), 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
  // The mask leaves the corner pixel out, so the canvas shows through there, while its neighbour
  // is drawn.
  EXPECT_EQ(canvas.At(0, 0), kWhite);
  EXPECT_EQ(canvas.At(1, 0), kBlue);
  DestroyIcon(icon);
}

TEST_F(Images, SharedIconsSurviveDestroyIconAndCopiesDoNot) {
  HICON shared = LoadIconW(module_, MAKEINTRESOURCEW(201));
  ASSERT_NE(shared, nullptr);
  // LoadIconW gives shared icons: a second load returns the same handle instead of a new icon.
  EXPECT_EQ(LoadIconW(module_, MAKEINTRESOURCEW(201)), shared);
  // Destroying a shared icon reports success but leaves it in place, so it can still be copied and
  // queried below.
  EXPECT_TRUE(DestroyIcon(shared));
  HICON copy = CopyIcon(shared);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, shared);
  EXPECT_TRUE(DestroyIcon(copy));
  // The copy is not shared, so the first call really destroyed it and the second finds nothing.
  EXPECT_FALSE(DestroyIcon(copy));
  ICONINFO info;
  EXPECT_TRUE(GetIconInfo(shared, &info)) << "the shared icon is still there";
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
}

TEST_F(Images, CursorsKeepTheirHotSpot) {
  HANDLE cursor = LoadImageW(module_, MAKEINTRESOURCEW(301), IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE);
  ASSERT_NE(cursor, nullptr);
  ICONINFO info;
  ASSERT_TRUE(GetIconInfo(static_cast<HICON>(cursor), &info));
  // A false fIcon marks a cursor; for an icon the hot spot would not come from the resource.
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.xHotspot, 5U);
  EXPECT_EQ(info.yHotspot, 7U);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  DestroyIcon(static_cast<HICON>(cursor));
}

TEST_F(Images, AStripWithAWhiteMaskDrawsOnlyItsOtherPixels) {
  // The strip is cut into images 4 pixels wide, and its white pixels become the mask.
  HIMAGELIST list = ImageList_LoadImageW(module_, u"IDB_STRIP", 4, 0, kWhite, IMAGE_BITMAP, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ImageList_GetImageCount(list), 3);
  Canvas canvas(4, 4, RGB(10, 10, 10));
  ImageList_Draw(list, 1, canvas.Dc(), 0, 0, ILD_TRANSPARENT);
  EXPECT_EQ(canvas.Row(1, kGreen), ".#..");
  EXPECT_EQ(canvas.Row(0, kGreen), "....");
  ImageList_Destroy(list);
}

TEST_F(Images, OverlaysAndBlendingDrawOverTheImage) {
  HIMAGELIST list = ImageList_LoadImageW(module_, u"IDB_STRIP", 4, 0, kWhite, IMAGE_BITMAP, 0);
  // Makes image 2 the overlay numbered 1. Overlay numbers start at 1, and the draw below asks for
  // this one through INDEXTOOVERLAYMASK.
  ASSERT_TRUE(ImageList_SetOverlayImage(list, 2, 1));
  Canvas canvas(4, 4);
  ImageList_Draw(list, 0, canvas.Dc(), 0, 0, ILD_TRANSPARENT | INDEXTOOVERLAYMASK(1));
  EXPECT_EQ(canvas.At(1, 1), kBlue) << "the overlay's pixel covers the image's";
  Canvas blended(4, 4);
  ImageList_Draw(list, 0, blended.Dc(), 0, 0, ILD_TRANSPARENT | ILD_BLEND50);
  // The image's pixel is pure red, so each channel is the mean of it and the highlight: a
  // highlight red of 51 would give (255 + 51) / 2 = 153. Masked pixels are not blended and stay
  // white.
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  EXPECT_EQ(blended.At(1, 1),
            RGB((255 + GetRValue(highlight)) / 2, GetGValue(highlight) / 2, GetBValue(highlight) / 2));
  EXPECT_EQ(blended.At(0, 0), kWhite);
  ImageList_Destroy(list);
}

TEST_F(Images, IconsJoinImageLists) {
  HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
  // Loaded at 32, the handle holds the blue picture. The list's images are 16 pixels, so blue at
  // the middle shows that the handle's own picture was scaled down and the red 16-pixel one was
  // not fetched.
  HICON icon = static_cast<HICON>(LoadImageW(module_, MAKEINTRESOURCEW(201), IMAGE_ICON, 32, 32, 0));
  EXPECT_EQ(ImageList_AddIcon(list, icon), 0);
  Canvas canvas(16, 16);
  ImageList_Draw(list, 0, canvas.Dc(), 0, 0, ILD_NORMAL);
  EXPECT_EQ(canvas.At(8, 8), kBlue);
  DestroyIcon(icon);
  ImageList_Destroy(list);
}

}  // namespace
