// Pixel tables of the drawing primitives on memory contexts and on contexts of pictures being composed.

#include <gtest/gtest.h>

#include "Canvas.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "gdi/WindowPictures.h"

namespace {

using gditest::Canvas;

constexpr COLORREF kInk = RGB(200, 0, 0);

// Keeps an object selected for a scope, then puts the previous one back before deleting its own,
// since a pen or brush should not be deleted while a context holds it. Declare it after the
// canvas, so that it is destroyed while the context still exists. Two guards on one context unwind
// in reverse order. A stock object may be passed too, because deleting one does no harm.
struct ObjectGuard {
  HDC dc;
  HGDIOBJ object;
  HGDIOBJ previous;
  ObjectGuard(HDC context, HGDIOBJ selected)
      : dc(context), object(selected), previous(SelectObject(context, selected)) {}
  ~ObjectGuard() {
    SelectObject(dc, previous);
    DeleteObject(object);
  }
};

// From x = 1 to 6 the pixels 1 to 5 are drawn. The current position still moves to 6, so a
// following LineTo would begin with the pixel left out here.
TEST(Lines, AHorizontalLineLeavesOutItsLastPoint) {
  Canvas canvas(8, 3);
  ObjectGuard pen(canvas.Dc(), CreatePen(PS_SOLID, 1, kInk));
  MoveToEx(canvas.Dc(), 1, 1, nullptr);
  LineTo(canvas.Dc(), 6, 1);
  EXPECT_EQ(canvas.Picture(kInk), "........\n.#####..\n........\n");
  POINT position;
  GetCurrentPositionEx(canvas.Dc(), &position);
  EXPECT_EQ(position.x, 6);
}

// The diagonal draws (0,0), (1,1) and (2,2) but not (3,3); the vertical line draws rows 0 and 1 of
// column 3 but not row 2.
TEST(Lines, AVerticalAndADiagonalLineLeaveOutTheirLastPoint) {
  Canvas canvas(4, 4);
  ObjectGuard pen(canvas.Dc(), CreatePen(PS_SOLID, 1, kInk));
  MoveToEx(canvas.Dc(), 0, 0, nullptr);
  LineTo(canvas.Dc(), 3, 3);
  MoveToEx(canvas.Dc(), 3, 0, nullptr);
  LineTo(canvas.Dc(), 3, 2);
  EXPECT_EQ(canvas.Picture(kInk), "#..#\n.#.#\n..#.\n....\n");
}

TEST(Lines, AUserStyleOfZeroOnAndSixOffDrawsDots) {
  Canvas canvas(16, 1);
  LOGBRUSH brush;
  brush.lbColor = kInk;
  // A dash of length 0 still shows as one pixel, and the gap of 6 sets the period: the dots fall
  // at x = 0, 6 and 12.
  const DWORD style[] = {0, 6};
  ObjectGuard pen(canvas.Dc(), ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE, 1, &brush, 2, style));
  MoveToEx(canvas.Dc(), 0, 0, nullptr);
  LineTo(canvas.Dc(), 16, 0);
  EXPECT_EQ(canvas.Row(0, kInk), "#.....#.....#...");
}

// A width of 2 along y = 2 covers rows 1 and 2. The round ends add one pixel's length on either
// side of 1 to 4, which fills columns 0 to 4.
TEST(Lines, AWidePenIsAsWideAsItsWidthWithRoundEnds) {
  Canvas canvas(6, 4);
  ObjectGuard pen(canvas.Dc(), CreatePen(PS_SOLID, 2, kInk));
  MoveToEx(canvas.Dc(), 1, 2, nullptr);
  LineTo(canvas.Dc(), 4, 2);
  EXPECT_EQ(canvas.Picture(kInk), "......\n#####.\n#####.\n......\n");
}

// The height at column x is 3x/8, rounded: column 2 gives 0.75 and lands in row 1, column 5 gives
// 1.875 and lands in row 2. Column 4 is a tie at 1.5 and stays in row 1.
TEST(Lines, AShallowLineHasOnePixelPerColumn) {
  Canvas canvas(9, 4);
  ObjectGuard pen(canvas.Dc(), CreatePen(PS_SOLID, 1, kInk));
  MoveToEx(canvas.Dc(), 0, 0, nullptr);
  LineTo(canvas.Dc(), 8, 3);
  EXPECT_EQ(canvas.Picture(kInk), "##.......\n..###....\n.....##..\n.......#.\n");
}

