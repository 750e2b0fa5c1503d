// The framework's device contexts and drawing objects over the drawing layer.

#include <cairo.h>
#include <gtest/gtest.h>

#include "gdi/WindowPictures.h"
#include "mfc/Mfc.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);

// A memory context with a bitmap of its own selected, white.
class MemoryCanvas {
 public:
  // The bitmap is made to match the screen and not the new memory context, which starts with a
  // monochrome bitmap and would yield another one. It must be selected before the fill, since the
  // fill paints whatever bitmap the context holds.
  MemoryCanvas(int width, int height) {
    CClientDC screen(nullptr);
    dc.CreateCompatibleDC(&screen);
    bitmap.CreateCompatibleBitmap(&screen, width, height);
    previous = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
  }
  // This runs before the members are destroyed, so the bitmap is no longer selected when its own
  // destructor deletes it.
  ~MemoryCanvas() { dc.SelectObject(previous); }

  CDC dc;
  CBitmap bitmap;
  // A test may deselect the bitmap for a while, but must store the result of selecting it again
  // here, because the destructor puts this object back.
  CBitmap* previous = nullptr;
};

// The size is in tenths of a point: 90 is 9 points, which gives 9 * 96 / 72 = 12 pixels at 96 dpi
// and 9 * 144 / 72 = 18 at 144. The minus sign marks a character height instead of a cell height.
TEST(CFontTest, PointFontsFollowTheScreenResolution) {
  struct Case {
    UINT dpi;
    LONG height;
  };
  for (const Case& test : {Case{96, -12}, Case{144, -18}}) {
    win32::Display display;
    display.dpi = test.dpi;
    win32::ScopedDisplay scoped(display);
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(90, u"Segoe UI"));
    LOGFONTW logFont;
    font.GetLogFont(&logFont);
    EXPECT_EQ(logFont.lfHeight, test.height) << test.dpi;
  }
}

TEST(CDCTest, SelectObjectAnswersTheWrapperOfThePreviousObject) {
  MemoryCanvas canvas(4, 4);
  CPen red(PS_SOLID, 1, kRed);
  CPen* original = canvas.dc.SelectObject(&red);
  ASSERT_NE(original, nullptr);
  EXPECT_EQ(original->m_hObject, GetStockObject(BLACK_PEN));
  // Selecting the original pen answers the red one and also frees it from the context, which
  // matters because red is destroyed before the canvas.
  EXPECT_EQ(canvas.dc.SelectObject(original)->m_hObject, red.m_hObject);
}

// The first colour takes the top and left edges, the second the right column x = 3 and the bottom
// row y = 2. The corners (3, 0) and (0, 2) belong to the second colour, and the inside at (1, 1)
// stays white.
TEST(CDCTest, Draw3dRectFramesWithTwoColours) {
  MemoryCanvas canvas(4, 3);
  canvas.dc.Draw3dRect(0, 0, 4, 3, kRed, RGB(0, 0, 255));
  EXPECT_EQ(canvas.dc.GetPixel(0, 0), kRed);
  EXPECT_EQ(canvas.dc.GetPixel(2, 0), kRed);
  EXPECT_EQ(canvas.dc.GetPixel(3, 0), RGB(0, 0, 255));
  EXPECT_EQ(canvas.dc.GetPixel(0, 2), RGB(0, 0, 255));
  EXPECT_EQ(canvas.dc.GetPixel(1, 1), RGB(255, 255, 255));
}

// An off-screen context of its own, as a subclass makes one: its text goes to its own memory context.
class OwnMemoryDc : public CDC {
 public:
  // Two CDC objects hold the same handle from here on, and the target remains its owner.
  explicit OwnMemoryDc(CDC* target) : canvas(10, 10) { Attach(target->m_hDC); }
  // Without Detach the base destructor would delete the context that still belongs to the target.
  ~OwnMemoryDc() override { Detach(); }
  BOOL TextOut(int x, int y, LPCTSTR text, int count) override { return canvas.dc.TextOut(x, y, text, count); }
  MemoryCanvas canvas;
};

