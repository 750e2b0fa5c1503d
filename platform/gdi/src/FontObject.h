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
  const PangoFontDescription* Description() const;
  const FontMetrics& Metrics() const;
  int TestCharWidth() const;

 private:
  // Fonts are made far more often than drawn with (every device context starts with the system font), so the
  // text engine is asked about one when it is first drawn or measured, not when it is made.
  void Resolve() const;

  LOGFONTW logFont_;
  bool testFace_ = false;
  mutable std::once_flag resolved_;
  mutable PangoFontDescription* description_ = nullptr;
  mutable FontMetrics metrics_;
};

}  // namespace gdi