// An odd pen is centred on the pixel: its end is the round dot of the pixels within half its width.
TEST(Lines, AnOddWidePenEndsInARoundDot) {
  Canvas canvas(7, 7);
  ObjectGuard pen(canvas.Dc(), CreatePen(PS_SOLID, 5, kInk));
  MoveToEx(canvas.Dc(), 3, 3, nullptr);
  // Start and end are the same point, so only the end shape appears: rows of 3, 5, 5, 5 and 3
  // pixels around (3,3).
  LineTo(canvas.Dc(), 3, 3);
  EXPECT_EQ(canvas.Picture(kInk), ".......\n..###..\n.#####.\n.#####.\n.#####.\n..###..\n.......\n");
}

TEST(Lines, AWideLineInAMixModeMixesEachPixelItCoversOnce) {
  Canvas canvas(10, 7);
  ObjectGuard pen(canvas.Dc(), CreatePen(PS_SOLID, 5, kInk));
  // R2_NOT ignores the pen's colour and inverts the destination, so white turns black. That is why
  // the picture below is read with black as the ink.
  SetROP2(canvas.Dc(), R2_NOT);
  // The way back lies on the way out: a pixel inverted twice would be white again.
  const POINT outAndBack[] = {{3, 3}, {6, 3}, {4, 3}};
  Polyline(canvas.Dc(), outAndBack, 3);
  EXPECT_EQ(canvas.Picture(RGB(0, 0, 0)),
            "..........\n..######..\n.########.\n.########.\n.########.\n..######..\n..........\n");
}

// The clip keeps columns 2 to 4 of a line that runs the full width. The pen's two rows, 1 and 2,
// lie inside it and stay complete.
TEST(Lines, AWideLineStopsAtTheClip) {
  Canvas canvas(8, 4);
  IntersectClipRect(canvas.Dc(), 2, 0, 5, 4);
  ObjectGuard pen(canvas.Dc(), CreatePen(PS_SOLID, 2, kInk));
  MoveToEx(canvas.Dc(), 0, 2, nullptr);
  LineTo(canvas.Dc(), 8, 2);
  EXPECT_EQ(canvas.Picture(kInk), "........\n..###...\n..###...\n........\n");
}

TEST(Fills, ARectangleFillCoversLeftAndTopButNotRightAndBottom) {
  Canvas canvas(5, 4);
  HBRUSH brush = CreateSolidBrush(kInk);
  // Right and bottom are exclusive: columns 1 to 3 and rows 1 to 2 are filled, 3 by 2 pixels.
  RECT rect{1, 1, 4, 3};
  FillRect(canvas.Dc(), &rect, brush);
  DeleteObject(brush);
  EXPECT_EQ(canvas.Picture(kInk), ".....\n.###.\n.###.\n.....\n");
}

TEST(Fills, RectangleOutlinesWithThePenAndFillsInsideWithTheBrush) {
  Canvas canvas(5, 5);
  ObjectGuard pen(canvas.Dc(), CreatePen(PS_SOLID, 1, kInk));
  ObjectGuard brush(canvas.Dc(), CreateSolidBrush(RGB(0, 0, 255)));
  // The outline lies inside the rectangle, on columns 0 and 4 and rows 0 and 3, and row 4 is
  // untouched. The '?' marks are the blue of the brush, which is neither ink nor background.
  Rectangle(canvas.Dc(), 0, 0, 5, 4);
  EXPECT_EQ(canvas.Picture(kInk), "#####\n#???#\n#???#\n#####\n.....\n");
  EXPECT_EQ(canvas.At(2, 2), RGB(0, 0, 255));
}

TEST(Fills, APolygonWithoutPenFillsPixelsWhoseCentreLiesInside) {
  Canvas canvas(6, 4);
  ObjectGuard pen(canvas.Dc(), GetStockObject(NULL_PEN));
  ObjectGuard brush(canvas.Dc(), CreateSolidBrush(kInk));
  // Pixel x has its centre at x + 0.5, so edges at 1 and 5 take in columns 1 to 4, and edges at 0
  // and 3 take in rows 0 to 2. With no pen, nothing is added along the edges.
  const POINT quad[] = {{1, 0}, {5, 0}, {5, 3}, {1, 3}};
  Polygon(canvas.Dc(), quad, 4);
  EXPECT_EQ(canvas.Picture(kInk), ".####.\n.####.\n.####.\n......\n");
}

