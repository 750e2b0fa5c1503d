// Fonts, metrics and DrawText, on the fixed test face (layouts computed by hand) and on a real face.

#include "gdi/Text.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Canvas.h"
#include "gdi/FontFaces.h"
#include "gdi/Images.h"
#include "machine/TemporaryPrefix.h"

namespace {

using gditest::Canvas;

// Checks text drawing and measuring, the list of installed faces, path shortening and two
// control-drawing calls. Most tests make a font with MakeFont and hand it to a TextCanvas, which
// selects it, sets the ink colour and releases it at the end. On the test face each character has
// a fixed box, so the expected ink can be worked out in pixels; on real faces the tests compare
// measurements with each other instead. Tests that change the installed faces reset them before
// they end, since other tests rely on the default ones.
constexpr COLORREF kInk = RGB(0, 0, 160);

// A negative height is the character height and a positive one the cell height; a width of 0
// leaves the width to the font. The caller owns the result and usually passes it on to a
// TextCanvas.
HFONT MakeFont(std::u16string_view face, LONG height, LONG width = 0) {
  LOGFONTW font;
  font.lfHeight = height;
  font.lfWidth = width;
  face.copy(font.lfFaceName, LF_FACESIZE - 1);
  return CreateFontIndirectW(&font);
}

// A canvas with a font selected, drawing in the ink colour on a transparent background.
class TextCanvas : public Canvas {
 public:
  // Takes over the font: the destructor deletes it, so the caller must not.
  TextCanvas(int width, int height, HFONT font) : Canvas(width, height), font_(font) {
    previous_ = SelectObject(Dc(), font_);
    SetTextColor(Dc(), kInk);
    SetBkMode(Dc(), TRANSPARENT);
  }
  ~TextCanvas() {
    // The font has to leave the device context before it is deleted. The context is still there,
    // as the base class is destroyed after this body.
    SelectObject(Dc(), previous_);
    DeleteObject(font_);
  }

 private:
  HFONT font_;
  HGDIOBJ previous_;
};

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Describe(const RECT& rect) {
  return "{" + std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) + "," +
         std::to_string(rect.bottom) + "}";
}

// The right and bottom of expectedInk are exclusive, as usual for a RECT. The height is
// DrawTextW's return value, which may differ from the height of the ink.
struct DrawCase {
  const char* name;
  std::u16string_view text;
  UINT format;
  RECT expectedInk;
  int expectedHeight;
};

// Every character of the test face is 6 by 10 pixels; the rectangle is 60 by 30.
class DrawTextTable : public testing::TestWithParam<DrawCase> {};

TEST_P(DrawTextTable, InkLandsWhereComputedByHand) {
  const DrawCase& test = GetParam();
  TextCanvas canvas(60, 30, MakeFont(gdi::kTestFaceName, -10, 6));
  RECT rect{0, 0, 60, 30};
  EXPECT_EQ(DrawTextW(canvas.Dc(), test.text.data(), static_cast<int>(test.text.size()), &rect, test.format),
            test.expectedHeight);
  const RECT ink = canvas.InkBox(kInk);
  EXPECT_TRUE(SameRect(ink, test.expectedInk)) << Describe(ink);
}

// With characters 6 wide, "ab" takes 12 pixels, so centring starts at (60 - 12) / 2 = 24 and right
// alignment at 48. The returned height runs from the rectangle's top to the text's bottom: 10 + 10
// = 20 when centred vertically, 30 at the bottom. An underline sits in row 10, just below the
// cell, so the ink ends at 11 while the height stays 10. In the word break, "aaaa bbbb" takes 54
// pixels and a third word would pass 60. Twelve characters need 72 and are clipped at 60.
INSTANTIATE_TEST_SUITE_P(
    TestFace, DrawTextTable,
    testing::Values(DrawCase{"Left", u"ab", DT_SINGLELINE, {0, 0, 12, 10}, 10},
                    DrawCase{"Centre", u"ab", DT_SINGLELINE | DT_CENTER, {24, 0, 36, 10}, 10},
                    DrawCase{"Right", u"ab", DT_SINGLELINE | DT_RIGHT, {48, 0, 60, 10}, 10},
                    DrawCase{"VerticalCentre", u"ab", DT_SINGLELINE | DT_VCENTER, {0, 10, 12, 20}, 20},
                    DrawCase{"Bottom", u"ab", DT_SINGLELINE | DT_BOTTOM, {0, 20, 12, 30}, 30},
                    DrawCase{"VerticalCentreNeedsSingleLine", u"ab", DT_VCENTER, {0, 0, 12, 10}, 10},
                    DrawCase{"PrefixUnderlines", u"a&b", DT_SINGLELINE, {0, 0, 12, 11}, 10},
                    DrawCase{"NoPrefixShowsTheAmpersand", u"a&b", DT_SINGLELINE | DT_NOPREFIX, {0, 0, 18, 10}, 10},
                    DrawCase{"DoubleAmpersand", u"a&&b", DT_SINGLELINE, {0, 0, 18, 10}, 10},
                    DrawCase{"LineFeeds", u"ab\r\ncde", 0, {0, 0, 18, 20}, 20},
                    DrawCase{"WordBreak", u"aaaa bbbb cccc", DT_WORDBREAK, {0, 0, 54, 20}, 20},
                    DrawCase{"ClippedToTheRectangle", u"abcdefghijkl", DT_SINGLELINE, {0, 0, 60, 10}, 10}),
    [](const testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.name); });

