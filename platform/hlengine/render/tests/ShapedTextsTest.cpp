#include "ShapedTexts.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include "PixelProbe.h"
#include "hlrender/CairoSurface.h"

namespace hlrender {
namespace {

using testing::SamePictures;

struct Unref {
  void operator()(void* object) const { g_object_unref(object); }
};

class ShapedTextsTest : public ::testing::Test {
 protected:
  ShapedTextsTest()
      : context_(pango_font_map_create_context(pango_cairo_font_map_get_default())),
        font_(pango_font_description_from_string("DejaVu Sans 10")) {}
  ~ShapedTextsTest() override { pango_font_description_free(font_); }

  PangoLayout* Shape(const std::string& text) {
    PangoLayout* layout = pango_layout_new(context_.get());
    pango_layout_set_font_description(layout, font_);
    pango_layout_set_text(layout, text.c_str(), -1);
    return layout;
  }

  // The texts drawn one under the other at a scale, each kept in `texts` or shaped anew, plain ones without a
  // layout when `plainly`.
  Surface Draw(ShapedTexts& texts, const std::vector<std::string>& lines, double scale, bool plainly = false) {
    Surface picture(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 120, 80));
    cairo_t* cairo = cairo_create(picture.get());
    cairo_scale(cairo, scale, scale);
    double y = 2;
    for (const std::string& text : lines) {
      texts.Follow(cairo);
      const ShapedTexts::Shape* shape = texts.Find(this, text);
      if (!shape && plainly) {
        shape = texts.KeepPlain(this, font_, text);
      }
      if (!shape) {
        shape = &texts.Keep(this, text, Shape(text));
      }
      cairo_move_to(cairo, 2, y);
      shape->Show(cairo);
      y += 14;
    }
    cairo_destroy(cairo);
    return picture;
  }

  void SetFont(const char* font) {
    pango_font_description_free(font_);
    font_ = pango_font_description_from_string(font);
  }

  std::unique_ptr<PangoContext, Unref> context_;
  PangoFontDescription* font_;
};

// Texts are found again by font and text; each generation holds the capacity, and a text found among the
// older ones is kept on with the recent ones while the oldest go.
TEST_F(ShapedTextsTest, KeepsTheTextsDrawnLast) {
  ShapedTexts texts(context_.get(), 2);
  const int otherFont = 0;
  EXPECT_FALSE(texts.Find(this, "a"));
  PangoLayout* a = texts.Keep(this, "a", Shape("a")).layout;
  EXPECT_EQ(texts.Find(this, "a")->layout, a);
  EXPECT_FALSE(texts.Find(&otherFont, "a"));
  texts.Keep(this, "b", Shape("b"));
  texts.Keep(this, "c", Shape("c"));  // a and b become the older ones
  EXPECT_EQ(texts.Find(this, "a")->layout, a);
  texts.Keep(this, "d", Shape("d"));  // c and a become the older ones, b goes
  texts.Keep(this, "e", Shape("e"));
  EXPECT_FALSE(texts.Find(this, "b"));
  for (const char* kept : {"a", "c", "d", "e"}) {
    EXPECT_TRUE(texts.Find(this, kept)) << kept;
  }
}

// Painting again on the same terms leaves the context as it was, so that kept texts stay shaped, with font
// options set on the context as the renderer sets them and without; a paint at another scale shapes them
// again, and they look as if shaped for it.
TEST_F(ShapedTextsTest, ShapesAgainOnlyForAnotherScale) {
  const std::vector<std::string> lines = {"Ty office", "AVA 12 KB", "ok"};
  for (const bool ownOptions : {false, true}) {
    if (ownOptions) {
      cairo_font_options_t* options = cairo_font_options_create();
      cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
      cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
      pango_cairo_context_set_font_options(context_.get(), options);
      cairo_font_options_destroy(options);
    }
    ShapedTexts texts(context_.get(), 16);
    Draw(texts, lines, 1);
    const unsigned serial = pango_context_get_serial(context_.get());
    Draw(texts, lines, 1);
    EXPECT_EQ(pango_context_get_serial(context_.get()), serial) << ownOptions;
    Surface kept = Draw(texts, lines, 2.5);
    ShapedTexts fresh(context_.get(), 16);
    Surface shapedAnew = Draw(fresh, lines, 2.5);
    EXPECT_TRUE(SamePictures(kept.get(), shapedAnew.get())) << ownOptions;
  }
}

// Plain texts kept without a layout land on the pixels their layouts put them on, in kerned, bold, italic, serif and
// monospaced faces, at the scale they were first shaped for and at the one the drawing takes next; what is not
// plain (other scripts, line breaks) is left to a layout.
TEST_F(ShapedTextsTest, PlainTextsDrawAsTheirLayouts) {
  const std::vector<std::string> lines = {"Ty office", "AVA 12 KB", "C:\\demo\\file_7.exe"};
  const char* kFonts[] = {"DejaVu Sans 10", "DejaVu Sans Bold 9", "DejaVu Serif Italic 11", "DejaVu Sans Mono 10"};
  for (const char* font : kFonts) {
    SetFont(font);
    ShapedTexts plainly(context_.get(), 16);
    ShapedTexts byLayouts(context_.get(), 16);
    for (const double scale : {1.0, 1.5, 1.0}) {
      const Surface plain = Draw(plainly, lines, scale, true);
      for (const std::string& line : lines) {
        const ShapedTexts::Shape* kept = plainly.Find(this, line);
        ASSERT_TRUE(kept) << line;
        EXPECT_EQ(kept->layout, nullptr) << line;
      }
      const Surface laidOut = Draw(byLayouts, lines, scale);
      EXPECT_TRUE(SamePictures(plain.get(), laidOut.get())) << font << " at " << scale;
    }
  }
  ShapedTexts texts(context_.get(), 16);
  for (const char* notPlain : {"caf\xC3\xA9", "two\nlines", ""}) {
    EXPECT_EQ(texts.KeepPlain(this, font_, notPlain), nullptr) << notPlain;
  }
}

}  // namespace
}  // namespace hlrender