TEST(Fills, MixModeFourteenMergesThePenWithTheInvertedScreen) {
  Canvas canvas(2, 1, RGB(0x10, 0x80, 0xF0));
  ObjectGuard pen(canvas.Dc(), GetStockObject(NULL_PEN));
  ObjectGuard brush(canvas.Dc(), CreateSolidBrush(RGB(0x01, 0x02, 0x04)));
  // SetROP2 answers the mode it replaces, which shows that a new context starts with R2_COPYPEN.
  EXPECT_EQ(SetROP2(canvas.Dc(), R2_MERGEPENNOT), R2_COPYPEN);
  const POINT box[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  Polygon(canvas.Dc(), box, 4);
  // The brush stands in for the pen here. Each channel is the brush's value or'ed with the
  // inverted screen value: 0x10 inverts to 0xEF, 0x80 to 0x7F and 0xF0 to 0x0F.
  EXPECT_EQ(canvas.At(0, 0), RGB(0x01 | 0xEF, 0x02 | 0x7F, 0x04 | 0x0F));
  EXPECT_EQ(canvas.At(1, 0), RGB(0x10, 0x80, 0xF0));
}

TEST(Clipping, OriginsAndClipApplyToEveryOperationBitBltIncluded) {
  Canvas source(4, 4, kInk);
  Canvas canvas(8, 8);
  // Device x is logical x - 1 + 2 and device y is logical y - 0 + 1, so both axes move by one
  // pixel. The clip is given in logical units after the origins are set, and so moves with them.
  SetViewportOrgEx(canvas.Dc(), 2, 1, nullptr);
  SetWindowOrgEx(canvas.Dc(), 1, 0, nullptr);
  IntersectClipRect(canvas.Dc(), 0, 0, 3, 3);
  // Logical (0,0)..(3,3) is device (1,1)..(4,4), clipped to logical (0,0)..(3,3).
  BitBlt(canvas.Dc(), 0, 0, 4, 4, source.Dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(canvas.Picture(kInk), "........\n.###....\n.###....\n.###....\n........\n........\n........\n........\n");
  HBRUSH brush = CreateSolidBrush(kInk);
  RECT outside{3, 3, 6, 6};
  FillRect(canvas.Dc(), &outside, brush);
  DeleteObject(brush);
  EXPECT_EQ(canvas.At(5, 5), RGB(255, 255, 255)) << "outside the clip nothing is drawn";
  // Logical (4,4) is device (5,5), the pixel just read through At. GetPixel honours the clip and
  // refuses it, while At lifts the clip first.
  EXPECT_EQ(GetPixel(canvas.Dc(), 4, 4), CLR_INVALID);
  EXPECT_TRUE(PtVisible(canvas.Dc(), 2, 2));
  EXPECT_FALSE(PtVisible(canvas.Dc(), 3, 3));
}

TEST(Clipping, SaveAndRestoreBringBackClipOriginsAndObjects) {
  Canvas canvas(4, 4);
  HPEN pen = CreatePen(PS_SOLID, 1, kInk);
  HGDIOBJ original = SelectObject(canvas.Dc(), pen);
  const int saved = SaveDC(canvas.Dc());
  SelectObject(canvas.Dc(), GetStockObject(WHITE_PEN));
  SetViewportOrgEx(canvas.Dc(), 3, 3, nullptr);
  IntersectClipRect(canvas.Dc(), 0, 0, 1, 1);
  // Restoring has to undo all three changes made since SaveDC: the pen, the origin and the clip.
  // It also uses up the saved state, so the same number fails the second time.
  ASSERT_TRUE(RestoreDC(canvas.Dc(), saved));
  EXPECT_EQ(GetCurrentObject(canvas.Dc(), OBJ_PEN), pen);
  RECT box;
  EXPECT_EQ(GetClipBox(canvas.Dc(), &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 4);
  EXPECT_FALSE(RestoreDC(canvas.Dc(), saved)) << "a state is restored once";
  // The pen is still selected after the restore, so it has to be swapped out before it can be
  // deleted.
  SelectObject(canvas.Dc(), original);
  DeleteObject(pen);
}

TEST(Blits, HalftoneShrinkOfACheckerGivesItsAverage) {
  Canvas checker(2, 2, RGB(0, 0, 0));
  SetPixel(checker.Dc(), 0, 0, RGB(255, 255, 255));
  SetPixel(checker.Dc(), 1, 1, RGB(255, 255, 255));
  Canvas canvas(1, 1);
  EXPECT_EQ(SetStretchBltMode(canvas.Dc(), HALFTONE), BLACKONWHITE);
  StretchBlt(canvas.Dc(), 0, 0, 1, 1, checker.Dc(), 0, 0, 2, 2, SRCCOPY);
  // Two white and two black pixels average 127.5, which is expected to round up to 128.
  EXPECT_EQ(canvas.At(0, 0), RGB(128, 128, 128));
}

TEST(Blits, RasterOperationsCombineSourceAndDestination) {
  struct Case {
    DWORD rop;
    COLORREF expected;
  };
  const Case cases[] = {{SRCCOPY, RGB(0x0F, 0xF0, 0x33)},    {SRCPAINT, RGB(0xFF, 0xF0, 0x33)},
                        {SRCAND, RGB(0x0F, 0x00, 0x00)},     {SRCINVERT, RGB(0xF0, 0xF0, 0x33)},
                        {NOTSRCCOPY, RGB(0xF0, 0x0F, 0xCC)}, {BLACKNESS, RGB(0, 0, 0)},
                        {DSTINVERT, RGB(0x00, 0xFF, 0xFF)}};
  Canvas source(1, 1, RGB(0x0F, 0xF0, 0x33));
  for (const Case& test : cases) {
    // A new canvas for each operation, so that no case starts from the result of the one before.
    Canvas canvas(1, 1, RGB(0xFF, 0x00, 0x00));
    BitBlt(canvas.Dc(), 0, 0, 1, 1, source.Dc(), 0, 0, test.rop);
    EXPECT_EQ(canvas.At(0, 0), test.expected) << std::hex << test.rop;
  }
}

// Pixels the source rectangle takes from beyond its surface leave the destination as it was, on every side.
TEST(Blits, WhatLiesBeyondTheSourceSurfaceIsNotCopied) {
  Canvas source(2, 2, kInk);
  Canvas canvas(4, 4);
  // Reading starts one pixel before the source, so its pixel (0,0) lands at (1,1), and a white
  // border is left on all four sides.
  BitBlt(canvas.Dc(), 0, 0, 4, 4, source.Dc(), -1, -1, SRCCOPY);
  EXPECT_EQ(canvas.Picture(kInk), "....\n.##.\n.##.\n....\n");
}

TEST(Blits, AHalftoneShrinkLeavesWhatLiesBeyondTheSourceSurface) {
  Canvas source(4, 4, kInk);
  Canvas canvas(4, 4);
  SetStretchBltMode(canvas.Dc(), HALFTONE);
  // The 8 by 8 source area shrinks to half, two source pixels for each one drawn. Columns and rows
  // 0 and 1 would come from -4 to -1, beyond the surface, so only the lower right quarter is
  // drawn.
  StretchBlt(canvas.Dc(), 0, 0, 4, 4, source.Dc(), -4, -4, 8, 8, SRCCOPY);
  EXPECT_EQ(canvas.Picture(kInk), "....\n....\n..##\n..##\n");
}

TEST(Blits, ACopyWithinOneSurfaceReadsTheSourceBeforeWriting) {
  Canvas canvas(4, 1);
  SetPixel(canvas.Dc(), 0, 0, kInk);
  // Source and destination overlap. Copying pixel by pixel from the left would read pixels just
  // written and smear the ink to "####"; only column 1 may receive it.
  BitBlt(canvas.Dc(), 1, 0, 3, 1, canvas.Dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(canvas.Row(0, kInk), "##..");
}

TEST(Blits, TransparentBltLeavesTheTransparentColourOut) {
  Canvas source(3, 1, RGB(255, 0, 255));
  SetPixel(source.Dc(), 1, 0, kInk);
  Canvas canvas(3, 1);
  TransparentBlt(canvas.Dc(), 0, 0, 3, 1, source.Dc(), 0, 0, 3, 1, RGB(255, 0, 255));
  EXPECT_EQ(canvas.Row(0, kInk), ".#.");
}

TEST(Blits, AMonochromeSourceTakesTheTextAndBackgroundColours) {
  HDC screen = GetDC(nullptr);
  HDC mono = CreateCompatibleDC(screen);
  // The bitmap is made to match the new memory context, not the screen, and this has to happen
  // before another bitmap is selected into that context.
  HBITMAP bitmap = CreateCompatibleBitmap(mono, 2, 1);
  BITMAP info;
  GetObjectW(bitmap, sizeof info, &info);
  EXPECT_EQ(info.bmBitsPixel, 1) << "a new memory context makes monochrome bitmaps";
  HGDIOBJ previous = SelectObject(mono, bitmap);
  SetPixel(mono, 1, 0, RGB(255, 255, 255));
  Canvas canvas(2, 1);
  // A 0 bit in a monochrome source takes the destination's text colour and a 1 bit its background
  // colour. Only pixel 1 was set to white, so it comes out blue and pixel 0 comes out as ink.
  SetTextColor(canvas.Dc(), kInk);
  SetBkColor(canvas.Dc(), RGB(0, 0, 255));
  BitBlt(canvas.Dc(), 0, 0, 2, 1, mono, 0, 0, SRCCOPY);
  EXPECT_EQ(canvas.At(0, 0), kInk);
  EXPECT_EQ(canvas.At(1, 0), RGB(0, 0, 255));
  SelectObject(mono, previous);
  DeleteObject(bitmap);
  DeleteDC(mono);
  ReleaseDC(nullptr, screen);
}

TEST(Gradients, TheEndRowsHaveTheEndColours) {
  Canvas canvas(2, 5);
  TRIVERTEX vertices[2];
  vertices[0] = TRIVERTEX{0, 0, 0xD000, 0xE000, 0xF000, 0};
  // Channels are 16 bits wide, and the checks look for their high bytes. The second vertex lies at
  // the exclusive corner, yet row 4 must have its full colour, so the five rows span four steps.
  // Row 2 is then halfway: 0xD0 and 0x10 give 0x70.
  vertices[1] = TRIVERTEX{2, 5, 0x1000, 0x2000, 0x3000, 0};
  GRADIENT_RECT mesh{0, 1};
  ASSERT_TRUE(GradientFill(canvas.Dc(), vertices, 2, &mesh, 1, GRADIENT_FILL_RECT_V));
  EXPECT_EQ(canvas.At(0, 0), RGB(0xD0, 0xE0, 0xF0));
  EXPECT_EQ(canvas.At(1, 4), RGB(0x10, 0x20, 0x30));
  EXPECT_EQ(canvas.At(0, 2), RGB(0x70, 0x80, 0x90));
}

TEST(Colours, HueLuminanceSaturationRoundTrip) {
  struct Case {
    COLORREF color;
    WORD hue;
    WORD luminance;
    WORD saturation;
  };
  // All three values run from 0 to 240. Greys have no hue of their own and are expected to report
  // 160. For 127 the luminance is 120, and the way back gives 127.5, which has to come out as 127
  // again.
  const Case cases[] = {{RGB(255, 0, 0), 0, 120, 240},
                        {RGB(0, 255, 0), 80, 120, 240},
                        {RGB(0, 0, 255), 160, 120, 240},
                        {RGB(127, 127, 127), 160, 120, 0},
                        {RGB(255, 255, 255), 160, 240, 0}};
  for (const Case& test : cases) {
    WORD hue = 0;
    WORD luminance = 0;
    WORD saturation = 0;
    ColorRGBToHLS(test.color, &hue, &luminance, &saturation);
    EXPECT_EQ(hue, test.hue) << std::hex << test.color;
    EXPECT_EQ(luminance, test.luminance) << std::hex << test.color;
    EXPECT_EQ(saturation, test.saturation) << std::hex << test.color;
    EXPECT_EQ(ColorHLSToRGB(hue, luminance, saturation), test.color) << std::hex << test.color;
  }
}

TEST(Objects, WrongAndDeletedHandlesFailCleanly) {
  HBRUSH brush = CreateSolidBrush(kInk);
  ASSERT_TRUE(DeleteObject(brush));
  EXPECT_FALSE(DeleteObject(brush));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  Canvas canvas(1, 1);
  // The handle of the deleted brush is used again on purpose: selecting it and filling with it
  // must both be refused.
  EXPECT_EQ(SelectObject(canvas.Dc(), brush), nullptr);
  EXPECT_EQ(SelectObject(nullptr, GetStockObject(BLACK_PEN)), nullptr);
  RECT rect{0, 0, 1, 1};
  EXPECT_FALSE(FillRect(canvas.Dc(), &rect, brush));
  EXPECT_EQ(GetPixel(reinterpret_cast<HDC>(static_cast<uintptr_t>(0x1234)), 0, 0), CLR_INVALID);
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN))) << "stock objects survive deletion";
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), OBJ_PEN);
}

