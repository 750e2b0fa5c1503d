#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "PixelProbe.h"
#include "RenderTestPage.h"
#include "hlengine/ElementState.h"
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

// Text takes the transformation its parent inherits, worked out once for parents of one kind, and again when a
// parent's class changes it.
TEST(StyleSharingTest, TextTakesTheTransformationOfItsOwnParent) {
  RenderTestPage page(
      "<html><head><style>body { margin: 0; font-size: 12px } .up { text-transform: uppercase }</style></head><body>"
      "<div class='up'><span id='a'>abc</span></div><div><span id='b'>abc</span></div>"
      "<div class='up'><span id='c'>abc</span></div><div><span id='upper'>ABC</span></div></body></html>",
      SIZE{200, 100});
  const auto width = [&page](std::u16string_view span) {
    RenderDocument(page.document, 200, 100);
    const RECT box = page.View().Boxes(page.Find(span))->border;
    return box.right - box.left;
  };
  const int upper = width(u"#upper");
  ASSERT_GT(upper, width(u"#b"));
  EXPECT_EQ(width(u"#a"), upper);
  EXPECT_EQ(width(u"#c"), upper);

  page.Find(u"#b").Parent()->SetAttribute(hlengine::Name::Intern("class"), u"up");
  EXPECT_EQ(width(u"#b"), upper);
}

// Siblings of one tag and class, each group of them told apart by one thing a selector reads: what styling
// works out for one must not reach the others. A marked block is green, the others stay white.
struct SiblingCase {
  const char* rule;      // the rule marking blocks of the group "g" (the group's class)
  const char* children;  // the group's children; "<i>" are the blocks checked, in order
  std::vector<bool> marked;
};

const SiblingCase kSiblingCases[] = {
    {".g i[data-on] { background-color: #00ff00 }", "<i></i><i data-on></i><i></i>", {false, true, false}},
    {".g i[data-state=on] { background-color: #00ff00 }",
     "<i data-state='off'></i><i data-state='on'></i><i data-state='off'></i>",
     {false, true, false}},
    {".g i:first-child { background-color: #00ff00 }", "<i></i><i></i><i></i>", {true, false, false}},
    {".g i:last-child { background-color: #00ff00 }", "<i></i><i></i><i></i>", {false, false, true}},
    {".g i:nth-child(2n) { background-color: #00ff00 }", "<i></i><i></i><i></i><i></i>", {false, true, false, true}},
    {".g b + i { background-color: #00ff00 }", "<i></i><b></b><i></i><i></i>", {false, true, false}},
    {".g b ~ i { background-color: #00ff00 }", "<i></i><b></b><i></i><i></i>", {false, true, true}},
    {".g #g-marked { background-color: #00ff00 }", "<i></i><i id='g-marked'></i><i></i>", {false, true, false}},
    {".g i:not([data-off]) { background-color: #00ff00 }",
     "<i data-off></i><i></i><i data-off></i>",
     {false, true, false}},
    {".g i { color: #ff0000 }", "<i></i><i style='background-color: #00ff00'></i><i></i>", {false, true, false}},
    {".g i:hover { background-color: #00ff00 }", "<i></i><i class='hovered'></i><i></i>", {false, true, false}},
    {".g i:checked { background-color: #00ff00 }", "<i></i><i></i><i class='checked'></i>", {false, false, true}},
    {".g i:not(:first-child) { background-color: #00ff00 }", "<i></i><i></i><i></i>", {false, true, true}},
    // Told apart by their ancestors only: alike themselves, under parents (or grandparents) that are not.
    {".g span[data-on] i { background-color: #00ff00 }",
     "<span><i></i></span><span data-on><i></i></span><span><i></i></span>",
     {false, true, false}},
    {".g span.on > i { background-color: #00ff00 }",
     "<span class='on'><i></i></span><span><i></i></span><span class='on'><i></i></span>",
     {true, false, true}},
    {".g u[data-on] i { background-color: #00ff00 }",
     "<u><span><i></i></span></u><u><span><i></i></span></u><u data-on><span><i></i></span></u>",
     {false, false, true}},
    {".g span:hover i { background-color: #00ff00 }",
     "<span><i></i></span><span class='hovered'><i></i></span><span><i></i></span>",
     {false, true, false}},
};

void PrintTo(const SiblingCase& test, std::ostream* out) { *out << test.rule; }

std::string SiblingsPage(const SiblingCase& test) {
  std::string rule = test.rule;
  return "<html><head><style>body { margin: 0 } b { display: none }"
         "i { display: inline-block; width: 20px; height: 10px; background-color: #ffffff }" +
         rule + "</style></head><body><div class='g'>" + test.children + "</div></body></html>";
}

class SiblingStylesTest : public ::testing::TestWithParam<SiblingCase> {};

// The states come from the engine, before the first picture or as a change after it: either way the picture
// is the same, and only the blocks in the state are marked.
TEST_P(SiblingStylesTest, OnlyTheBlocksTheRuleReadsAreMarked) {
  const SiblingCase& test = GetParam();
  const auto setStates = [](RenderTestPage& page) {
    const std::pair<const char16_t*, uint32_t> kStates[] = {{u".hovered", hlengine::kStateHover},
                                                            {u".checked", hlengine::kStateChecked}};
    for (const auto& [selector, state] : kStates) {
      if (hlengine::FirstMatch(*page.document.Root(), *hlengine::SelectorList::Compile(selector))) {
        page.Find(selector).ChangeState(state, 0, true);
      }
    }
  };
  RenderTestPage stated(SiblingsPage(test), SIZE{200, 40});
  setStates(stated);
  Surface picture = RenderDocument(stated.document, 200, 40);
  for (size_t block = 0; block < test.marked.size(); ++block) {
    EXPECT_EQ(PixelAt(picture.get(), static_cast<int>(block) * 20 + 10, 5), test.marked[block] ? 0x00FF00 : 0xFFFFFF)
        << test.rule << ", block " << block;
  }

  RenderTestPage changed(SiblingsPage(test), SIZE{200, 40});
  Surface before = RenderDocument(changed.document, 200, 40);
  setStates(changed);
  Surface after = RenderDocument(changed.document, 200, 40);
  EXPECT_TRUE(testing::SamePictures(after.get(), picture.get())) << test.rule;
}

INSTANTIATE_TEST_SUITE_P(Selectors, SiblingStylesTest, ::testing::ValuesIn(kSiblingCases));

}  // namespace
}  // namespace hlrender
