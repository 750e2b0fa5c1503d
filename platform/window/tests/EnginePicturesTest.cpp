// What the engine's pages and their behaviours draw shows in their window's picture.

#include <vector>

#include <gtest/gtest.h>

#include "PicturePixels.h"
#include "gdi/Gdi.h"
#include "hlengine/ElementApi.h"
#include "hlengine/EventApi.h"
#include "hlengine/testing/EngineWindow.h"
#include "hlrender/Geometry.h"
#include "window/HeadlessBackend.h"

namespace window {
namespace {

using pixels::PixelAt;

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kGreen = 0x00FF00;

// Fills the left half of the element's box, and 10 pixels beyond the box all round, red in one layer.
struct RedPainter {
  UINT layer = DRAW_BACKGROUND;
  BOOL answer = FALSE;
  std::vector<RECT> areas;

  static BOOL Handle(LPVOID tag, HELEMENT, UINT group, LPVOID record) {
    auto& self = *static_cast<RedPainter*>(tag);
    const auto& params = *static_cast<const DRAW_PARAMS*>(record);
    if (group != HANDLE_DRAW || params.cmd != self.layer) {
      return FALSE;
    }
    self.areas.push_back(params.area);
    const RECT fill{params.area.left - 10, params.area.top - 10, (params.area.left + params.area.right) / 2,
                    params.area.bottom + 10};
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(params.hdc, &fill, brush);
    DeleteObject(brush);
    return self.answer;
  }
};

struct LayerCase {
  UINT layer;
  BOOL answer;
  // The right half of the box, where the handler did not draw: the element's green content over its blue
  // background.
  uint32_t untouched;
  // The left half: the handler's red unless the engine drew its background over it.
  uint32_t drawn;
};

class EnginePictures : public testing::TestWithParam<LayerCase> {
 protected:
  EnginePictures() {
    window_.Load(
        "<html><body style='margin:0;background:white'>"
        "<div id='box' style='margin:20px 0 0 30px;width:60px;height:40px;background:#0000ff'>"
        "<div style='margin-left:30px;width:30px;height:40px;background:#00ff00'></div></div></body></html>");
  }

