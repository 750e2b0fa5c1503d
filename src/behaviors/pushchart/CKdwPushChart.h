#pragma once

// A scrolling chart of integer samples: each series receives values at its end, the chart shows the newest
// that fit across, grows its vertical scale to the largest value shown and labels it with short numbers
// (2M for two million). Everything is drawn at `scale` times the window's size and shrunk with halftone
// stretching, which smooths the lines and the text.
//
// The members are public because the creating HTML window and the statistics pages set them directly.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "behaviors/pushchart/PushGraphLine.h"
#include "mfc/CDC.h"
#include "mfc/CWnd.h"
#include "mfc/MessageMap.h"

class CKdwPushChart : public CWnd {
 public:
  // A series keeps at most this many samples plus the one just added.
  static constexpr size_t kMaxKeptSamples = 600;

  CKdwPushChart() = default;
  ~CKdwPushChart() override;

  // The value divided by the largest of 10^9, 10^6, 10^3 and 1 not above it, with "G", "M", "K" or nothing.
  static std::u16string FormatAxisValue(int64_t value, bool isUnsigned);
  // The top of the scale for the largest sample shown: an even number of steps of the largest power of ten
  // not above it, never below 10 and held at the largest 32-bit value.
  static int ScaleMaxFor(int64_t largest);
  // The series colour darkened and, on a background other than black, turned about the background's luminance.
  static COLORREF FillColourFor(COLORREF colour, COLORREF background);
  // The light top of a bar's gradient.
  static COLORREF BarTopColourFor(COLORREF colour);

  // False only when the series cannot be allocated.
  bool AddLine(int id, COLORREF colour, int width, bool fill, int unused, LPCTSTR name);
  void SetLineName(size_t index, LPCTSTR text);
  // False when no series has the id; the newest series with the id receives the value.
  bool AddValue(int64_t value, int id);
  void ScrollChart();
  void UpdateAxisLabels();
  void CreatePens();
  void SetMessage(LPCTSTR text);

  COLORREF textColour = 0;
  COLORREF backgroundColour = RGB(255, 255, 255);
  COLORREF gridColour = 0;
  CPen axisPen;
  CPen gridPen;
  CFont font;
  std::u16string maxLabel = FormatAxisValue(10, false);
  std::u16string minLabel = FormatAxisValue(0, false);
  std::u16string middleLabel = FormatAxisValue(5, false);
  bool grid = false;
  bool legend = true;
  int visiblePoints = -1;
  int max = 10;
  int min = 0;
  int gridSpacing = 15;
  int offset = 0;
  int scale = 2;
  uint16_t step = 5;
  std::vector<std::unique_ptr<PushGraphLine>> lines;
  std::u16string message;
  bool showLines = true;
  // A chart made for a page element has no other owner: it goes with its window.
  bool deleteWithWindow = false;

 protected:
  // Rectangles are in unscaled client coordinates; the plot rectangle is narrowed by the legend and the labels.
  virtual void DrawGrid(CDC& dc, CRect& plot);
  virtual void DrawLegend(CDC& dc, CRect& plot);
  virtual void DrawLines(CDC& dc, CRect& plot);
  // One bar.
  virtual void DrawLine(CDC& dc, const CRect& bar, const PushGraphLine& line);
  virtual void DrawAxisLabels(CDC& dc, CRect& plot);
  // The message, centred.
  virtual void DrawTitle(CDC& dc, const CRect& area);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnSize(UINT type, int width, int height);

  DECLARE_MESSAGE_MAP()

 private:
  int Scaled(int value) const { return value * scale; }
  CRect Scaled(const CRect& rect) const;
  CSize TextSize(CDC& dc, const std::u16string& text) const;
  void TextAt(CDC& dc, int x, int y, const std::u16string& text) const;
  void SelectTextStyle(CDC& dc);
  int Step() const;
  void DrawChart(CDC& dc, const CRect& client);
  void AdjustScale(const CRect& plot);
  void PadSeries(size_t count);
  void DrawBars(CDC& dc, const CRect& plot, const PushGraphLine& line, size_t start, size_t count);
  void DrawPolyline(CDC& dc, const CRect& plot, const PushGraphLine& line, size_t start, size_t count, bool single);
  void FillBelow(CDC& dc, const PushGraphLine& line, POINT from, POINT to, int bottom);
  int64_t SampleY(int64_t value, int height) const;
  PushGraphLine* FindLine(int id);
  void Redraw();
};
