/*
 * Draws a chart of one or more sample series as lines or bars, with a legend, axis labels and a
 * grid. Samples are added to a series by its id, and painting derives the rest: the scale is
 * fitted to the recent samples, the legend and the labels take their share of the client area, and
 * the grid and the series fill what remains. Layout is computed in window pixels and multiplied by
 * scale when drawn into a memory bitmap, which is then shrunk onto the window. A message can take
 * the place of the series until the next sample arrives.
 */
#include "behaviors/pushchart/CKdwPushChart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "crt/Format.h"
#include "utilities/UiFont.h"

namespace {

constexpr int kThousand = 1000;
constexpr int kLargestDivisor = 1000000000;
// Ordered like the divisors that FormatAxisValue tries, from 1000000000 down to 1, so the number
// of divisions done is the index.
constexpr std::array<const char16_t*, 4> kSuffixes{u"G", u"M", u"K", u""};
// The scale never fits less than this, so an idle chart still runs up to 10.
constexpr int kSmallestScaleSample = 9;
// An estimate of the room the labels take. AdjustScale runs before the labels are known and so
// cannot measure them.
constexpr int kAxisLabelsMargin = 20;
// Dashes of length zero with gaps of six, which the geometric pen's round ends turn into dots.
constexpr DWORD kGridDash[] = {0, 6};

// A colour component made lighter or darker for a bar's frame; a component that is 0 stays 0.
BYTE Shade(BYTE component, int change) {
  return component == 0 ? 0 : static_cast<BYTE>(std::clamp(component + change, 0, 255));
}

COLORREF ShadeColour(COLORREF colour, int change) {
  return RGB(Shade(GetRValue(colour), change), Shade(GetGValue(colour), change), Shade(GetBValue(colour), change));
}

// Maps each component to a pale one in four bands, so the top of a bar is a light tint of its
// colour: RGB(255, 0, 0) gives 255, 208, 208.
BYTE TopComponent(BYTE component) {
  if (component < 64) {
    return 208;
  }
  if (component < 128) {
    return 224;
  }
  return component < 192 ? 240 : 255;
}

// TRIVERTEX channels have 16 bits, so the 8-bit component goes into the high byte: 255 becomes
// 0xFF00.
TRIVERTEX Vertex(int x, int y, COLORREF colour) {
  return TRIVERTEX{.x = x,
                   .y = y,
                   .Red = static_cast<COLOR16>(GetRValue(colour) << 8),
                   .Green = static_cast<COLOR16>(GetGValue(colour) << 8),
                   .Blue = static_cast<COLOR16>(GetBValue(colour) << 8),
                   .Alpha = 0};
}

int DecimalDigits(int64_t value) {
  int digits = 1;
  for (; value >= 10; value /= 10) {
    ++digits;
  }
  return digits;
}

}  // namespace