TEST(Objects, SelectObjectAnswersThePreviousObject) {
  Canvas canvas(1, 1);
  HPEN first = CreatePen(PS_SOLID, 1, kInk);
  HPEN second = CreatePen(PS_SOLID, 1, kInk);
  HGDIOBJ original = SelectObject(canvas.Dc(), first);
  EXPECT_EQ(original, GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(canvas.Dc(), second), first);
  // Putting the original pen back releases the second one, so both created pens can be deleted.
  EXPECT_EQ(SelectObject(canvas.Dc(), original), second);
  DeleteObject(first);
  DeleteObject(second);
}

TEST(Regions, CombinationsKeepExactBands) {
  HRGN a = CreateRectRgn(0, 0, 4, 4);
  HRGN b = CreateRectRgn(2, 2, 6, 6);
  HRGN result = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(result, a, b, RGN_AND), SIMPLEREGION);
  RECT box;
  GetRgnBox(result, &box);
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.right, 4);
  // What only one of the two squares covers is not a rectangle, hence COMPLEXREGION. The shared
  // part, 2 to 4 both ways, is left out, so (3,3) is outside.
  EXPECT_EQ(CombineRgn(result, a, b, RGN_XOR), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(result, 1, 1));
  EXPECT_FALSE(PtInRegion(result, 3, 3));
  EXPECT_TRUE(PtInRegion(result, 5, 5));
  EXPECT_EQ(CombineRgn(result, a, b, RGN_DIFF), COMPLEXREGION);
  EXPECT_FALSE(PtInRegion(result, 2, 2));
  // The first square without the overlap is an L: a band 4 wide over rows 0 and 1, then one 2 wide
  // over rows 2 and 3. Building it from those bands must give an equal region.
  HRGN rebuilt = CreateRectRgn(0, 0, 4, 2);
  HRGN lower = CreateRectRgn(0, 2, 2, 4);
  CombineRgn(rebuilt, rebuilt, lower, RGN_OR);
  EXPECT_TRUE(EqualRgn(result, rebuilt));
  for (HRGN region : {a, b, result, rebuilt, lower}) {
    DeleteObject(region);
  }
}