TEST(CDCTest, TextOperationsAreVirtual) {
  MemoryCanvas target(10, 10);
  OwnMemoryDc own(&target.dc);
  // Calling through the base reference is the point: a TextOut that was not virtual would draw
  // into the target's context.
  CDC& asBase = own;
  CFont font;
  LOGFONTW logFont;
  logFont.lfHeight = -10;
  logFont.lfWidth = 6;
  std::u16string_view(u"Zm Test Fixed").copy(logFont.lfFaceName, LF_FACESIZE - 1);
  font.CreateFontIndirect(&logFont);
  CFont* previous = own.canvas.dc.SelectObject(&font);
  own.canvas.dc.SetTextColor(kRed);
  asBase.TextOut(0, 0, u"a", 1);
  EXPECT_EQ(own.canvas.dc.GetPixel(2, 2), kRed);
  EXPECT_EQ(target.dc.GetPixel(2, 2), RGB(255, 255, 255));
  // The font is destroyed before the canvas, so it has to leave the context first.
  own.canvas.dc.SelectObject(previous);
  EXPECT_EQ(asBase.Escape(1, 0, nullptr, nullptr), 0);
}

class RedWindow : public CWnd {
 protected:
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kRed);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RedWindow, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

TEST(CPaintDCTest, APaintHandlerDrawsIntoTheWindowsPicture) {
  RedWindow window;
  ASSERT_TRUE(window.CreateEx(0, nullptr, u"red", WS_POPUP | WS_VISIBLE, 0, 0, 20, 10, nullptr, nullptr));
  // UpdateWindow sends WM_PAINT directly, so the window is painted before its picture is composed
  // and no message loop is needed.
  window.UpdateWindow();
  cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 10);
  cairo_t* cairo = cairo_create(picture);
  ASSERT_TRUE(gdi::ComposeWindowPicture(cairo, window.m_hWnd));
  cairo_destroy(cairo);
  cairo_surface_flush(picture);
  const auto* pixels = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(picture));
  // This is pixel (10, 5), in the middle of a picture whose rows are 20 pixels long. The mask
  // drops the alpha byte. Cairo keeps red in the high colour byte, so the value is 0xFF0000,
  // whereas a COLORREF has red in the low one.
  EXPECT_EQ(pixels[5 * 20 + 10] & 0xFFFFFFu, 0xFF0000u);
  cairo_surface_destroy(picture);
  window.DestroyWindow();
}

TEST(CImageListTest, IconsAndStripsJoinTheList) {
  CImageList list;
  ASSERT_TRUE(list.Create(4, 4, ILC_COLOR32 | ILC_MASK, 0, 1));
  MemoryCanvas source(8, 4);
  // The 8 by 4 strip is cut into two 4 by 4 images, so x = 5 falls in image 1 at x = 5 - 4 = 1.
  source.dc.SetPixel(5, 1, kRed);
  // A bitmap should not be selected into a context while an image list reads it, so it is taken
  // out for Add and selected again afterwards.
  source.dc.SelectObject(source.previous);
  // Add answers the index of the first new image, 0, although the strip brought two. White is the
  // mask colour, which is why the black background shows through at (0, 0) below.
  EXPECT_EQ(list.Add(&source.bitmap, RGB(255, 255, 255)), 0);
  source.previous = source.dc.SelectObject(&source.bitmap);
  EXPECT_EQ(list.GetImageCount(), 2);
  MemoryCanvas canvas(4, 4);
  canvas.dc.FillSolidRect(0, 0, 4, 4, RGB(0, 0, 0));
  list.Draw(&canvas.dc, 1, CPoint(0, 0), ILD_TRANSPARENT);
  EXPECT_EQ(canvas.dc.GetPixel(1, 1), kRed);
  EXPECT_EQ(canvas.dc.GetPixel(0, 0), RGB(0, 0, 0));
}

}  // namespace
