/*
 * Does set arithmetic on pixel areas kept as lists of rectangles. Combine slices both operands at
 * their top and bottom edges, turns each slice into x spans, combines the spans and merges equal
 * neighbouring slices again. Round shapes are computed row by row and folded into bands by
 * BandsFromRows. Empty rectangles are dropped when a region is built, so an empty list stands for
 * the empty area, which the equality test and Complexity rely on.
 */
#include "Region.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "gdi/GdiTypes.h"

namespace gdi {
namespace {

using Spans = std::vector<std::pair<LONG, LONG>>;

// The x ranges a set of rectangles covers within the band [top, bottom), merged.
Spans SpansInBand(const std::vector<RECT>& rects, LONG top, LONG bottom) {
  Spans spans;
  for (const RECT& rect : rects) {
    // The caller cuts bands at every top and bottom edge, so a rectangle spans the band wholly or
    // not at all.
    if (rect.top <= top && rect.bottom >= bottom) {
      spans.emplace_back(rect.left, rect.right);
    }
  }
  std::sort(spans.begin(), spans.end());
  Spans merged;
  for (const auto& span : spans) {
    // Touching spans join too: [0, 5) and [5, 9) become [0, 9). The maximum keeps the end of a
    // span that contains the next one.
    if (!merged.empty() && span.first <= merged.back().second) {
      merged.back().second = std::max(merged.back().second, span.second);
    } else {
      merged.push_back(span);
    }
  }
  return merged;
}

bool Covers(const Spans& spans, LONG x) {
  return std::any_of(spans.begin(), spans.end(), [x](const auto& span) { return span.first <= x && x < span.second; });
}

bool Keeps(bool inFirst, bool inSecond, Region::Operation operation) {
  switch (operation) {
    case Region::Operation::And:
      return inFirst && inSecond;
    case Region::Operation::Or:
      return inFirst || inSecond;
    case Region::Operation::Xor:
      return inFirst != inSecond;
    case Region::Operation::Diff:
      return inFirst && !inSecond;
  }
  return false;
}

Spans CombineSpans(const Spans& first, const Spans& second, Region::Operation operation) {
  std::set<LONG> edges;
  for (const Spans* spans : {&first, &second}) {
    for (const auto& span : *spans) {
      edges.insert(span.first);
      edges.insert(span.second);
    }
  }
  Spans combined;
  // Membership changes only at edges, so the left end answers for the whole stretch. [0, 10) Diff
  // [4, 6) has the edges 0, 4, 6, 10 and leaves [0, 4) and [6, 10).
  for (auto edge = edges.begin(); edge != edges.end() && std::next(edge) != edges.end(); ++edge) {
    const LONG left = *edge;
    const LONG right = *std::next(edge);
    if (!Keeps(Covers(first, left), Covers(second, left), operation)) {
      continue;
    }
    // Joining gives each set of pixels a single form, which the comparison of spans in Combine
    // needs.
    if (!combined.empty() && combined.back().second == left) {
      combined.back().second = right;
    } else {
      combined.emplace_back(left, right);
    }
  }
  return combined;
}

// Rows of spans, one per pixel row from `top`, become bands; equal neighbouring rows share a band.
std::vector<RECT> BandsFromRows(LONG top, const std::vector<Spans>& rows) {
  std::vector<RECT> rects;
  size_t start = 0;
  // One step past the last row writes out the final band. With top 10, rows 0 to 2 alike and row 3
  // different give the bands [10, 13) and [13, 14).
  for (size_t row = 1; row <= rows.size(); ++row) {
    if (row < rows.size() && rows[row] == rows[start]) {
      continue;
    }
    for (const auto& span : rows[start]) {
      rects.push_back(RECT{span.first, top + static_cast<LONG>(start), span.second, top + static_cast<LONG>(row)});
    }
    start = row;
  }
  return rects;
}

}  // namespace

Region Region::FromRect(const RECT& rect) {
  Region region;
  if (rect.right > rect.left && rect.bottom > rect.top) {
    region.rects_.push_back(rect);
  }
  return region;
}

Region Region::Ellipse(const RECT& bounds) {
  return RoundRect(bounds, bounds.right - bounds.left, bounds.bottom - bounds.top);
}

// A pixel belongs when its centre lies inside the shape; the corners are quarter ellipses of the given size.
Region Region::RoundRect(const RECT& bounds, int ellipseWidth, int ellipseHeight) {
  const LONG width = bounds.right - bounds.left;
  const LONG height = bounds.bottom - bounds.top;
  if (width <= 0 || height <= 0) {
    return Region();
  }
  // Clamped to the bounds so opposite corners cannot overlap; a size of 0 leaves square corners.
  const double radiusX = std::clamp(ellipseWidth, 0, static_cast<int>(width)) / 2.0;
  const double radiusY = std::clamp(ellipseHeight, 0, static_cast<int>(height)) / 2.0;
  std::vector<Spans> rows(static_cast<size_t>(height));
  for (LONG row = 0; row < height; ++row) {
    const double y = row + 0.5;
    double inset = 0;
    const double cornerY = y < radiusY ? radiusY - y : (y > height - radiusY ? y - (height - radiusY) : 0);
    if (cornerY > 0 && radiusY > 0) {
      const double ratio = cornerY / radiusY;
      // In a 4 by 4 ellipse row 0 has cornerY 1.5 and an inset of about 0.68, so it covers [1, 3);
      // row 1 has an inset of about 0.06 and covers [0, 4).
      inset = radiusX - radiusX * std::sqrt(std::max(0.0, 1 - ratio * ratio));
    }
    // Pixels whose centre x + 0.5 lies at or beyond the inset.
    const LONG left = static_cast<LONG>(std::ceil(inset - 0.5));
    const LONG right = width - left;
    if (right > left) {
      rows[static_cast<size_t>(row)].emplace_back(bounds.left + left, bounds.left + right);
    }
  }
  Region region;
  region.rects_ = BandsFromRows(bounds.top, rows);
  return region;
}

Region Region::Combine(const Region& first, const Region& second, Operation operation) {
  // Most clips are one rectangle cut by another.
  if (operation == Operation::And && first.rects_.size() == 1 && second.rects_.size() == 1) {
    const RECT& a = first.rects_.front();
    const RECT& b = second.rects_.front();
    // Rectangles that do not meet give an empty or inverted one, which FromRect turns into the
    // empty region.
    return FromRect(RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                         std::min(a.bottom, b.bottom)});
  }
  std::set<LONG> edges;
  for (const Region* region : {&first, &second}) {
    for (const RECT& rect : region->rects_) {
      edges.insert(rect.top);
      edges.insert(rect.bottom);
    }
  }
  Region result;
  Spans previous;
  LONG previousTop = 0;
  LONG previousBottom = 0;
  for (auto edge = edges.begin(); edge != edges.end() && std::next(edge) != edges.end(); ++edge) {
    const LONG top = *edge;
    const LONG bottom = *std::next(edge);
    const Spans spans =
        CombineSpans(SpansInBand(first.rects_, top, bottom), SpansInBand(second.rects_, top, bottom), operation);
    // Same spans as the band just above: its rectangles grow downwards instead of new ones
    // starting, so a rectangle sliced by the other region's edges comes back whole. previousTop
    // stays, so a third slice finds them again.
    if (!previous.empty() && previousBottom == top && spans == previous) {
      for (RECT& rect : result.rects_) {
        if (rect.top == previousTop && rect.bottom == top) {
          rect.bottom = bottom;
        }
      }
      previousBottom = bottom;
      continue;
    }
    for (const auto& span : spans) {
      result.rects_.push_back(RECT{span.first, top, span.second, bottom});
    }
    previous = spans;
    previousTop = top;
    previousBottom = bottom;
  }
  return result;
}