TEST(Regions, AnEllipseKeepsThePixelsWhoseCentreIsInside) {
  // The centre is (4,4) and the radius 4. In row 0 the pixel centres lie 3.5 above it, which
  // leaves about 1.94 to each side: column 2, at a distance of 1.5, is in, and column 1, at 2.5,
  // is out.
  HRGN circle = CreateEllipticRgn(0, 0, 8, 8);
  Canvas canvas(8, 8);
  HBRUSH brush = CreateSolidBrush(kInk);
  FillRgn(canvas.Dc(), circle, brush);
  DeleteObject(brush);
  DeleteObject(circle);
  EXPECT_EQ(canvas.Picture(kInk), "..####..\n.######.\n########\n########\n########\n########\n.######.\n..####..\n");
}

// A context on a picture someone else composes draws at its origin there, and only inside its clip.
TEST(PictureContexts, DrawAtTheirOriginInsideTheirClip) {
  cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 5);
  const HDC dc = gdi::CreatePictureDC(nullptr, picture, POINT{2, 1}, RECT{3, 1, 6, 4});
  {
    ObjectGuard brush(dc, CreateSolidBrush(kInk));
    // With the origin at (2,1) the fill reaches from column 2 and row 1 past the picture's edge.
    // The clip is in the picture's coordinates and cuts it to columns 3 to 5 and rows 1 to 3.
    const RECT fill{0, 0, 8, 8};
    FillRect(dc, &fill, static_cast<HBRUSH>(brush.object));
  }
  EXPECT_EQ(ReleaseDC(nullptr, dc), 1);
  // Cairo needs a flush before the pixels are read directly, so that pending drawing has reached
  // them.
  cairo_surface_flush(picture);
  std::string rows;
  for (int y = 0; y < 5; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(picture) +
                                                        y * cairo_image_surface_get_stride(picture));
    for (int x = 0; x < 8; ++x) {
      // Opaque ink as a 32-bit ARGB value: alpha 0xFF, then red 200, which is 0xC8.
      rows += row[x] == 0xFFC80000u ? '#' : '.';
    }
    rows += '\n';
  }
  cairo_surface_destroy(picture);
  EXPECT_EQ(rows, "........\n...###..\n...###..\n...###..\n........\n");
}

}  // namespace