  hlengine::testing::EngineWindow window_;
};

// The box is at 30,20 to 90,60. A handler that answers it drew a layer leaves the engine's drawing of it out.
TEST_P(EnginePictures, BehavioursDrawTheirLayersAtTheirElements) {
  const LayerCase& layerCase = GetParam();
  RedPainter painter;
  painter.layer = layerCase.layer;
  painter.answer = layerCase.answer;
  ASSERT_EQ(HTMLayoutAttachEventHandlerEx(window_.Find(u"#box"), &RedPainter::Handle, &painter, HANDLE_DRAW), HLDOM_OK);
  cairo_surface_t* picture = Headless().Paint(window_.Hwnd());
  ASSERT_TRUE(picture);
  ASSERT_EQ(painter.areas.size(), 1U);
  EXPECT_EQ(painter.areas[0].left, 30);
  EXPECT_EQ(painter.areas[0].top, 20);
  EXPECT_EQ(painter.areas[0].right, 90);
  EXPECT_EQ(painter.areas[0].bottom, 60);
  EXPECT_EQ(PixelAt(picture, 40, 40), layerCase.drawn);
  EXPECT_EQ(PixelAt(picture, 80, 40), layerCase.untouched);
  // The context is clipped to the element's box.
  EXPECT_EQ(PixelAt(picture, 25, 40), kWhite);
  EXPECT_EQ(PixelAt(picture, 40, 15), kWhite);
  EXPECT_EQ(PixelAt(picture, 40, 65), kWhite);
}

INSTANTIATE_TEST_SUITE_P(Layers, EnginePictures,
                         testing::Values(LayerCase{DRAW_BACKGROUND, FALSE, kGreen, kBlue},
                                         LayerCase{DRAW_BACKGROUND, TRUE, kGreen, kRed},
                                         LayerCase{DRAW_CONTENT, FALSE, kGreen, kRed},
                                         LayerCase{DRAW_CONTENT, TRUE, kBlue, kRed},
                                         LayerCase{DRAW_FOREGROUND, FALSE, kGreen, kRed}));

// A page in a child window draws its behaviours' layers where the child stands in its top-level window's picture.
TEST(EngineChildPictures, BehavioursDrawWhereTheirChildWindowStands) {
  hlengine::testing::EngineWindow parent;
  hlengine::testing::EngineWindow child(parent.Hwnd(), 7);
  ShowWindow(parent.Hwnd(), SW_SHOW);
  ASSERT_TRUE(SetWindowPos(child.Hwnd(), nullptr, 50, 40, 200, 100, SWP_NOZORDER | SWP_SHOWWINDOW));
  child.Load(
      "<html><body style='margin:0;background:white'>"
      "<div id='box' style='margin:20px 0 0 30px;width:60px;height:40px;background:#0000ff'></div></body></html>");
  RedPainter painter;
  painter.layer = DRAW_CONTENT;
  ASSERT_EQ(HTMLayoutAttachEventHandlerEx(child.Find(u"#box"), &RedPainter::Handle, &painter, HANDLE_DRAW), HLDOM_OK);
  cairo_surface_t* picture = Headless().Paint(parent.Hwnd());
  ASSERT_TRUE(picture);
  ASSERT_EQ(painter.areas.size(), 1U);
  EXPECT_EQ(painter.areas[0].left, 30) << "the area is in the child's coordinates";
  EXPECT_EQ(PixelAt(picture, 50 + 40, 40 + 40), kRed);
  EXPECT_EQ(PixelAt(picture, 50 + 80, 40 + 40), kBlue);
  EXPECT_EQ(PixelAt(picture, 50 + 25, 40 + 40), kWhite) << "clipped to the box";
}

HELEMENT ElementAt(HWND window, POINT point) {
  HELEMENT found = nullptr;
  HTMLayoutFindElement(window, point, &found);
  return found;
}

// The page's own style shows the popup as a block; until it is shown it still takes no place, shows nothing and
// is not hit. Shown below its anchor it covers what comes after it, even what the page puts above everything,
// wherever the box that holds it stands.
TEST(EnginePopups, APopupIsALayerOverThePageOnlyWhileShown) {
  hlengine::testing::EngineWindow window;
  window.Load(
      "<html><head><style>popup { display: block; background: #ff0000; width: 50px; height: 30px }</style></head>"
      "<body style='margin:0;background:white'><div id='anchor' style='width:40px;height:20px'>Open</div>"
      "<div style='position:relative;left:100px;height:0'>"
      "<popup id='menu'><div id='item' style='height:20px'>Item</div></popup></div>"
      "<div id='cover' style='position:relative;z-index:200;height:100px;background:#00ff00'></div></body></html>");
  const HELEMENT menu = window.Find(u"#menu");
  const HELEMENT cover = window.Find(u"#cover");
  const POINT probe{45, 46};
  struct Step {
    const char* name;
    HLDOM_RESULT (*act)(HELEMENT popup, HELEMENT anchor);
    uint32_t colour;
    const char16_t* hit;
  };
  const Step steps[] = {
      {"hidden", [](HELEMENT, HELEMENT) { return HLDOM_OK; }, kGreen, u"#cover"},
      {"shown", [](HELEMENT popup, HELEMENT anchor) { return HTMLayoutShowPopup(popup, anchor, 2); }, kRed, u"#menu"},
      {"dismissed", [](HELEMENT popup, HELEMENT) { return HTMLayoutHidePopup(popup); }, kGreen, u"#cover"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    ASSERT_EQ(step.act(menu, window.Find(u"#anchor")), HLDOM_OK);
    cairo_surface_t* picture = Headless().Paint(window.Hwnd());
    ASSERT_TRUE(picture);
    EXPECT_EQ(PixelAt(picture, probe.x, probe.y), step.colour);
    EXPECT_EQ(ElementAt(window.Hwnd(), probe), window.Find(step.hit));
    RECT box{};
    ASSERT_EQ(HTMLayoutGetElementLocation(cover, &box, ROOT_RELATIVE | BORDER_BOX), HLDOM_OK);
    EXPECT_EQ(box.top, 20) << "the popup never takes a place in the page";
  }
  RECT shown{};
  HTMLayoutShowPopup(menu, window.Find(u"#anchor"), 2);
  ASSERT_EQ(HTMLayoutGetElementLocation(menu, &shown, ROOT_RELATIVE | BORDER_BOX), HLDOM_OK);
  EXPECT_EQ(shown.left, 0);
  EXPECT_EQ(shown.top, 20);
  // Placed above the anchor's right end, it is measured first; with no room above the anchor at the window's
  // top, it comes down into the window.
  HTMLayoutShowPopup(menu, window.Find(u"#anchor"), 9);
  ASSERT_EQ(HTMLayoutGetElementLocation(menu, &shown, ROOT_RELATIVE | BORDER_BOX), HLDOM_OK);
  EXPECT_EQ(shown.left, 40);
  EXPECT_EQ(shown.top, 0);
}

}  // namespace
}  // namespace window
