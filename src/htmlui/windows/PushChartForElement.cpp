/*
 * Makes a chart window of 1 by 1 pixel, gives it fixed ranges and colours, and hands the finished
 * chart to the caller.
 */
#include "htmlui/windows/PushChartForElement.h"

#include <memory>

#include "behaviors/pushchart/CKdwPushChart.h"
#include "htmlui/windows/ChildControlIds.h"

namespace {

constexpr DWORD kChartStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

void SetUpForPages(CKdwPushChart& chart) {
  chart.min = 0;
  chart.max = 10;
  chart.gridSpacing = 42;
  chart.step = 10;
  chart.offset = 0;
  chart.visiblePoints = -1;
  chart.backgroundColour = RGB(255, 255, 255);
  chart.textColour = RGB(49, 58, 66);
  chart.grid = true;
  chart.UpdateAxisLabels();
  chart.CreatePens();
}

}  // namespace

CWnd* CreatePushChartForElement(HWND parent) {
  auto chart = std::make_unique<CKdwPushChart>();
  if (!chart->Create(nullptr, nullptr, kChartStyle, CRect(0, 0, 1, 1), CWnd::FromHandle(parent),
                     htmlui::NextChildControlId())) {
    return nullptr;
  }
  SetUpForPages(*chart);
  // Set only once the window exists: when creation fails, the unique_ptr still deletes the chart,
  // whereas after release nothing here owns it.
  chart->deleteWithWindow = true;
  return chart.release();
}
