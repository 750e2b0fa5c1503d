#include "LitehtmlView.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

#include "DrawEventSender.h"
#include "DrawnElements.h"
#include "MasterSheet.h"
#include "PageCanvas.h"
#include "UpdatePlan.h"
#include "gdi/ImageSurfaces.h"
#include "hlengine/Document.h"
#include "hlengine/Element.h"
#include "hlengine/MasterStyles.h"

namespace hlrender {
namespace {

constexpr int kScrollBarWidth = 8;
// Past this many separate damaged areas, one area around them all paints faster.
constexpr size_t kMostDamagedAreas = 16;
// Row groups with more rows than this are hit-tested through their row index.
constexpr size_t kIndexedRows = 64;

RECT Grown(const RECT& box, const litehtml::margins& by) {
  return RECT{box.left - by.left, box.top - by.top, box.right + by.right, box.bottom + by.bottom};
}

bool Contains(const RECT& box, POINT point) {
  return point.x >= box.left && point.x < box.right && point.y >= box.top && point.y < box.bottom;
}

bool IsRowOrGroup(const litehtml::element& element) {
  switch (element.get_display()) {
    case litehtml::display_table_row:
    case litehtml::display_table_row_group:
    case litehtml::display_table_header_group:
    case litehtml::display_table_footer_group:
      return true;
    default:
      return false;
  }
}

ElementBoxes BoxesOf(litehtml::element& element);

bool IsTable(const litehtml::element& element) {
  return element.get_display() == litehtml::display_table || element.get_display() == litehtml::display_inline_table;
}

// Tables, row groups and rows: a change of their children makes their tables' grids anew.
bool MakesGrid(const litehtml::element& element) { return IsTable(element) || IsRowOrGroup(element); }

// Whether any of the elements is the top or under it.
bool HoldsAny(const litehtml::element& top, const std::vector<litehtml::element*>& elements) {
  return std::ranges::any_of(elements, [&top](litehtml::element* element) {
    for (litehtml::element::ptr at = element->shared_from_this(); at; at = at->parent()) {
      if (at.get() == &top) {
        return true;
      }
    }
    return false;
  });
}

bool HasShownChild(const litehtml::element& element) {
  for (size_t i = 0; i < element.get_children_count(); ++i) {
    if (element.get_child(static_cast<int>(i))->get_display() != litehtml::display_none) {
      return true;
    }
  }
  return false;
}

RECT Union(const RECT& a, const RECT& b) {
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

ElementBoxes PlacedBoxesOf(const litehtml::element& element) {
  const litehtml::position placement = element.get_placement();
  ElementBoxes boxes;
  boxes.content = RECT{placement.left(), placement.top(), placement.right(), placement.bottom()};
  boxes.padding = Grown(boxes.content, element.get_paddings());
  boxes.border = Grown(boxes.padding, element.get_borders());
  boxes.margin = Grown(boxes.border, element.get_margins());
  return boxes;
}

// The pieces of an inline element, one per line it runs over, in document coordinates. litehtml gives
// them relative to the block that holds the lines, whose content box is where the element itself sits.
std::vector<RECT> InlineBoxesOf(litehtml::element& element) {
  litehtml::position::vector pieces;
  element.get_inline_boxes(pieces);
  const litehtml::position origin = element.get_placement();
  std::vector<RECT> boxes;
  for (const litehtml::position& piece : pieces) {
    boxes.push_back(
        RECT{origin.x + piece.left(), origin.y + piece.top(), origin.x + piece.right(), origin.y + piece.bottom()});
  }
  return boxes;
}

ElementBoxes InlineElementBoxesOf(litehtml::element& element) {
  ElementBoxes boxes{};
  const std::vector<RECT> pieces = InlineBoxesOf(element);
  if (pieces.empty()) {
    return PlacedBoxesOf(element);
  }
  boxes.border = pieces.front();
  for (const RECT& piece : pieces) {
    boxes.border = Union(boxes.border, piece);
  }
  boxes.margin = boxes.border;
  const litehtml::margins borders = element.get_borders();
  boxes.padding = boxes.border;
  boxes.padding.left += borders.left;
  boxes.padding.right -= borders.right;
  const litehtml::margins paddings = element.get_paddings();
  boxes.content = boxes.padding;
  boxes.content.left += paddings.left;
  boxes.content.right -= paddings.right;
  return boxes;
}

// Rows and row groups get no place of their own: theirs is the area their cells cover.
ElementBoxes RowBoxesOf(litehtml::element& element) {
  ElementBoxes boxes{};
  bool any = false;
  for (size_t i = 0; i < element.get_children_count(); ++i) {
    const litehtml::element::ptr child = element.get_child(static_cast<int>(i));
    if (child->get_display() == litehtml::display_none) {
      continue;
    }
    const RECT cell = BoxesOf(*child).border;
    boxes.content = any ? Union(boxes.content, cell) : cell;
    any = true;
  }
  boxes.padding = boxes.border = boxes.margin = boxes.content;
  return boxes;
}

// Laid out at all: neither the element nor an ancestor is display none.
bool IsDisplayed(litehtml::element& element) {
  for (litehtml::element::ptr at = element.shared_from_this(); at; at = at->parent()) {
    if (at->get_display() == litehtml::display_none || at->skip()) {
      return false;
    }
  }
  return true;
}

bool IsInline(const litehtml::element& element) { return element.get_display() == litehtml::display_inline; }

// Row groups long enough to be hit-tested through their row index.
bool IsIndexed(const litehtml::element& element) {
  return element.get_children_count() > kIndexedRows && IsRowOrGroup(element) &&
         element.get_display() != litehtml::display_table_row;
}

ElementBoxes BoxesOf(litehtml::element& element) {
  if (IsRowOrGroup(element)) {
    return RowBoxesOf(element);
  }
  if (IsInline(element) && !element.is_replaced() && element.get_position().width == 0) {
    return InlineElementBoxesOf(element);
  }
  return PlacedBoxesOf(element);
}

bool Intersects(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Where a subtree paints: its elements' margin boxes and its text runs.
std::optional<RECT> PaintedArea(litehtml::element& top) {
  std::optional<RECT> area;
  auto add = [&area](const RECT& box) { area = area ? Union(*area, box) : box; };
  std::vector<litehtml::element*> pending{&top};
  while (!pending.empty()) {
    litehtml::element& element = *pending.back();
    pending.pop_back();
    if (element.get_display() == litehtml::display_none) {
      continue;
    }
    if (element.get_display() == litehtml::display_inline_text) {
      const litehtml::position at = element.get_placement();
      add(RECT{at.left(), at.top(), at.right(), at.bottom()});
      continue;
    }
    add(BoxesOf(element).margin);
    for (size_t i = 0; i < element.get_children_count(); ++i) {
      pending.push_back(element.get_child(static_cast<int>(i)).get());
    }
  }
  return area;
}

}  // namespace

LitehtmlView::LitehtmlView(const DocumentWatch& watch)
    : watch_(watch), journal_(watch, [this](hlengine::Element& top) { ForgetMirrored(mirror_, top); }) {
  context_.load_master_stylesheet(MasterSheet());
  container_.SetViewport(viewport_.cx, viewport_.cy);
}

void LitehtmlView::SetViewport(SIZE size) {
  if (size.cx == viewport_.cx && size.cy == viewport_.cy) {
    return;
  }
  viewport_ = size;
  container_.SetViewport(size.cx, size.cy);
  ForgetLayouts();
}

void LitehtmlView::SetResourceLoader(hlengine::ResourceLoader* loader) {
  container_.Images().SetLoader(loader);
  stale_ = true;
}

bool LitehtmlView::Prepare(int width) {
  if (!watch_.Alive()) {
    return false;
  }
  // Handlers that draw may ask where things are; the mirror stays as it is until the page is done.
  if (!painting_) {
    Synchronize();
  }
  if (!mirror_.document || !mirror_.document->root()) {
    return false;
  }
  if (laidOutWidth_ != width && !painting_) {
    rowIndexes_.clear();
    // Scrolling and popups move what they hold after layout: their cells are laid out anew.
    for (litehtml::element* moved : mirror_.scrollers) {
      ForgetLayoutAround(*moved);
    }
    for (litehtml::element* moved : mirror_.popups) {
      ForgetLayoutAround(*moved);
    }
    neededWidth_ = mirror_.document->render(std::max(width, 1));
    laidOutWidth_ = width;
    MeasureScrollers();
    PlacePopups();
    DamageAll();
  }
  return true;
}

void LitehtmlView::Synchronize() {
  const hlengine::Document& document = watch_.Document();
  if (stale_ || journal_.NeedsRebuild() || !mirror_.document || builtSheets_ != document.SheetsEpoch() ||
      builtMaster_ != hlengine::MasterStyles::Version()) {
    journal_.Take();
    Rebuild();
    return;
  }
  const UpdatePlan plan(journal_.Take(), document, mirror_);
  if (plan.RebuildAll()) {
    Rebuild();
    return;
  }
  for (hlengine::Element* element : plan.Rebuilds()) {
    RebuildChildren(*element, plan.Touched());
  }
  for (const UpdatePlan::Restyle& restyle : plan.Restyles()) {
    Restyle(*restyle.element, restyle.remeasure);
  }
  for (hlengine::Element* element : plan.Redraws()) {
    Damage(*element);
  }
}

void LitehtmlView::Rebuild() {
  hlengine::Document& document = watch_.Document();
  stale_ = false;
  builtSheets_ = document.SheetsEpoch();
  builtMaster_ = hlengine::MasterStyles::Version();
  container_.SetBaseUrl(document.BaseUrl());
  container_.SetSheetLoader(document.Loader());
  mirror_ = BuildMirror(document, container_, context_);
  ++rebuilds_;
  laidOutWidth_ = -1;
}

// Styles the element again, and the elements after it when selectors compare siblings.
void LitehtmlView::Restyle(hlengine::Element& element, bool remeasure) {
  for (hlengine::Element* at = &element; at; at = mirror_.siblingSelectors ? at->NextSibling() : nullptr) {
    bool layoutChanged = false;
    if (!RestyleMirrored(mirror_, watch_.Document(), container_, context_, *at, layoutChanged)) {
      continue;
    }
    if (!layoutChanged && !remeasure) {
      Damage(*at);
    } else if (RelayoutCellHolding(*at) == litehtml::html_tag::cell_relayout::table) {
      ForgetLayoutAround(mirror_, *at);
      laidOutWidth_ = -1;
    }
  }
}

// What is inside a cell, the cell itself not included (it is styled with its row, which its table's grid
// reads), lays out with the cell alone when it can.
litehtml::html_tag::cell_relayout LitehtmlView::RelayoutCellHolding(hlengine::Element& element) {
  const litehtml::element::ptr cell = laidOutWidth_ >= 0 ? CellAround(element) : nullptr;
  if (!cell || !cell->parent() || DomOf(*cell) == &element) {
    return litehtml::html_tag::cell_relayout::table;
  }
  const std::optional<RECT> before = PaintedArea(*cell->parent());
  const litehtml::html_tag::cell_relayout done = RelayoutCell(*cell);
  if (done == litehtml::html_tag::cell_relayout::cell) {
    DamageArea(before);
    DamageArea(PaintedArea(*cell->parent()));
  } else if (done == litehtml::html_tag::cell_relayout::around) {
    laidOutWidth_ = -1;
  }
  return done;
}

void LitehtmlView::RebuildChildren(hlengine::Element& element,
                                   const std::unordered_set<const hlengine::Element*>& touched) {
  // What the cell's row painted before the change goes too: its content may have covered more.
  const litehtml::element::ptr cell = laidOutWidth_ >= 0 ? CellAround(element) : nullptr;
  const std::optional<RECT> before = cell && cell->parent() ? PaintedArea(*cell->parent()) : std::nullopt;
  if (!RebuildMirroredChildren(mirror_, watch_.Document(), container_, context_, element, touched)) {
    return;
  }
  if (before && RelayoutCell(*cell) == litehtml::html_tag::cell_relayout::cell) {
    DamageArea(before);
    DamageArea(PaintedArea(*cell->parent()));
  } else {
    RelayoutChangedRows(element);
    laidOutWidth_ = -1;
  }
}

// Rows that came to or went from a laid-out table: the table lays out those that came and moves those below,
// and keeps that layout when the page is laid out next; not in a table that holds what is moved after layout
// (scrolled content, popups).
void LitehtmlView::RelayoutChangedRows(hlengine::Element& element) {
  const auto mirrored = mirror_.toMirror.find(&element);
  if (mirrored == mirror_.toMirror.end() || !MakesGrid(*mirrored->second) ||
      mirrored->second->get_display() == litehtml::display_table_row) {
    return;
  }
  litehtml::element::ptr table = mirrored->second->shared_from_this();
  table = IsTable(*table) ? table : table->parent();
  auto* grid = dynamic_cast<litehtml::html_tag*>(table.get());
  if (grid && IsTable(*grid) && !HoldsAny(*table, mirror_.scrollers) && !HoldsAny(*table, mirror_.popups)) {
    grid->relayout_changed_rows();
  }
}

// The table cell a change of the element's children is inside, unless the change makes table grids anew
// (their rows stay unplaced until the next layout).
litehtml::element::ptr LitehtmlView::CellAround(hlengine::Element& changed) {
  const auto mirrored = mirror_.toMirror.find(&changed);
  litehtml::element::ptr cell = mirrored == mirror_.toMirror.end() ? nullptr : mirrored->second->shared_from_this();
  for (; cell && cell->get_display() != litehtml::display_table_cell; cell = cell->parent()) {
    if (MakesGrid(*cell)) {
      return nullptr;
    }
  }
  return cell;
}

// A changed cell is laid out alone, and when it moves the rows below it, the page around its table keeps the
// table's layout; not in a table that holds what is moved after layout (scrolled content, popups).
litehtml::html_tag::cell_relayout LitehtmlView::RelayoutCell(litehtml::element& cell) {
  litehtml::element::ptr table = cell.parent();
  while (table && !IsTable(*table)) {
    table = table->parent();
  }
  auto* grid = dynamic_cast<litehtml::html_tag*>(table.get());
  if (!grid || HoldsAny(*table, mirror_.scrollers) || HoldsAny(*table, mirror_.popups)) {
    return litehtml::html_tag::cell_relayout::table;
  }
  return grid->relayout_cell(cell.shared_from_this());
}

// Only while the layout stays: a new layout repaints everything anyway.
void LitehtmlView::Damage(hlengine::Element& element) {
  const auto found = mirror_.toMirror.find(&element);
  litehtml::element* mirrored = found == mirror_.toMirror.end() ? nullptr : found->second;
  if (laidOutWidth_ < 0 || !mirrored || !IsDisplayed(*mirrored)) {
    return;
  }
  // The root's and the body's backgrounds paint the whole canvas.
  if (!mirrored->parent() || !mirrored->parent()->parent()) {
    DamageAll();
    return;
  }
  // The root and the body of a frame's page paint the frame's canvas.
  litehtml::element* painted = mirrored;
  if (mirror_.framePages.contains(painted->parent().get())) {
    painted = painted->parent().get();
  }
  if (mirror_.framePages.contains(painted)) {
    painted = painted->parent().get();
  }
  // A cell is painted with its row, which is styled with it.
  if (painted->parent() && painted->parent()->get_display() == litehtml::display_table_row) {
    painted = painted->parent().get();
  }
  DamageArea(PaintedArea(*painted));
}

void LitehtmlView::DamageArea(const std::optional<RECT>& area) {
  const RECT view{0, 0, viewport_.cx, viewport_.cy};
  if (!area || !Intersects(*area, view)) {
    return;
  }
  if (damage_.size() >= kMostDamagedAreas) {
    RECT all = *area;
    for (const RECT& damaged : damage_) {
      all = Union(all, damaged);
    }
    damage_.assign(1, all);
    return;
  }
  damage_.push_back(*area);
}

// Every cell is measured and laid out anew at the next layout.
void LitehtmlView::ForgetLayouts() {
  if (mirror_.document) {
    mirror_.document->forget_layouts();
  }
  laidOutWidth_ = -1;
}

void LitehtmlView::DamageAll() { damage_.assign(1, RECT{0, 0, viewport_.cx, viewport_.cy}); }

uint32_t LitehtmlView::UidOf(const litehtml::element& element) { return DomOf(element)->Uid(); }

LitehtmlView::Scroller* LitehtmlView::ScrollerOf(const litehtml::element& element) {
  if (std::find(mirror_.scrollers.begin(), mirror_.scrollers.end(), &element) == mirror_.scrollers.end()) {
    return nullptr;
  }
  return &scrollers_[UidOf(element)];
}

void LitehtmlView::MeasureScrollers() {
  for (litehtml::element* element : mirror_.scrollers) {
    const litehtml::position& box = element->get_position();
    const SIZE view{box.width + element->padding_left() + element->padding_right(),
                    box.height + element->padding_top() + element->padding_bottom()};
    int right = 0, bottom = 0;
    for (size_t i = 0; i < element->get_children_count(); ++i) {
      const litehtml::element::ptr child = element->get_child(static_cast<int>(i));
      const litehtml::position& at = child->get_position();
      right = std::max(right, at.right() + child->content_margins_right());
      bottom = std::max(bottom, at.bottom() + child->content_margins_bottom());
    }
    Scroller& scroller = scrollers_[UidOf(*element)];
    scroller.content = SIZE{std::max(view.cx, right + element->padding_left() + element->padding_right()),
                            std::max(view.cy, bottom + element->padding_top() + element->padding_bottom())};
    scroller.position.x = std::clamp<LONG>(scroller.position.x, 0, scroller.content.cx - view.cx);
    scroller.position.y = std::clamp<LONG>(scroller.position.y, 0, scroller.content.cy - view.cy);
    Shift(*element, -scroller.position.x, -scroller.position.y);
  }
}

// The engine places popups in document coordinates (their runtime "left" and "top"), whatever box holds them.
void LitehtmlView::PlacePopups() {
  for (litehtml::element* popup : mirror_.popups) {
    const hlengine::Element& dom = *DomOf(*popup);
    const std::string* left = dom.FindRuntimeStyle("left");
    const std::string* top = dom.FindRuntimeStyle("top");
    if (!left || !top) {
      continue;
    }
    const RECT border = BoxesOf(*popup).border;
    litehtml::position& at = popup->get_position();
    at.x += std::atoi(left->c_str()) - border.left;
    at.y += std::atoi(top->c_str()) - border.top;
  }
}

void LitehtmlView::Shift(litehtml::element& scroller, int dx, int dy) {
  rowIndexes_.clear();
  for (size_t i = 0; i < scroller.get_children_count(); ++i) {
    litehtml::position& at = scroller.get_child(static_cast<int>(i))->get_position();
    at.x += dx;
    at.y += dy;
  }
}

litehtml::element* LitehtmlView::MirrorOf(hlengine::Element& element) {
  if (!Prepare()) {
    return nullptr;
  }
  const auto found = mirror_.toMirror.find(&element);
  return found == mirror_.toMirror.end() ? nullptr : found->second;
}

SIZE LitehtmlView::ContentSize() {
  if (!Prepare()) {
    return SIZE{};
  }
  return SIZE{mirror_.document->width(), mirror_.document->height()};
}

// Laid out at one pixel every line breaks wherever it can; litehtml then answers the width its widest
// piece needs with everything around it, which the document's extent misses on the far side.
int LitehtmlView::MinWidth() {
  if (!Prepare(1)) {
    return 0;
  }
  return neededWidth_;
}

int LitehtmlView::MinHeight(int width) {
  if (!Prepare(width)) {
    return 0;
  }
  return mirror_.document->height();
}

std::optional<ElementBoxes> LitehtmlView::Boxes(hlengine::Element& element) {
  litehtml::element* mirrored = MirrorOf(element);
  if (!mirrored || !IsDisplayed(*mirrored)) {
    return std::nullopt;
  }
  return BoxesOf(*mirrored);
}

// The element is laid out on its own at one pixel, where every line breaks wherever it can, and at a width
// nothing reaches, where no line breaks; the page is laid out again when next asked.
std::optional<hlengine::IntrinsicWidths> LitehtmlView::Widths(hlengine::Element& element) {
  constexpr int kUnbounded = 1 << 20;
  litehtml::element* mirrored = MirrorOf(element);
  if (!mirrored || !IsDisplayed(*mirrored)) {
    return std::nullopt;
  }
  hlengine::IntrinsicWidths widths;
  widths.minimal = mirrored->render(0, 0, 1);
  widths.maximal = mirrored->render(0, 0, kUnbounded);
  ForgetLayouts();
  return widths;
}

// Laid out on its own the same way, at the width asked for; the page is laid out again when next asked.
std::optional<int> LitehtmlView::Height(hlengine::Element& element, int width) {
  litehtml::element* mirrored = MirrorOf(element);
  if (!mirrored || !IsDisplayed(*mirrored)) {
    return std::nullopt;
  }
  mirrored->render(0, 0, std::max(width, 1));
  ForgetLayouts();
  if (mirrored->get_css_height().is_predefined() || mirrored->get_children_count() == 0) {
    return mirrored->height();
  }
  // A height of its own (an animated box is given one step by step) does not change what its content needs.
  int contentBottom = 0;
  for (size_t index = 0; index < mirrored->get_children_count(); ++index) {
    const litehtml::element::ptr child = mirrored->get_child(static_cast<int>(index));
    if (IsDisplayed(*child)) {
      contentBottom = std::max(contentBottom, child->bottom());
    }
  }
  return contentBottom + mirrored->content_margins_top() + mirrored->content_margins_bottom();
}

hlengine::Element* LitehtmlView::ElementAt(POINT point) {
  if (!Prepare()) {
    return nullptr;
  }
  for (auto popup = mirror_.popups.rbegin(); popup != mirror_.popups.rend(); ++popup) {
    if (hlengine::Element* hit = IsDisplayed(**popup) ? HitTest(**popup, point) : nullptr) {
      return hit;
    }
  }
  return HitTest(*mirror_.document->root(), point);
}

bool LitehtmlView::IsPaintedOverFlow(const litehtml::element& element) {
  return element.get_float() != litehtml::float_none || element.is_positioned();
}

hlengine::Element* LitehtmlView::HitTest(litehtml::element& element, POINT point) {
  if (element.get_display() == litehtml::display_none || element.get_display() == litehtml::display_inline_text) {
    return nullptr;
  }
  const bool inside =
      IsInline(element) && element.get_position().width == 0
          ? std::ranges::any_of(InlineBoxesOf(element), [&](const RECT& box) { return Contains(box, point); })
          : Contains(IsIndexed(element) ? RowIndexOf(element).box : BoxesOf(element).border, point);
  // Rows are exactly the area of their cells, and what overflow hides cannot be hit.
  if (!inside && (element.get_overflow() > litehtml::overflow_visible || IsRowOrGroup(element))) {
    return nullptr;
  }
  if (hlengine::Element* hit = HitTestChildren(element, point)) {
    return hit;
  }
  return inside && element.get_visibility() == litehtml::visibility_visible ? DomOf(element) : nullptr;
}

// A row can only hold points between its top and its furthest bottom, and rows come down the page in order.
// Rows without shown cells are hit nowhere and are left out.
hlengine::Element* LitehtmlView::HitTestChildren(litehtml::element& element, POINT point) {
  const RowIndex* index = IsIndexed(element) ? &RowIndexOf(element) : nullptr;
  if (!index || !index->ordered) {
    // Floats and positioned boxes are painted over the blocks in flow beside them, whose boxes reach under a
    // float though their lines go round it: they are hit first, as they are seen.
    for (const bool over : {true, false}) {
      for (size_t i = element.get_children_count(); i-- > 0;) {
        litehtml::element& child = *element.get_child(static_cast<int>(i));
        if (IsPaintedOverFlow(child) != over) {
          continue;
        }
        if (hlengine::Element* hit = HitTest(child, point)) {
          return hit;
        }
      }
    }
    return nullptr;
  }
  const auto below = std::upper_bound(index->tops.begin(), index->tops.end(), point.y);
  const auto reaching = std::upper_bound(index->reach.begin(), index->reach.end(), point.y);
  const ptrdiff_t first = reaching - index->reach.begin();
  for (ptrdiff_t i = (below - index->tops.begin()) - 1; i >= first; --i) {
    if (hlengine::Element* hit = HitTest(*element.get_child(index->rows[static_cast<size_t>(i)]), point)) {
      return hit;
    }
  }
  return nullptr;
}

const LitehtmlView::RowIndex& LitehtmlView::RowIndexOf(litehtml::element& group) {
  const auto [found, added] = rowIndexes_.try_emplace(&group);
  RowIndex& index = found->second;
  if (!added) {
    return index;
  }
  bool any = false;
  for (size_t i = 0; i < group.get_children_count(); ++i) {
    litehtml::element& row = *group.get_child(static_cast<int>(i));
    if (row.get_display() == litehtml::display_none) {
      continue;
    }
    const RECT box = BoxesOf(row).border;
    index.box = any ? Union(index.box, box) : box;
    any = true;
    if (!HasShownChild(row)) {
      continue;
    }
    index.ordered = index.ordered && (index.tops.empty() || box.top >= index.tops.back());
    index.rows.push_back(static_cast<int>(i));
    index.tops.push_back(box.top);
    index.reach.push_back(index.reach.empty() ? box.bottom : std::max(index.reach.back(), box.bottom));
  }
  return index;
}

bool LitehtmlView::IsVisible(hlengine::Element& element) {
  litehtml::element* mirrored = MirrorOf(element);
  return mirrored && mirrored->get_visibility() == litehtml::visibility_visible && IsDisplayed(*mirrored);
}

std::optional<ScrollArea> LitehtmlView::Scrolling(hlengine::Element& element) {
  litehtml::element* mirrored = MirrorOf(element);
  if (!mirrored) {
    return std::nullopt;
  }
  ScrollArea area;
  area.view = BoxesOf(*mirrored).padding;
  area.content = SIZE{area.view.right - area.view.left, area.view.bottom - area.view.top};
  if (const Scroller* scroller = ScrollerOf(*mirrored)) {
    area.content = scroller->content;
    area.position = scroller->position;
  }
  return area;
}

bool LitehtmlView::ScrollTo(hlengine::Element& element, POINT position) {
  litehtml::element* mirrored = MirrorOf(element);
  Scroller* scroller = mirrored ? ScrollerOf(*mirrored) : nullptr;
  if (!scroller) {
    return false;
  }
  const RECT view = BoxesOf(*mirrored).padding;
  position.x = std::clamp<LONG>(position.x, 0, std::max<LONG>(0, scroller->content.cx - (view.right - view.left)));
  position.y = std::clamp<LONG>(position.y, 0, std::max<LONG>(0, scroller->content.cy - (view.bottom - view.top)));
  Shift(*mirrored, scroller->position.x - position.x, scroller->position.y - position.y);
  scroller->position = position;
  DamageAll();
  return true;
}

bool LitehtmlView::ScrollIntoView(hlengine::Element& element, bool toTop) {
  litehtml::element* mirrored = MirrorOf(element);
  if (!mirrored) {
    return false;
  }
  for (litehtml::element::ptr at = mirrored->parent(); at; at = at->parent()) {
    Scroller* scroller = ScrollerOf(*at);
    if (!scroller) {
      continue;
    }
    const RECT box = BoxesOf(*mirrored).border;
    const RECT view = BoxesOf(*at).padding;
    POINT position = scroller->position;
    if (toTop || box.top < view.top) {
      position.y += box.top - view.top;
    } else if (box.bottom > view.bottom) {
      position.y += std::min(box.bottom - view.bottom, box.top - view.top);
    }
    if (box.left < view.left) {
      position.x += box.left - view.left;
    } else if (box.right > view.right) {
      position.x += std::min(box.right - view.right, box.left - view.left);
    }
    ScrollTo(*DomOf(*at), position);
  }
  return true;
}

// As in browsers, the root's background covers the whole view, and the body's when the root has none.
litehtml::web_color LitehtmlView::CanvasColor() {
  const litehtml::web_color canvas = CanvasColorOf(*mirror_.document->root());
  return canvas.alpha ? canvas : litehtml::web_color(255, 255, 255);
}

void LitehtmlView::Paint(cairo_t* cairo) {
  if (!UpdatePicture()) {
    return;
  }
  cairo_save(cairo);
  cairo_rectangle(cairo, 0, 0, viewport_.cx, viewport_.cy);
  cairo_clip(cairo);
  cairo_set_source_surface(cairo, picture_.get(), 0, 0);
  cairo_paint(cairo);
  cairo_restore(cairo);
}

Surface LitehtmlView::TakePicture() {
  if (!UpdatePicture()) {
    return nullptr;
  }
  cairo_surface_flush(picture_.get());
  return std::move(picture_);
}

bool LitehtmlView::UpdatePicture() {
  // A handler that draws may make the window paint again; the page it is part of is still being drawn.
  if (painting_) {
    return false;
  }
  const bool shown = Prepare();
  const int width = std::max<int>(viewport_.cx, 1);
  const int height = std::max<int>(viewport_.cy, 1);
  if (!picture_ || cairo_image_surface_get_width(picture_.get()) != width ||
      cairo_image_surface_get_height(picture_.get()) != height) {
    picture_.reset(gdi::NewImageSurface(CAIRO_FORMAT_ARGB32, width, height, gdi::SurfacePages::AllAtOnce));
    DamageAll();
  }
  if (!damage_.empty()) {
    RepaintDamage(shown);
  }
  return true;
}

// litehtml walks only what meets the bounds of the damage; cairo keeps the paint inside its areas.
void LitehtmlView::RepaintDamage(bool shown) {
  cairo_t* cairo = cairo_create(picture_.get());
  RECT bounds = damage_.front();
  for (const RECT& area : damage_) {
    cairo_rectangle(cairo, area.left, area.top, area.right - area.left, area.bottom - area.top);
    bounds = Union(bounds, area);
  }
  damage_.clear();
  cairo_clip(cairo);
  // The canvas is opaque and covers the damage whole; a page not shown leaves it white.
  const litehtml::web_color canvas = shown ? CanvasColor() : litehtml::web_color(255, 255, 255);
  cairo_set_source_rgb(cairo, canvas.red / 255.0, canvas.green / 255.0, canvas.blue / 255.0);
  cairo_paint(cairo);
  if (shown) {
    const litehtml::position clip(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
    painting_ = true;
    DrawEventSender sender(container_, cairo, watch_.Document().Window());
    PaintPage(cairo, clip);
    sender.FinishPage();
    painting_ = false;
  }
  cairo_destroy(cairo);
  cairo_surface_flush(picture_.get());
}

// The shown popups are left out of the page and painted over it, each with what it holds.
void LitehtmlView::PaintPage(cairo_t* cairo, const litehtml::position& clip) {
  const auto hdc = reinterpret_cast<litehtml::uint_ptr>(cairo);
  std::vector<litehtml::element*> popups;
  std::ranges::copy_if(mirror_.popups, std::back_inserter(popups),
                       [](litehtml::element* popup) { return IsDisplayed(*popup); });
  for (litehtml::element* popup : popups) {
    popup->skip(true);
  }
  mirror_.document->draw(hdc, 0, 0, &clip);
  PaintScrollBars(cairo);
  for (litehtml::element* popup : popups) {
    popup->skip(false);
    const litehtml::element::ptr parent = popup->parent();
    const litehtml::position origin = parent ? parent->get_placement() : litehtml::position();
    popup->draw(hdc, origin.x, origin.y, &clip);
    popup->draw_stacking_context(hdc, origin.x, origin.y, &clip, true);
  }
}

void LitehtmlView::PaintScrollBars(cairo_t* cairo) {
  for (litehtml::element* element : mirror_.scrollers) {
    const Scroller* scroller = ScrollerOf(*element);
    const RECT view = BoxesOf(*element).padding;
    const int height = view.bottom - view.top;
    if (!scroller || scroller->content.cy <= height || height <= 0) {
      continue;
    }
    const double left = view.right - kScrollBarWidth;
    cairo_set_source_rgb(cairo, 0.88, 0.88, 0.88);
    cairo_rectangle(cairo, left, view.top, kScrollBarWidth, height);
    cairo_fill(cairo);
    const double thumb = std::max(16.0, static_cast<double>(height) * height / scroller->content.cy);
    const double top = view.top + (height - thumb) * scroller->position.y / (scroller->content.cy - height);
    cairo_set_source_rgb(cairo, 0.55, 0.55, 0.55);
    cairo_rectangle(cairo, left + 1, top, kScrollBarWidth - 2, thumb);
    cairo_fill(cairo);
  }
}

}  // namespace hlrender
