#pragma once

// A logical font and what the text engine made of it.

#include <memory>
#include <mutex>
#include <string>

#include "ObjectTable.h"
#include "gdi/Text.h"

using PangoFontDescription = struct _PangoFontDescription;

namespace gdi {

struct FontMetrics {
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int averageWidth = 0;
  int maxWidth = 0;
  int Height() const { return ascent + descent; }
};

class Font : public Object {
 public:
  static constexpr ObjectKind kKind = ObjectKind::Font;
  explicit Font(const LOGFONTW& logFont);
  ~Font() override;

  const LOGFONTW& LogFont() const { return logFont_; }
  std::u16string FaceName() const;
  bool IsTestFace() const { return testFace_; }
  // The description pango draws with (null for the test face).
  const PangoFontDescription* Description() const { return description_; }
  const FontMetrics& Metrics() const { return metrics_; }
  int TestCharWidth() const;

 private:
  LOGFONTW logFont_;
  bool testFace_ = false;
  PangoFontDescription* description_ = nullptr;
  FontMetrics metrics_;
};

}  // namespace gdi