bool Region::Contains(int x, int y) const {
  return std::any_of(rects_.begin(), rects_.end(), [x, y](const RECT& rect) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
  });
}

bool Region::Intersects(const RECT& other) const {
  return std::any_of(rects_.begin(), rects_.end(), [&other](const RECT& rect) {
    // Sharing only an edge does not count, as right and bottom lie outside.
    return rect.left < other.right && other.left < rect.right && rect.top < other.bottom && other.top < rect.bottom;
  });
}

RECT Region::Box() const {
  if (rects_.empty()) {
    return RECT{};
  }
  RECT box = rects_.front();
  for (const RECT& rect : rects_) {
    box.left = std::min(box.left, rect.left);
    box.top = std::min(box.top, rect.top);
    box.right = std::max(box.right, rect.right);
    box.bottom = std::max(box.bottom, rect.bottom);
  }
  return box;
}

int Region::Complexity() const {
  if (rects_.empty()) {
    return NULLREGION;
  }
  // Counts rectangles, so it depends on Combine and BandsFromRows merging equal bands.
  return rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

void Region::Offset(int dx, int dy) {
  for (RECT& rect : rects_) {
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
  }
}

bool operator==(const Region& first, const Region& second) {
  // Compares pixels, not lists: equal when no pixel belongs to just one of them.
  return Region::Combine(first, second, Region::Operation::Xor).IsEmpty();
}

}  // namespace gdi
