#pragma once

#include <cstdint>
#include <unordered_map>

#include <litehtml/litehtml.h>

#include "CairoContainer.h"
#include "Mirror.h"
#include "hlrender/DocumentWatch.h"
#include "hlrender/PageView.h"

namespace hlrender {

// The page view over a litehtml mirror. The mirror is rebuilt when the document changed since the last
// build and laid out again when the width changed; scrolling moves the laid-out children of a scrolling
// element without another layout.
class LitehtmlView final : public PageView {
 public:
  explicit LitehtmlView(const DocumentWatch& watch);

  void SetViewport(SIZE size) override;
  SIZE Viewport() const override { return viewport_; }
  void SetResourceLoader(hlengine::ResourceLoader* loader) override;
  SIZE ContentSize() override;
  int MinWidth() override;
  int MinHeight(int width) override;
  std::optional<ElementBoxes> Boxes(hlengine::Element& element) override;
  std::optional<hlengine::IntrinsicWidths> Widths(hlengine::Element& element) override;
  std::optional<int> Height(hlengine::Element& element, int width) override;
  hlengine::Element* ElementAt(POINT point) override;
  bool IsVisible(hlengine::Element& element) override;
  std::optional<ScrollArea> Scrolling(hlengine::Element& element) override;
  bool ScrollTo(hlengine::Element& element, POINT position) override;
  bool ScrollIntoView(hlengine::Element& element, bool toTop) override;
  void Paint(cairo_t* cairo) override;
  unsigned Rebuilds() const override { return rebuilds_; }

 private:
  struct Scroller {
    SIZE content;
    POINT position;
  };

  // Brings the mirror up to date and lays it out at the width; false when there is nothing to show.
  bool Prepare(int width);
  bool Prepare() { return Prepare(viewport_.cx); }
  void MeasureScrollers();
  void PlacePopups();
  void Shift(litehtml::element& scroller, int dx, int dy);
  litehtml::element* MirrorOf(hlengine::Element& element);
  hlengine::Element* HitTest(litehtml::element& element, POINT point);
  void PaintPage(cairo_t* cairo, const litehtml::position& clip);
  void PaintScrollBars(cairo_t* cairo);
  litehtml::web_color CanvasColor();
  Scroller* ScrollerOf(const litehtml::element& element);
  uint32_t UidOf(const litehtml::element& element);

  const DocumentWatch& watch_;
  CairoContainer container_;
  litehtml::context context_;
  Mirror mirror_;
  uint64_t builtAt_ = 0;
  int laidOutWidth_ = -1;
  int neededWidth_ = 0;
  SIZE viewport_{800, 600};
  unsigned rebuilds_ = 0;
  bool painting_ = false;
  // By element UID, so that positions survive rebuilds of the mirror.
  std::unordered_map<uint32_t, Scroller> scrollers_;
};

}  // namespace hlrender