TEST(DrawText, CalcRectMeasuresWithoutDrawing) {
  TextCanvas canvas(60, 30, MakeFont(gdi::kTestFaceName, -10, 6));
  // The rectangle starts empty, and a single line sets its right and bottom from the text: 5 + 3 *
  // 6 = 23 and 5 + 10 = 15.
  RECT single{5, 5, 5, 5};
  EXPECT_EQ(DrawTextW(canvas.Dc(), u"abc", -1, &single, DT_SINGLELINE | DT_CALCRECT), 10);
  EXPECT_TRUE(SameRect(single, RECT{5, 5, 23, 15})) << Describe(single);
  // "aa bb" takes 30 of the 36 pixels and "cc" goes to a second line, so the height is 20. The
  // width given is kept.
  RECT wrapped{0, 0, 36, 0};
  EXPECT_EQ(DrawTextW(canvas.Dc(), u"aa bb cc", -1, &wrapped, DT_WORDBREAK | DT_CALCRECT), 20);
  EXPECT_TRUE(SameRect(wrapped, RECT{0, 0, 36, 20})) << Describe(wrapped);
  // "aaaa" cannot be broken and needs 4 * 6 = 24 pixels.
  RECT wide{0, 0, 12, 0};
  DrawTextW(canvas.Dc(), u"aaaa b", -1, &wide, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(wide.right, 24) << "a word wider than the rectangle widens it";
  EXPECT_EQ(canvas.InkBox(kInk).right, 0) << "nothing was drawn";
}

TEST(DrawText, PrefixUnderlinesOnlyTheMarkedCharacter) {
  TextCanvas canvas(30, 12, MakeFont(gdi::kTestFaceName, -10, 6));
  RECT rect{0, 0, 30, 12};
  DrawTextW(canvas.Dc(), u"a&bc", -1, &rect, DT_SINGLELINE);
  // The mark itself takes no room, so "b" is the second character and its underline covers pixels
  // 6 to 11.
  EXPECT_EQ(canvas.Row(10, kInk), "......######..................");
  RECT hidden{0, 0, 30, 12};
  TextCanvas plain(30, 12, MakeFont(gdi::kTestFaceName, -10, 6));
  DrawTextW(plain.Dc(), u"a&bc", -1, &hidden, DT_SINGLELINE | DT_HIDEPREFIX);
  EXPECT_EQ(plain.Row(10, kInk), "..............................");
}

TEST(DrawText, TheEllipsesCutAtACharacterOrAtAWord) {
  struct Case {
    UINT ellipsis;
    const char* baseline;
  };
  // "ab cdefgh" in 36 pixels: six characters fit. Periods draw as their bottom row only, so the top row
  // shows "ab" alone in both cases and the bottom row shows where the dots went.
  const Case cases[] = {{DT_END_ELLIPSIS, "############......##################"},
                        {DT_WORD_ELLIPSIS, "##############################......"}};
  // DT_END_ELLIPSIS keeps as many characters as leave room for three dots: "ab " and the dots fill
  // all 36 pixels. DT_WORD_ELLIPSIS drops the broken word with the space before it, so the dots
  // follow "ab" directly and end at pixel 30.
  for (const Case& test : cases) {
    TextCanvas canvas(36, 10, MakeFont(gdi::kTestFaceName, -10, 6));
    RECT rect{0, 0, 36, 10};
    DrawTextW(canvas.Dc(), u"ab cdefgh", -1, &rect, DT_SINGLELINE | test.ellipsis);
    EXPECT_EQ(canvas.Row(0, kInk), "############........................");
    EXPECT_EQ(canvas.Row(9, kInk), test.baseline);
  }
}

TEST(Fonts, HeightsOfBothSigns) {
  TextCanvas canvas(4, 4, MakeFont(u"Segoe UI", -12));
  TEXTMETRICW metrics;
  ASSERT_TRUE(GetTextMetricsW(canvas.Dc(), &metrics));
  // Internal leading is the part of the cell above the character height, so taking it off the cell
  // height gives back the 12 asked for.
  EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, 12) << "a negative height is the character height";
  EXPECT_EQ(metrics.tmHeight, metrics.tmAscent + metrics.tmDescent);
  TextCanvas cell(4, 4, MakeFont(u"Segoe UI", 16));
  ASSERT_TRUE(GetTextMetricsW(cell.Dc(), &metrics));
  EXPECT_EQ(metrics.tmHeight, 16) << "a positive height is the cell height";
}