BEGIN_MESSAGE_MAP(CKdwPushChart, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
END_MESSAGE_MAP()

CKdwPushChart::~CKdwPushChart() {
  // DestroyWindow leads to PostNcDestroy, which would delete this object a second time if the flag
  // were still set.
  deleteWithWindow = false;
  if (m_hWnd != nullptr) {
    DestroyWindow();
  }
}

// The last call for a window being destroyed, so the object can delete itself here. No member may
// be touched after that.
void CKdwPushChart::PostNcDestroy() {
  if (deleteWithWindow) {
    delete this;
  }
}

// Shortens a value to whole thousands, millions or billions, cutting off the remainder. For 1500
// the divisor falls from 1000000000 through 1000000 to 1000, giving "1K"; 999 stays "999".
// Negative values run down to divisor 1 and are printed in full.
std::u16string CKdwPushChart::FormatAxisValue(int64_t value, bool isUnsigned) {
  int64_t divisor = kLargestDivisor;
  size_t divisions = 0;
  // The limit on divisions stops at divisor 1, which keeps the division below from dividing by
  // zero and the index inside kSuffixes.
  while (value < divisor && divisions < kSuffixes.size() - 1) {
    divisor /= kThousand;
    ++divisions;
  }
  const int64_t shown = value / divisor;
  return isUnsigned ? crt::FormatW(u"%u%s", static_cast<unsigned>(shown), kSuffixes[divisions])
                    : crt::FormatW(u"%d%s", static_cast<int>(shown), kSuffixes[divisions]);
}

// Rounds up to an even number of steps of the value's leading power of ten. For 250 the power is
// 100, 250 / 100 + 1 is 3, made even that is 4, so the scale ends at 400. The smallest sample, 9,
// gives 10. The result lies above the value, unless the limit of int cuts it.
int CKdwPushChart::ScaleMaxFor(int64_t largest) {
  const int64_t m = std::max<int64_t>(largest, kSmallestScaleSample);
  const auto power = static_cast<int64_t>(std::pow(10.0F, static_cast<float>(DecimalDigits(m) - 1)));
  int64_t steps = m / power + 1;
  // An even count puts half of the scale on a whole step.
  steps += steps % 2;
  return static_cast<int>(std::min<int64_t>(steps * power, std::numeric_limits<int>::max()));
}

// Derives the area colour from the line's: first 3/13 of each component, so RGB(255, 0, 0) becomes
// 58, 0, 0. That suits a black background. On others the luminance is replaced by its distance
// from the background's, so on white the dark shade turns into a light tint of the same hue.
COLORREF CKdwPushChart::FillColourFor(COLORREF colour, COLORREF background) {
  const COLORREF darker = RGB(GetRValue(colour) * 3 / 13, GetGValue(colour) * 3 / 13, GetBValue(colour) * 3 / 13);
  if (background == 0) {
    return darker;
  }
  WORD hue = 0;
  WORD luminance = 0;
  WORD saturation = 0;
  ColorRGBToHLS(darker, &hue, &luminance, &saturation);
  WORD backgroundHue = 0;
  WORD backgroundLuminance = 0;
  WORD backgroundSaturation = 0;
  ColorRGBToHLS(background, &backgroundHue, &backgroundLuminance, &backgroundSaturation);
  return ColorHLSToRGB(hue, static_cast<WORD>(std::abs(backgroundLuminance - luminance)), saturation);
}

COLORREF CKdwPushChart::BarTopColourFor(COLORREF colour) {
  return RGB(TopComponent(GetRValue(colour)), TopComponent(GetGValue(colour)), TopComponent(GetBValue(colour)));
}

// ---- Series and values.

bool CKdwPushChart::AddLine(int id, COLORREF colour, int width, bool fill, int, LPCTSTR name) {
  // The font is made once, with the first line, and the pens with their lines, both sized by
  // scale. The scale therefore has to be set before lines are added, or text and strokes come out
  // at the wrong size.
  if (font.GetSafeHandle() == nullptr) {
    CreateUIFont(font, scale * 90);
  }
  auto line = std::make_unique<PushGraphLine>();
  line->id = id;
  line->colour = colour;
  line->pen.CreatePen(PS_SOLID, width * scale, colour);
  line->width = width;
  line->fill = fill;
  line->name = name != nullptr ? name : u"";
  lines.push_back(std::move(line));
  return true;
}

// Takes the position in the list, not the id used by AddValue. A position out of range or a null
// text changes nothing.
void CKdwPushChart::SetLineName(size_t index, LPCTSTR text) {
  if (index >= lines.size() || text == nullptr) {
    return;
  }
  lines[index]->name = text;
  if (m_hWnd != nullptr) {
    Invalidate(TRUE);
  }
}

// Searches from the end, so when two lines share an id the one added last gets the values.
PushGraphLine* CKdwPushChart::FindLine(int id) {
  const auto found = std::find_if(lines.rbegin(), lines.rend(), [id](const auto& line) { return line->id == id; });
  return found != lines.rend() ? found->get() : nullptr;
}

bool CKdwPushChart::AddValue(int64_t value, int id) {
  PushGraphLine* line = FindLine(id);
  if (line == nullptr) {
    return false;
  }
  // Ends the display of a message set by SetMessage. Nothing is repainted here; that takes a call
  // to Redraw.
  showLines = true;
  const int64_t counted = std::max<int64_t>(value, min);
  // Tested before the new sample goes in, so a series settles at kMaxKeptSamples + 1 values, the
  // oldest leaving for each new one.
  const bool full = line->values.size() > kMaxKeptSamples;
  // Samples are stored as their distance from min, plus offset. With min 10 and offset 0, 25 is
  // kept as 15, and 4 is first raised to 10 and kept as 0.
  line->values.push_back(counted - min + offset);
  if (full) {
    line->values.erase(line->values.begin());
  }
  return true;
}

// Paints at once through UpdateWindow instead of waiting for the next WM_PAINT. Without a window
// it does nothing, so messages can be set before the window is created.
void CKdwPushChart::Redraw() {
  if (m_hWnd == nullptr) {
    return;
  }
  Invalidate(TRUE);
  UpdateWindow();
}

void CKdwPushChart::ScrollChart() { Redraw(); }

void CKdwPushChart::UpdateAxisLabels() {
  minLabel = FormatAxisValue(min, false);
  maxLabel = FormatAxisValue(max, false);
  // The middle label stays empty when no whole number lies between min and max. The difference is
  // taken in 64 bits because that of two ints can overflow.
  middleLabel = min + 1 < max ? FormatAxisValue((static_cast<int64_t>(max) - min) / 2, false) : u"";
}

void CKdwPushChart::CreatePens() {
  gridColour = RGB(200, 200, 200);
  // A pen object must be empty before CreatePen attaches a new handle, so deleting first allows
  // the method to be called again.
  gridPen.DeleteObject();
  const LOGBRUSH brush{.lbStyle = BS_SOLID, .lbColor = gridColour, .lbHatch = 0};
  gridPen.CreatePen(PS_GEOMETRIC | PS_USERSTYLE, 1, &brush, static_cast<int>(std::size(kGridDash)), kGridDash);
  axisPen.DeleteObject();
  axisPen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
}

// Shows the text instead of the series. The samples are kept and appear again after the next
// AddValue.
void CKdwPushChart::SetMessage(LPCTSTR text) {
  message = text != nullptr ? text : u"";
  showLines = false;
  Redraw();
}

// ---- Window messages.

LRESULT CKdwPushChart::WindowProc(UINT windowMessage, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CWnd::WindowProc(windowMessage, wParam, lParam);
  if (windowMessage == WM_SIZING) {
    // Makes DrawLines count the visible points anew for the changed width.
    visiblePoints = -1;
    Invalidate(TRUE);
  }
  return result;
}

// DrawChart fills the whole background in the memory bitmap, so erasing the window first would
// just make it flicker.
BOOL CKdwPushChart::OnEraseBkgnd(CDC*) { return FALSE; }

void CKdwPushChart::OnSize(UINT type, int width, int height) {
  visiblePoints = -1;
  if (CWnd* parent = GetParent()) {
    // Keeps the parent from painting over the chart when it redraws itself.
    parent->ModifyStyle(0, WS_CLIPCHILDREN);
  }
  CWnd::OnSize(type, width, height);
}

// The chart is drawn scale times larger off screen and shrunk with HALFTONE, which averages
// neighbouring pixels and so smooths slanted lines. With scale 2, a window of 300 by 100 is drawn
// at 600 by 200. With scale 1 the bitmap is copied as it is.
void CKdwPushChart::OnPaint() {
  CPaintDC window(this);
  CRect client;
  GetClientRect(&client);
  CDC memory;
  memory.CreateCompatibleDC(&window);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&window, Scaled(client.Width()), Scaled(client.Height()));
  CBitmap* previousBitmap = memory.SelectObject(&bitmap);
  DrawChart(memory, client);
  if (scale == 1) {
    window.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
  } else {
    const int previousMode = window.SetStretchBltMode(HALFTONE);
    window.StretchBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, Scaled(client.Width()),
                      Scaled(client.Height()), SRCCOPY);
    window.SetStretchBltMode(previousMode);
  }
  // The bitmap is destroyed before the memory context, and a bitmap still selected into one cannot
  // be deleted.
  memory.SelectObject(previousBitmap);
}

