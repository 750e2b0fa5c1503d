#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <litehtml/litehtml.h>

#include "CairoContainer.h"
#include "ChangeJournal.h"
#include "Mirror.h"
#include "hlrender/CairoSurface.h"
#include "hlrender/DocumentWatch.h"
#include "hlrender/PageView.h"

namespace hlrender {

// The page view over a litehtml mirror. The mirror is built when a page loads or its sheets change; other
// changes are applied to the mirrored elements in place, laid out again only when they change what layout
// reads, and painted again only where they show. The page's picture is kept between paints. Scrolling moves
// the laid-out children of a scrolling element without another layout.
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
  Surface TakePicture() override;
  unsigned Rebuilds() const override { return rebuilds_; }

 private:
  struct Scroller {
    SIZE content;
    POINT position;
  };
  // The rows of a long row group by position, so that hit-testing looks only at rows near the point: the
  // shown rows with cells (children indices), their tops, and the furthest bottom of any row up to each;
  // and the group's own box, the area of its shown rows.
  struct RowIndex {
    RECT box{};
    std::vector<int> rows;
    std::vector<LONG> tops;
    std::vector<LONG> reach;
    bool ordered = true;
  };

  // Brings the mirror up to date and lays it out at the width; false when there is nothing to show.
  bool Prepare(int width);
  bool Prepare() { return Prepare(viewport_.cx); }
  void Synchronize();
  void Rebuild();
  void Restyle(hlengine::Element& element, bool remeasure);
  void RebuildChildren(hlengine::Element& element, const std::unordered_set<const hlengine::Element*>& touched);
  litehtml::element::ptr CellAround(hlengine::Element& changed);
  litehtml::html_tag::cell_relayout RelayoutCell(litehtml::element& cell);
  litehtml::html_tag::cell_relayout RelayoutCellHolding(hlengine::Element& element);
  void RelayoutChangedRows(hlengine::Element& element);
  void Damage(hlengine::Element& element);
  void DamageArea(const std::optional<RECT>& area);
  void DamageAll();
  void ForgetLayouts();
  // Brings the retained picture up to date; false while the page is being drawn.
  bool UpdatePicture();
  void RepaintDamage(bool shown);
  void MeasureScrollers();
  void PlacePopups();
  void Shift(litehtml::element& scroller, int dx, int dy);
  const RowIndex& RowIndexOf(litehtml::element& group);
  litehtml::element* MirrorOf(hlengine::Element& element);
  hlengine::Element* HitTest(litehtml::element& element, POINT point);
  // The deepest element at the point among a laid-out element's children, the last child first.
  static bool IsPaintedOverFlow(const litehtml::element& element);
  hlengine::Element* HitTestChildren(litehtml::element& element, POINT point);
  void PaintPage(cairo_t* cairo, const litehtml::position& clip);
  void PaintScrollBars(cairo_t* cairo);
  litehtml::web_color CanvasColor();
  Scroller* ScrollerOf(const litehtml::element& element);
  uint32_t UidOf(const litehtml::element& element);

  const DocumentWatch& watch_;
  ChangeJournal journal_;
  CairoContainer container_;
  litehtml::context context_;
  Mirror mirror_;
  bool stale_ = true;
  uint64_t builtSheets_ = 0;
  uint64_t builtMaster_ = 0;
  int laidOutWidth_ = -1;
  int neededWidth_ = 0;
  SIZE viewport_{800, 600};
  unsigned rebuilds_ = 0;
  bool painting_ = false;
  // By element UID, so that positions survive rebuilds of the mirror.
  std::unordered_map<uint32_t, Scroller> scrollers_;
  // Built on first use after each layout or scroll.
  std::unordered_map<const litehtml::element*, RowIndex> rowIndexes_;
  // The page as last painted, and the parts of it to paint again.
  Surface picture_;
  std::vector<RECT> damage_;
};

}  // namespace hlrender