TEST(Fonts, WeightAndItalicComeBackInTheLogicalFont) {
  HFONT font = CreateFontW(-13, 0, 0, 0, FW_BOLD, TRUE, TRUE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
  LOGFONTW back;
  ASSERT_EQ(GetObjectW(font, sizeof back, &back), static_cast<int>(sizeof back));
  EXPECT_EQ(back.lfWeight, FW_BOLD);
  EXPECT_EQ(back.lfItalic, 1);
  EXPECT_EQ(std::u16string(back.lfFaceName), u"Tahoma");
  // The canvas owns the font from here on, so the test does not delete it.
  TextCanvas bold(4, 4, font);
  TextCanvas regular(4, 4, MakeFont(u"Tahoma", -13));
  SIZE boldSize;
  SIZE regularSize;
  GetTextExtentPoint32W(bold.Dc(), u"Protection", 10, &boldSize);
  GetTextExtentPoint32W(regular.Dc(), u"Protection", 10, &regularSize);
  EXPECT_GT(boldSize.cx, regularSize.cx);
}

TEST(Fonts, ExtentsAgreeWithDrawTextOnARealFace) {
  TextCanvas canvas(200, 20, MakeFont(u"Segoe UI", -13));
  const std::u16string text = u"Protection is on";
  SIZE size;
  ASSERT_TRUE(GetTextExtentPoint32W(canvas.Dc(), text.data(), static_cast<int>(text.size()), &size));
  RECT rect{0, 0, 0, 0};
  DrawTextW(canvas.Dc(), text.data(), -1, &rect, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(rect.right, size.cx);
  EXPECT_EQ(rect.bottom, size.cy);
  int fit = 0;
  int extents[16] = {};
  SIZE whole;
  // Asks how many of the 16 characters fit in half the text's width. The extents are running
  // widths, so the entry at fit - 1 is the width of the part that fits and must not pass the
  // limit.
  ASSERT_TRUE(GetTextExtentExPointW(canvas.Dc(), text.data(), 16, size.cx / 2, &fit, extents, &whole));
  EXPECT_GT(fit, 0);
  EXPECT_LT(fit, 16);
  EXPECT_LE(extents[fit - 1], size.cx / 2);
  RECT right{0, 0, 200, 20};
  DrawTextW(canvas.Dc(), text.data(), -1, &right, DT_SINGLELINE | DT_RIGHT);
  const RECT ink = canvas.InkBox(kInk);
  // Right-aligned text starts its own width before 200; one pixel more is allowed for ink that
  // reaches left of its origin.
  EXPECT_GE(ink.left, 200 - size.cx - 1);
  EXPECT_LE(ink.right, 200);
}

TEST(Fonts, OneTextMeasuresTheSameInTwoProcesses) {
  // Each measurement runs in a thread of its own, which is joined before the width is read.
  const auto measure = [] {
    LONG width = 0;
    std::thread([&width] {
      TextCanvas canvas(4, 4, MakeFont(u"Segoe UI", -12));
      SIZE size;
      GetTextExtentPoint32W(canvas.Dc(), u"Scan the whole computer", 23, &size);
      width = size.cx;
    }).join();
    return width;
  };
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const LONG width = measure();
    // The child leaves through _exit, so it runs none of the test program's cleanup and reports no
    // results of its own. Its width goes back through the pipe.
    _exit(write(pipeEnds[1], &width, sizeof width) == sizeof width ? 0 : 1);
  }
  LONG childWidth = 0;
  // Waits until the child has written, so the child's measurement is finished before the parent
  // makes its own below.
  ASSERT_EQ(read(pipeEnds[0], &childWidth, sizeof childWidth), static_cast<ssize_t>(sizeof childWidth));
  int status = 0;
  waitpid(child, &status, 0);
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  EXPECT_GT(childWidth, 0);
  EXPECT_EQ(measure(), childWidth);
}

TEST(Fonts, InstalledFacesAreTheLayersOwn) {
  EXPECT_TRUE(gdi::IsFaceInstalled(u"segoe ui"));
  EXPECT_FALSE(gdi::IsFaceInstalled(u"Open Sans"));
  // Replaces the list of installed faces, so the enumeration below must find exactly this one. The
  // first check above also shows that names match regardless of case.
  gdi::SetInstalledFaces({u"Open Sans"});
  EXPECT_TRUE(gdi::IsFaceInstalled(u"Open Sans"));
  int seen = 0;
  Canvas canvas(1, 1);
  LOGFONTW wanted;
  // The callback gets the address of seen through the LPARAM, and returning 1 lets the enumeration
  // go on.
  EnumFontFamiliesExW(
      canvas.Dc(), &wanted,
      [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM count) {
        ++*reinterpret_cast<int*>(count);
        return 1;
      },
      reinterpret_cast<LPARAM>(&seen), 0);
  EXPECT_EQ(seen, 1);
  // Brings the default faces back for the tests that follow.
  gdi::ResetInstalledFaces();
  EXPECT_FALSE(gdi::IsFaceInstalled(u"Open Sans"));
}

TEST(Fonts, APrivateFontFileAddsItsFaces) {
  machine::TemporaryPrefix prefix;
  const auto data = prefix.Root() / "drive_c" / "Data";
  std::filesystem::create_directories(data);
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", data / "Sans.ttf");
  std::ofstream(data / "broken.ttf") << "not a font";
  // Empties the list, so DejaVu Sans can be installed below only through the file added.
  gdi::SetInstalledFaces({});
  // The result is the number of faces added, so a file that is not a font gives 0.
  EXPECT_EQ(AddFontResourceExW(u"C:\\Data\\broken.ttf", FR_PRIVATE, nullptr), 0);
  EXPECT_EQ(AddFontResourceExW(u"C:\\Data\\Sans.ttf", 0, nullptr), 0) << "only private fonts";
  EXPECT_EQ(AddFontResourceExW(u"C:\\Data\\Sans.ttf", FR_PRIVATE, nullptr), 1);
  EXPECT_TRUE(gdi::IsFaceInstalled(u"DejaVu Sans"));
  gdi::ResetInstalledFaces();
}

TEST(Fonts, PathsAreCompactedInTheMiddle) {
  TextCanvas canvas(4, 4, MakeFont(gdi::kTestFaceName, -10, 6));
  // An array and not a pointer to a literal, since the path is shortened in place.
  char16_t path[] = u"C:\\Program Files\\Zemro\\zemroui.exe";
  // The limit is 20 characters of 6 pixels. The file name with its backslash takes 12 and the dots
  // 3, which leaves 5 for the start, "C:\Pr".
  ASSERT_TRUE(PathCompactPathW(canvas.Dc(), path, 6 * 20));
  EXPECT_EQ(std::u16string(path), u"C:\\Pr...\\zemroui.exe");
  char16_t fits[] = u"C:\\a.txt";
  PathCompactPathW(canvas.Dc(), fits, 600);
  EXPECT_EQ(std::u16string(fits), u"C:\\a.txt");
}

}  // namespace