// ---- Painting.

CRect CKdwPushChart::Scaled(const CRect& rect) const {
  return CRect(Scaled(rect.left), Scaled(rect.top), Scaled(rect.right), Scaled(rect.bottom));
}

// Measures with the enlarged font and divides by scale, so the result fits the window pixels used
// for layout.
CSize CKdwPushChart::TextSize(CDC& dc, const std::u16string& text) const {
  const CSize size = dc.GetTextExtent(text.c_str(), static_cast<int>(text.size()));
  return CSize(size.cx / scale, size.cy / scale);
}

void CKdwPushChart::TextAt(CDC& dc, int x, int y, const std::u16string& text) const {
  dc.TextOut(Scaled(x), Scaled(y), text.c_str(), static_cast<int>(text.size()));
}

void CKdwPushChart::SelectTextStyle(CDC& dc) {
  if (font.GetSafeHandle() != nullptr) {
    dc.SelectObject(&font);
  }
  dc.SetTextColor(textColour);
}

// At least 1, since the result is used as a divisor and as the distance between samples.
int CKdwPushChart::Step() const { return std::max<int>(step, 1); }

// The order matters. AdjustScale sets max and the label texts first, DrawLegend then takes its
// strip off the bottom of plot, and DrawAxisLabels moves its left edge. The grid and the lines use
// the rectangle that is left.
void CKdwPushChart::DrawChart(CDC& dc, const CRect& client) {
  const CRect scaledClient = Scaled(client);
  dc.IntersectClipRect(&scaledClient);
  dc.FillSolidRect(&scaledClient, backgroundColour);
  dc.SetBkMode(TRANSPARENT);
  if (!showLines || lines.empty()) {
    DrawTitle(dc, client);
    return;
  }
  CRect plot = client;
  AdjustScale(plot);
  if (legend) {
    DrawLegend(dc, plot);
  }
  DrawAxisLabels(dc, plot);
  if (grid) {
    DrawGrid(dc, plot);
  }
  DrawLines(dc, plot);
}

