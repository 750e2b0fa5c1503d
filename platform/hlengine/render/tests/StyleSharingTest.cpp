#include <cstdint>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "PixelProbe.h"
#include "RenderTestPage.h"
#include "hlrender/Snapshot.h"

namespace hlrender {
namespace {

using testing::PixelAt;
using testing::RenderTestPage;

// Elements of one kind share what styling works out for them; cells that differ from their siblings only in
// an attribute a selector reads, or whose row does, must still be drawn as their own rules say.
TEST(StyleSharingTest, SiblingsDifferingOnlyInAnAttributeASelectorReadsAreDrawnByTheirOwnRules) {
  RenderTestPage page(
      "<html><head><style>"
      "body { margin: 0; font-size: 10px } table { border-spacing: 0 }"
      "td { width: 40px; height: 1em; padding: 0; background-color: #ffffff }"
      "td[data-state=on] { background-color: #00ff00 } tr[data-size=big] { font-size: 30px }"
      "</style></head><body><table>"
      "<tr><td id='a' data-state='on'></td><td id='b'></td><td id='c' data-state='on'></td>"
      "<td id='d' data-state='off'></td></tr>"
      "<tr data-size='big'><td id='e'></td><td id='f' data-state='on'></td><td id='g'></td><td id='h'></td></tr>"
      "<tr data-size='small'><td id='i'></td><td id='j' data-state='on'></td><td id='k'></td><td id='l'></td></tr>"
      "</table></body></html>",
      SIZE{200, 100});
  Surface picture = RenderDocument(page.document, 200, 100);
  const struct {
    std::string_view cell;
    uint32_t colour;
    int height;
  } kCells[] = {
      {"#a", 0x00FF00, 10}, {"#b", 0xFFFFFF, 10}, {"#c", 0x00FF00, 10}, {"#d", 0xFFFFFF, 10},
      {"#e", 0xFFFFFF, 30}, {"#f", 0x00FF00, 30}, {"#g", 0xFFFFFF, 30}, {"#h", 0xFFFFFF, 30},
      {"#i", 0xFFFFFF, 10}, {"#j", 0x00FF00, 10}, {"#k", 0xFFFFFF, 10}, {"#l", 0xFFFFFF, 10},
  };
  for (const auto& [cell, colour, height] : kCells) {
    const RECT box = page.View().Boxes(page.Find(std::u16string(cell.begin(), cell.end())))->border;
    EXPECT_EQ(box.bottom - box.top, height) << cell;
    EXPECT_EQ(PixelAt(picture.get(), (box.left + box.right) / 2, (box.top + box.bottom) / 2), colour) << cell;
  }
}

}  // namespace
}  // namespace hlrender
