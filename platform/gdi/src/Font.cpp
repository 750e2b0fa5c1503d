/*
 * Turns a logical font into a pango description and the pixel metrics that text is laid out with.
 * Construction copies the LOGFONTW and notes whether it names the test face. The first call of
 * Description or Metrics runs Resolve, which does the costly part once and keeps the result in the
 * object. Resolve picks a family by face name, converts the requested height into an em size and
 * measures the description in the calling thread's pango context.
 */
#include <algorithm>
#include <cmath>

#include "FontFaces.h"
#include "FontObject.h"
#include "crt/CaseFold.h"
#include "crt/Utf.h"
#include "gdi/FontFaces.h"

namespace gdi {
namespace {

constexpr int kDefaultEmPixels = 12;
constexpr double kReferenceEm = 1000.0;

int Rounded(double value) { return static_cast<int>(std::lround(value)); }

struct PangoMetrics {
  double ascent = 0;
  double descent = 0;
  double averageWidth = 0;
};

PangoMetrics MeasureDescription(const PangoFontDescription* description) {
  PangoFontMetrics* metrics = pango_context_get_metrics(ThreadPangoContext(), description, nullptr);
  // Pango counts in 1/PANGO_SCALE pixels. Dividing by a double keeps the fraction, so rounding
  // happens once, in Resolve.
  PangoMetrics result{pango_font_metrics_get_ascent(metrics) / double(PANGO_SCALE),
                      pango_font_metrics_get_descent(metrics) / double(PANGO_SCALE),
                      pango_font_metrics_get_approximate_char_width(metrics) / double(PANGO_SCALE)};
  pango_font_metrics_unref(metrics);
  return result;
}

void SetEmSize(PangoFontDescription* description, double emPixels) {
  pango_font_description_set_absolute_size(description, emPixels * PANGO_SCALE);
}

// A negative height is the character height (the em), a positive one the cell height (ascent and descent).
double EmPixels(PangoFontDescription* description, LONG height) {
  if (height < 0) {
    return -static_cast<double>(height);
  }
  if (height == 0) {
    return kDefaultEmPixels;
  }
  // Ascent and descent grow in step with the em, so one trial size gives the ratio. If they add up
  // to 1164 at an em of 1000, a cell height of 20 needs 20 * 1000 / 1164, about 17.2. The
  // description is left at the trial size, so the caller must set the final one.
  SetEmSize(description, kReferenceEm);
  const PangoMetrics reference = MeasureDescription(description);
  return height * kReferenceEm / (reference.ascent + reference.descent);
}

}  // namespace

Font::Font(const LOGFONTW& logFont) : Object(kKind), logFont_(logFont) {
  // FaceName reads up to the terminator, so a name that fills the whole array must be cut before
  // the next line uses it.
  logFont_.lfFaceName[LF_FACESIZE - 1] = u'\0';
  testFace_ = crt::EqualsIgnoreAsciiCase(FaceName(), kTestFaceName);
}

const PangoFontDescription* Font::Description() const {
  Resolve();
  return description_;
}

const FontMetrics& Font::Metrics() const {
  Resolve();
  return metrics_;
}

void Font::Resolve() const {
  std::call_once(resolved_, [this] {
    if (testFace_) {
      const int height = std::abs(logFont_.lfHeight);
      // The test face has no descent or leading: its whole height is ascent. A height of -16 with
      // no width gives 16 and a character width of 8, and description_ stays null.
      metrics_ = FontMetrics{height, 0, 0, TestCharWidth(), TestCharWidth()};
      return;
    }
    description_ = pango_font_description_new();
    pango_font_description_set_family(description_, DrawingFamily(FaceName()).c_str());
    // A weight of 0 means "don't care". Other weights pass unchanged, as both scales use 400 for
    // normal and 700 for bold.
    pango_font_description_set_weight(description_,
                                      static_cast<PangoWeight>(logFont_.lfWeight == 0 ? FW_NORMAL : logFont_.lfWeight));
    pango_font_description_set_style(description_, logFont_.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    const double em = EmPixels(description_, logFont_.lfHeight);
    SetEmSize(description_, em);
    const PangoMetrics measured = MeasureDescription(description_);
    metrics_.ascent = Rounded(measured.ascent);
    // A cell height asked for is the height answered, whatever the rounding of its parts.
    metrics_.descent = logFont_.lfHeight > 0 ? logFont_.lfHeight - metrics_.ascent : Rounded(measured.descent);
    // Leading is what the cell has beyond the em: a cell of 20 with an em of 17.2 leaves 3.
    metrics_.internalLeading = std::max(0, metrics_.Height() - Rounded(em));
    metrics_.averageWidth = Rounded(measured.averageWidth);
    metrics_.maxWidth = Rounded(em);
  });
}

Font::~Font() {
  // Still null for the test face and for a font that was never drawn or measured.
  if (description_ != nullptr) {
    pango_font_description_free(description_);
  }
}

std::u16string Font::FaceName() const { return std::u16string(logFont_.lfFaceName); }

int Font::TestCharWidth() const {
  return logFont_.lfWidth != 0 ? std::abs(logFont_.lfWidth) : std::abs(logFont_.lfHeight) / 2;
}

}  // namespace gdi