// Fits max to the samples about to be shown, so the scale shrinks again once a peak has scrolled
// out. With a width of 220 and a step of 10, 200 / 10 + 1 gives 21 samples, and a line chart adds
// one for the point that starts its first segment. The first series decides between bars and lines
// for the count.
void CKdwPushChart::AdjustScale(const CRect& plot) {
  const int across = plot.Width() - kAxisLabelsMargin;
  int shown = across / Step() + 1;
  shown += across % Step() != 0 ? 1 : 0;
  shown += lines.front()->bars ? 0 : 1;
  const auto counted = static_cast<size_t>(std::max(shown, 1));
  int64_t largest = kSmallestScaleSample;
  for (const auto& line : lines) {
    const size_t from = line->values.size() > counted ? line->values.size() - counted : 0;
    for (size_t index = from; index < line->values.size(); ++index) {
      largest = std::max(largest, line->values[index]);
    }
  }
  const int newMax = ScaleMaxFor(largest);
  if (newMax != max) {
    max = newMax;
    UpdateAxisLabels();
  }
}

// Shortens plot by the legend's strip, so it has to run before anything that uses the plot's
// height. The strip's height comes from the first name, which is why at least one line is needed;
// DrawChart makes sure of that.
void CKdwPushChart::DrawLegend(CDC& dc, CRect& plot) {
  SelectTextStyle(dc);
  const int textHeight = TextSize(dc, lines.front()->name).cy + 2;
  plot.bottom -= textHeight + 18;
  const int bottom = plot.bottom;
  int across = 0;
  for (const auto& line : lines) {
    const int x = plot.left + across;
    if (line->bars) {
      const int barBottom = bottom + textHeight + 10;
      DrawLine(dc, CRect(x + 8, barBottom - 10, x + 12, barBottom), *line);
      DrawLine(dc, CRect(x + 13, barBottom - 6, x + 17, barBottom), *line);
      DrawLine(dc, CRect(x + 18, barBottom - 12, x + 22, barBottom), *line);
    } else {
      const int middle = bottom + textHeight / 2;
      const std::array<POINT, 4> zigzag{
          POINT{Scaled(x + 8), Scaled(middle + 14)}, POINT{Scaled(x + 13), Scaled(middle + 7)},
          POINT{Scaled(x + 18), Scaled(middle + 16)}, POINT{Scaled(x + 23), Scaled(middle + 11)}};
      CPen* previousPen = dc.SelectObject(&line->pen);
      dc.Polyline(zigzag.data(), static_cast<int>(zigzag.size()));
      dc.SelectObject(previousPen);
    }
    TextAt(dc, x + 32, bottom + 12, line->name);
    // The name starts 32 pixels into its entry, behind the small sample, so 48 leaves 16 before
    // the next entry.
    across += TextSize(dc, line->name).cx + 48;
  }
}

