/*
 * Shows pages with chart widgets and checks the chart windows made for them: their parent, default
 * scale, labels and colours, their lifetime and their control ids. The tests reach a chart through
 * the object attached to its page element.
 */
#include <gtest/gtest.h>

#include "HtmlWindowTestSupport.h"
#include "behaviors/pushchart/CKdwPushChart.h"
#include "htmlui/elements/ElementHelpers.h"

namespace {

using htmlui::testing::HtmlWindowTest;
using htmlui::testing::TestHtmlWindow;

using PushChartElementTest = HtmlWindowTest;

// Gives null both when the element has no object and when its window is of another class, so
// callers check the result before using it.
CKdwPushChart* ChartOf(TestHtmlWindow& window, const char16_t* id) {
  return dynamic_cast<CKdwPushChart*>(static_cast<CWnd*>(GetElementObject(window.GetElementW(id))));
}

TEST_F(PushChartElementTest, AnElementGetsAChartSetUpForPages) {
  TestHtmlWindow window;
  window.Show("<html><body><widget id=traffic type=\"CKdwPushChart\"></widget></body></html>", MainHwnd());
  CKdwPushChart* chart = ChartOf(window, u"traffic");
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(GetParent(chart->GetSafeHwnd()), window.GetHwnd());
  EXPECT_EQ(chart->GetStyle() & 0x56000000U, 0x56000000U);
  EXPECT_EQ(chart->min, 0);
  EXPECT_EQ(chart->max, 10);
  EXPECT_EQ(chart->maxLabel, u"10");
  EXPECT_EQ(chart->middleLabel, u"5");
  EXPECT_EQ(chart->gridSpacing, 42);
  EXPECT_EQ(chart->step, 10);
  EXPECT_EQ(chart->backgroundColour, RGB(255, 255, 255));
  EXPECT_EQ(chart->textColour, RGB(49, 58, 66));
  EXPECT_EQ(chart->gridColour, RGB(200, 200, 200));
  EXPECT_NE(chart->gridPen.GetSafeHandle(), nullptr);
  EXPECT_TRUE(chart->grid);

  // The handle is saved first, because chart may dangle once its element is destroyed; from there
  // on only the handle is used.
  const HWND handle = chart->GetSafeHwnd();
  htmlayout::dom::element(window.GetElementW(u"traffic")).destroy();
  EXPECT_FALSE(IsWindow(handle)) << "the chart goes with its element, and its object with its window";
}

TEST_F(PushChartElementTest, TwoChartsOnAPageTakeConsecutiveIds) {
  TestHtmlWindow window;
  window.Show(
      "<html><body><widget id=first type=\"CKdwPushChart\"></widget>"
      "<widget id=second type=\"CKdwPushChart\"></widget></body></html>",
      MainHwnd());
  ASSERT_NE(ChartOf(window, u"first"), nullptr);
  ASSERT_NE(ChartOf(window, u"second"), nullptr);
  // Only a floor is set for the first id. What counts is that the second follows it directly.
  const int first = ChartOf(window, u"first")->GetDlgCtrlID();
  EXPECT_GE(first, 10000);
  EXPECT_EQ(ChartOf(window, u"second")->GetDlgCtrlID(), first + 1);
}

}  // namespace