namespace {

TEST(DrawState, DisabledTextIsEmbossedInShadowAndHighlight) {
  TextCanvas canvas(10, 12, MakeFont(gdi::kTestFaceName, -10, 6));
  // The text is passed as an LPARAM with its length, 1, after it.
  ASSERT_TRUE(DrawStateW(canvas.Dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(u"a"), 1, 0, 0, 0, 0,
                         DST_TEXT | DSS_DISABLED));
  // The shadow copy covers pixels 0 to 5 by 0 to 9 and lies over the highlight copy, which is one
  // pixel further right and down. So 6, 10 is reached by the highlight alone, and 7, 11 by
  // neither.
  EXPECT_EQ(canvas.At(0, 0), GetSysColor(COLOR_3DSHADOW));
  EXPECT_EQ(canvas.At(6, 10), GetSysColor(COLOR_3DHILIGHT)) << "the highlight shows one pixel down and right";
  EXPECT_EQ(canvas.At(7, 11), RGB(255, 255, 255));
}

TEST(DrawFrameControl, TheSizeGripDrawsDiagonalsInTheCorner) {
  Canvas canvas(12, 12);
  RECT grip{0, 0, 12, 12};
  ASSERT_TRUE(DrawFrameControl(canvas.Dc(), &grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP));
  // The diagonals show as different colours in neighbouring rows of the last column, while the
  // corner furthest from the grip keeps the face colour.
  EXPECT_EQ(canvas.At(11, 10), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(canvas.At(11, 9), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(canvas.At(0, 0), GetSysColor(COLOR_BTNFACE));
  // A scroll control drawn with state 0 is refused, unlike the size grip above.
  EXPECT_FALSE(DrawFrameControl(canvas.Dc(), &grip, DFC_SCROLL, 0));
}

}  // namespace