// Aligns the three labels on the right and moves plot's left edge to the axis. With a widest label
// of 30, one of 18 starts at 18 and ends at 36 like the others, and the axis stands at 42.
void CKdwPushChart::DrawAxisLabels(CDC& dc, CRect& plot) {
  SelectTextStyle(dc);
  const CSize maxSize = TextSize(dc, maxLabel);
  const CSize middleSize = TextSize(dc, middleLabel);
  const CSize minSize = TextSize(dc, minLabel);
  const int widest = std::max({maxSize.cx, middleSize.cx, minSize.cx});
  const int height = plot.Height();
  TextAt(dc, widest + 6 - maxSize.cx, 2, maxLabel);
  TextAt(dc, widest + 6 - middleSize.cx, (height - middleSize.cy) / 2, middleLabel);
  TextAt(dc, widest + 6 - minSize.cx, height - minSize.cy - 2, minLabel);
  CPen* previousPen = dc.SelectObject(&axisPen);
  dc.MoveTo(Scaled(widest + 12), 0);
  dc.LineTo(Scaled(widest + 12), Scaled(height));
  dc.SelectObject(previousPen);
  plot.left = widest + 12;
}

void CKdwPushChart::DrawGrid(CDC& dc, CRect& plot) {
  // A spacing of zero or less would keep the loops below from ever ending.
  if (gridSpacing <= 0) {
    return;
  }
  const int height = plot.Height();
  CPen* previousPen = dc.SelectObject(&gridPen);
  for (int y = height - 1; y >= 0; y -= gridSpacing) {
    dc.MoveTo(Scaled(plot.left + 1), Scaled(y));
    dc.LineTo(Scaled(plot.right), Scaled(y));
  }
  for (int x = plot.left + gridSpacing; x < plot.right; x += gridSpacing) {
    dc.MoveTo(Scaled(x), 0);
    dc.LineTo(Scaled(x), Scaled(height));
  }
  dc.SelectObject(previousPen);
}

// Brings the series to equal length so that one start index serves them all. A shorter one repeats
// its last value at the end, and an empty one starts from min. The stored samples themselves are
// changed. The count is the longest series' length, so nothing is cut off.
void CKdwPushChart::PadSeries(size_t count) {
  for (const auto& line : lines) {
    if (line->values.empty()) {
      line->values.push_back(min);
    }
    line->values.resize(count, line->values.back());
  }
}

// Turns a stored sample into a y coordinate, which grows downwards. With min 0, max 400 and a
// height of 200, the sample 100 gives 200 - 50 = 150. Multiplying before dividing keeps the
// precision. An empty range puts everything on the bottom line.
int64_t CKdwPushChart::SampleY(int64_t value, int height) const {
  const int64_t range = static_cast<int64_t>(max) - min;
  return range > 0 ? height - value * height / range : height;
}

void CKdwPushChart::DrawLines(CDC& dc, CRect& plot) {
  // Counted once and kept until a size change sets it back to -1. A width of 205 with a step of 10
  // gives 21 points, the last one partly cut.
  if (visiblePoints == -1) {
    visiblePoints = std::max(plot.Width() / Step() + (plot.Width() % Step() != 0 ? 1 : 0), 1);
  }
  size_t longest = 0;
  for (const auto& line : lines) {
    longest = std::max(longest, line->values.size());
  }
  if (longest == 0) {
    return;
  }
  PadSeries(longest);
  const auto visible = static_cast<size_t>(std::max(visiblePoints, 1));
  // Picks the newest samples: with 50 stored and 21 visible, drawing starts at index 29.
  const size_t start = longest > visible ? longest - visible : 0;
  const size_t count = std::min(visible, longest);
  for (const auto& line : lines) {
    CPen* previousPen = dc.SelectObject(&line->pen);
    if (line->bars) {
      DrawBars(dc, plot, *line, start, count);
    } else {
      DrawPolyline(dc, plot, *line, start, count, longest == 1);
    }
    dc.SelectObject(previousPen);
  }
}

void CKdwPushChart::DrawBars(CDC& dc, const CRect& plot, const PushGraphLine& line, size_t start, size_t count) {
  const int height = plot.Height();
  for (size_t index = 0; index < count; ++index) {
    const int x = plot.left + static_cast<int>(index) * Step();
    const auto top = static_cast<int>(SampleY(line.values[start + index], height));
    // The bar leaves one pixel of its step free on the left, which separates it from its
    // neighbour.
    DrawLine(dc, CRect(x + 1, top, x + Step(), height), line);
  }
}

// Without a fill the segments go out as one line through every point, the same pixels as a line to each point
// in turn. With one, each segment's area is filled before its line is drawn: an area mixes with what lies
// under it, the end of the line before it included, so the order decides the picture.
void CKdwPushChart::DrawPolyline(CDC& dc, const CRect& plot, const PushGraphLine& line, size_t start, size_t count,
                                 bool single) {
  const int height = plot.Height();
  // The first point sits one pixel to the right of the axis so as not to cover it. A lone sample
  // starts at the bottom.
  std::vector<POINT> points{
      POINT{plot.left + 1, single ? height : static_cast<int>(SampleY(line.values[start], height))}};
  for (size_t index = 1; index < count; ++index) {
    points.push_back(POINT{plot.left + Step() * static_cast<int>(index),
                           static_cast<int>(SampleY(line.values[start + index], height))});
  }
  if (!line.fill) {
    std::vector<POINT> scaled;
    for (const POINT& point : points) {
      scaled.push_back(POINT{Scaled(point.x), Scaled(point.y)});
    }
    dc.Polyline(scaled.data(), static_cast<int>(scaled.size()));
    return;
  }
  // LineTo starts at the context's current position, which FillBelow puts back after drawing its
  // area.
  dc.MoveTo(Scaled(points.front().x), Scaled(points.front().y));
  for (size_t index = 1; index < points.size(); ++index) {
    FillBelow(dc, line, points[index - 1], points[index], height);
    dc.LineTo(Scaled(points[index].x), Scaled(points[index].y));
  }
}

// Fills the four-sided area between one segment and the bottom of the plot. The lower left corner
// is one step before the right one, so neighbouring areas meet without a gap.
void CKdwPushChart::FillBelow(CDC& dc, const PushGraphLine& line, POINT from, POINT to, int bottom) {
  const std::array<POINT, 4> area{POINT{Scaled(from.x), Scaled(from.y)}, POINT{Scaled(to.x), Scaled(to.y)},
                                  POINT{Scaled(to.x), Scaled(bottom)}, POINT{Scaled(to.x - Step()), Scaled(bottom)}};
  CBrush brush(FillColourFor(line.colour, backgroundColour));
  CBrush* previousBrush = dc.SelectObject(&brush);
  // MoveTo is called for its return value, the position the caller's next LineTo has to start
  // from.
  const CPoint position = dc.MoveTo(0, 0);
  // Without a pen the area gets no outline, which would otherwise draw vertical edges between
  // segments.
  CGdiObject* previousPen = dc.SelectStockObject(NULL_PEN);
  // Combines the fill with the inverse of what is already there, so the grid stays visible through
  // it. On white the inverse is 0 and the plain fill colour results; a grid dot of 200 adds the
  // bits of 55.
  const int previousMode = grid ? dc.SetROP2(R2_MERGEPENNOT) : 0;
  dc.Polygon(area.data(), static_cast<int>(area.size()));
  if (grid) {
    dc.SetROP2(previousMode);
  }
  // The brush is deleted when it goes out of scope, so it has to leave the context before that.
  dc.SelectObject(previousPen);
  dc.SelectObject(previousBrush);
  dc.MoveTo(position);
}

// Draws one upright bar, for the chart and for the legend's samples. The colour runs from a pale
// tint at the top to the line's own at the bottom, inside a frame that is lighter at the top and
// left and darker at the bottom and right.
void CKdwPushChart::DrawLine(CDC& dc, const CRect& bar, const PushGraphLine& line) {
  const CRect area = Scaled(bar);
  std::array<TRIVERTEX, 2> corners{Vertex(area.left, area.top, BarTopColourFor(line.colour)),
                                   Vertex(area.right, area.bottom, line.colour)};
  // Refers to the two corners by index: 0 is the upper left, 1 the lower right.
  GRADIENT_RECT mesh{0, 1};
  dc.GradientFill(corners.data(), static_cast<ULONG>(corners.size()), &mesh, 1, GRADIENT_FILL_RECT_V);
  dc.Draw3dRect(&area, ShadeColour(line.colour, 50), ShadeColour(line.colour, -50));
}

void CKdwPushChart::DrawTitle(CDC& dc, const CRect& area) {
  SelectTextStyle(dc);
  const CSize size = TextSize(dc, message);
  // Centres the message, one pixel above the exact middle: in an area of 200 by 100, a text of 60
  // by 14 goes to 70, 42.
  TextAt(dc, (area.Width() - size.cx) / 2, (area.Height() - size.cy - 2) / 2, message);
}
