// The faces the renderer draws for the engine's controls and for text cut by its box.

#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "PixelProbe.h"
#include "RenderTestPage.h"
#include "hlengine/ElementState.h"
#include "hlrender/Snapshot.h"

namespace hlrender {
namespace {

using testing::PixelAt;
using testing::RenderTestPage;

constexpr uint32_t kWhite = 0xFFFFFF;

std::string Page(const std::string& body) {
  return "<html><body style='margin:0;background:white'>" + body + "</body></html>";
}

// The rightmost column of the box with anything but white in it, or the box's left edge - 1.
int LastInkedColumn(cairo_surface_t* surface, const RECT& box) {
  for (int x = box.right - 1; x >= box.left; --x) {
    for (int y = box.top; y < box.bottom; ++y) {
      if (PixelAt(surface, x, y) != kWhite) {
        return x;
      }
    }
  }
  return box.left - 1;
}

// The first row of a column (from the top) in a colour, or -1.
int FirstRowIn(cairo_surface_t* surface, int x, const RECT& box, uint32_t colour) {
  for (int y = box.top; y < box.bottom; ++y) {
    if (PixelAt(surface, x, y) == colour) {
      return y;
    }
  }
  return -1;
}

// Text that fits is drawn as it is; text that does not ends in an ellipsis inside the box, so that nothing is
// cut at its edge.
TEST(TextOverflow, TextThatDoesNotFitEndsInAnEllipsis) {
  const std::string cut = "white-space:nowrap;overflow:hidden;height:20px;";
  for (const int width : {400, 90}) {
    SCOPED_TRACE(width);
    RenderTestPage plain(Page("<div id='t' style='" + cut + "width:" + std::to_string(width) +
                              "px'>Quarantined files and folders</div>"));
    RenderTestPage elided(Page("<div id='t' style='" + cut + "text-overflow:ellipsis;width:" + std::to_string(width) +
                               "px'>Quarantined files and folders</div>"));
    const RECT box = plain.View().Boxes(plain.Find(u"#t"))->border;
    Surface plainPicture = RenderDocument(plain.document, 400, 40);
    Surface elidedPicture = RenderDocument(elided.document, 400, 40);
    const int plainInk = LastInkedColumn(plainPicture.get(), box);
    const int elidedInk = LastInkedColumn(elidedPicture.get(), box);
    if (width == 400) {
      EXPECT_EQ(elidedInk, plainInk);
    } else {
      EXPECT_EQ(plainInk, box.right - 1) << "the cut text runs to the edge";
      EXPECT_LT(elidedInk, box.right - 1);
      EXPECT_GT(elidedInk, box.right - 20) << "the ellipsis ends near the edge";
    }
  }
}

// A text field with the focus draws its caret after the text, or its selection on the selection's blue; without
// the focus it draws neither.
TEST(ControlFaces, AFocusedTextFieldDrawsItsCaretOrItsSelection) {
  constexpr uint32_t kSelectionBlue = 0x3875d7;
  RenderTestPage page(Page("<input id='e' value='abc' style='width:120px'>"));
  hlengine::Element& field = page.Find(u"#e");
  const RECT border = page.View().Boxes(field)->border;
  const RECT inside{border.left + 2, border.top + 2, border.right - 2, border.bottom - 2};
  const auto blue = [&](cairo_surface_t* surface) {
    int found = 0;
    for (int y = inside.top; y < inside.bottom; ++y) {
      for (int x = inside.left; x < inside.right; ++x) {
        found += PixelAt(surface, x, y) == kSelectionBlue ? 1 : 0;
      }
    }
    return found;
  };
  Surface unfocused = RenderDocument(page.document, 400, 40);
  const int textEnd = LastInkedColumn(unfocused.get(), inside);
  field.ChangeState(hlengine::kStateFocus, 0, true);
  field.Extras().selectionStart = field.Extras().selectionEnd = 3;
  field.RequestUpdate(false);
  Surface caret = RenderDocument(page.document, 400, 40);
  EXPECT_GT(LastInkedColumn(caret.get(), inside), textEnd) << "the caret stands after the text";
  EXPECT_EQ(blue(caret.get()), 0);
  field.Extras().selectionStart = 0;
  field.RequestUpdate(false);
  Surface selected = RenderDocument(page.document, 400, 40);
  EXPECT_GT(blue(selected.get()), 50) << "the selected text stands on the selection's blue";
  EXPECT_EQ(LastInkedColumn(selected.get(), inside), textEnd) << "no caret beside a selection";
  EXPECT_EQ(blue(unfocused.get()), 0);
}

// An empty field shows its "novalue" hint in grey until it takes the focus or a value; a password field shows its
// hint as text, not as bullets.
TEST(ControlFaces, AnEmptyFieldShowsItsHintUntilItHasTheFocusOrAValue) {
  for (const char* type : {"text", "password"}) {
    SCOPED_TRACE(type);
    RenderTestPage page(
        Page(std::string("<input id='e' type='") + type + "' novalue='No password set' style='width:160px'>"));
    hlengine::Element& field = page.Find(u"#e");
    const RECT border = page.View().Boxes(field)->border;
    const RECT inside{border.left + 2, border.top + 2, border.right - 2, border.bottom - 2};
    Surface hinted = RenderDocument(page.document, 400, 40);
    EXPECT_GT(LastInkedColumn(hinted.get(), inside), inside.left + 60) << "the hint's words are drawn";
    field.ChangeState(hlengine::kStateFocus, 0, true);
    field.RequestUpdate(false);
    Surface focused = RenderDocument(page.document, 400, 40);
    EXPECT_LT(LastInkedColumn(focused.get(), inside), inside.left + 10) << "only the caret";
    field.ChangeState(0, hlengine::kStateFocus, true);
    field.SetAttribute(hlengine::Name::Intern("value"), u"x");
    field.RequestUpdate(false);
    Surface valued = RenderDocument(page.document, 400, 40);
    EXPECT_LT(LastInkedColumn(valued.get(), inside), inside.left + 20) << "the value, not the hint";
  }
}

// A check box widget holds its label: it is as wide as its box and its text, the box at the left, blue when
// checked.
TEST(ControlFaces, ACheckBoxStandsBesideItsLabel) {
  RenderTestPage page(Page("<widget type='checkbox' id='c'>Remember my choice</widget>"));
  const RECT box = page.View().Boxes(page.Find(u"#c"))->border;
  EXPECT_GT(box.right - box.left, 100);
  EXPECT_LT(box.bottom - box.top, 30);
  const int middle = (box.top + box.bottom) / 2;
  Surface unchecked = RenderDocument(page.document, 400, 40);
  EXPECT_EQ(PixelAt(unchecked.get(), box.left + 8, middle), kWhite);
  EXPECT_GT(LastInkedColumn(unchecked.get(), box), box.left + 60) << "the label is drawn";
  page.Find(u"#c").ChangeState(hlengine::kStateChecked, 0, true);
  Surface checked = RenderDocument(page.document, 400, 40);
  // Near the face's upper left corner, where its tick does not reach.
  EXPECT_EQ(PixelAt(checked.get(), box.left + 4, middle - 4), 0x2a5db0u);
}

// A checked box carries a white tick on its blue face; an unchecked one shows none on its white face.
TEST(ControlFaces, ACheckedBoxShowsATick) {
  RenderTestPage page(Page("<input type='checkbox' id='i'><widget type='checkbox' id='w'>Label</widget>"));
  const RECT input = page.View().Boxes(page.Find(u"#i"))->border;
  const RECT widget = page.View().Boxes(page.Find(u"#w"))->border;
  // The middles of the faces: the input's box, and the widget's box at its left (a 13-pixel square after a
  // 2-pixel margin).
  const int middle = (widget.top + widget.bottom) / 2;
  const RECT faces[] = {{input.left + 3, input.top + 3, input.right - 3, input.bottom - 3},
                        {widget.left + 5, middle - 3, widget.left + 12, middle + 4}};
  auto count = [&](cairo_surface_t* surface, const RECT& face, auto&& wanted) {
    int found = 0;
    for (int y = face.top; y < face.bottom; ++y) {
      for (int x = face.left; x < face.right; ++x) {
        found += wanted(PixelAt(surface, x, y)) ? 1 : 0;
      }
    }
    return found;
  };
  auto white = [](uint32_t pixel) { return pixel == kWhite; };
  // The tick's strokes, smoothed at their edges: light in every channel.
  auto light = [](uint32_t pixel) {
    return (pixel >> 16) > 0xC0 && ((pixel >> 8) & 0xFF) > 0xC0 && (pixel & 0xFF) > 0xC0;
  };
  auto blue = [](uint32_t pixel) { return pixel == 0x2a5db0u; };
  Surface unchecked = RenderDocument(page.document, 400, 40);
  for (const RECT& face : faces) {
    EXPECT_EQ(count(unchecked.get(), face, white), (face.right - face.left) * (face.bottom - face.top));
  }
  page.Find(u"#i").ChangeState(hlengine::kStateChecked, 0, true);
  page.Find(u"#w").ChangeState(hlengine::kStateChecked, 0, true);
  Surface checked = RenderDocument(page.document, 400, 40);
  for (const RECT& face : faces) {
    EXPECT_GT(count(checked.get(), face, light), 4) << "the tick";
    EXPECT_GT(count(checked.get(), face, blue), 15) << "on the blue face";
  }
}

// A slider's thumb stands where the value is between minimum and maximum, a scroll bar's where it is between
// the minimum and the last page; a number box shows its value beside its spin arrows.
TEST(ControlFaces, ThumbsFollowTheirValues) {
  constexpr uint32_t kThumbBorder = 0x606060;
  constexpr uint32_t kScrollThumb = 0xa8a8a8;
  RenderTestPage page(Page(
      "<div><widget type='slider' id='low' min='10' max='20' value='10'></widget></div>"
      "<div><widget type='slider' id='high' min='10' max='20' value='20'></widget></div>"
      "<div style='width:20px'><widget type='vscrollbar' id='top' max='50' value='0' style='height:100px'></widget>"
      "</div><div style='width:20px'><widget type='vscrollbar' id='bottom' max='50' value='50' "
      "style='height:100px'></widget></div><widget type='number' id='n' value='42'></widget>"));
  Surface picture = RenderDocument(page.document, 400, 400);
  const RECT low = page.View().Boxes(page.Find(u"#low"))->border;
  const RECT high = page.View().Boxes(page.Find(u"#high"))->border;
  auto thumbLeft = [&](const RECT& slider) {
    for (int x = slider.left; x < slider.right; ++x) {
      if (PixelAt(picture.get(), x, (slider.top + slider.bottom) / 2) == kThumbBorder) {
        return x - slider.left;
      }
    }
    return -1;
  };
  EXPECT_EQ(thumbLeft(low), 0);
  EXPECT_EQ(thumbLeft(high), (high.right - high.left) - 9);

  const RECT top = page.View().Boxes(page.Find(u"#top"))->border;
  const RECT bottom = page.View().Boxes(page.Find(u"#bottom"))->border;
  const int topThumb = FirstRowIn(picture.get(), top.left + 7, top, kScrollThumb) - top.top;
  const int bottomThumb = FirstRowIn(picture.get(), bottom.left + 7, bottom, kScrollThumb) - bottom.top;
  // The page (10 of 50) gives the thumb a fifth of the 72-pixel track between the 14-pixel arrows; at the
  // last page it ends at the down arrow.
  EXPECT_EQ(topThumb, 14);
  EXPECT_EQ(bottomThumb, 14 + 57);
  EXPECT_NE(PixelAt(picture.get(), top.left + 7, top.top + 7), kWhite) << "the arrow";

  const RECT number = page.View().Boxes(page.Find(u"#n"))->border;
  EXPECT_GE(number.right - number.left, 60);
  EXPECT_GT(LastInkedColumn(picture.get(), RECT{number.left + 2, number.top + 2, number.left + 30, number.bottom - 2}),
            number.left + 2)
      << "the value is drawn";
}

// The rows of a box with anything but white in them, first and last; {-1, -1} for none.
std::pair<int, int> InkedRows(cairo_surface_t* surface, const RECT& box) {
  std::pair<int, int> rows{-1, -1};
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) {
      if (PixelAt(surface, x, y) != kWhite) {
        rows = {rows.first < 0 ? y : rows.first, y};
        break;
      }
    }
  }
  return rows;
}

// A number box's arrows stand one above the other at its right edge, as the halves of a spin control; a drop-down's
// arrow stands at its right edge however wide the page makes it.
TEST(ControlFaces, ControlArrowsStandAtTheRightEdge) {
  RenderTestPage page(
      Page("<widget type='number' id='n' value='7'></widget>"
           "<div><widget type='select-dropdown' id='d' style='width:200px'><option>Full scan</option>"
           "</widget></div>"));
  Surface picture = RenderDocument(page.document, 400, 80);
  const RECT number = page.View().Boxes(page.Find(u"#n"))->border;
  const RECT spin{number.right - 14, number.top + 1, number.right - 1, number.bottom - 1};
  const auto [top, bottom] = InkedRows(picture.get(), spin);
  const int middle = (number.top + number.bottom) / 2;
  EXPECT_LT(top, middle) << "the up arrow";
  EXPECT_GT(bottom, middle) << "the down arrow";

  const RECT dropdown = page.View().Boxes(page.Find(u"#d"))->border;
  const RECT inside{dropdown.left + 1, dropdown.top + 1, dropdown.right - 1, dropdown.bottom - 1};
  EXPECT_GT(LastInkedColumn(picture.get(), inside), inside.right - 16);
}

// A select without the drop-down type is a list box, as the engine treats it: its options stand in it and the current
// one is marked; a drop-down shows one line.
TEST(ControlFaces, AListBoxShowsItsOptionsTheCurrentOneMarked) {
  constexpr uint32_t kCurrent = 0x2a5db0;
  RenderTestPage page(
      Page("<select id='list' size='3'><option id='a'>Alpha</option><option id='b'>Beta</option>"
           "</select><div><select id='drop' type='select-dropdown'><option>Alpha</option>"
           "<option>Beta</option></select></div>"));
  page.Find(u"#b").ChangeState(hlengine::kStateCurrent, 0, false);
  Surface picture = RenderDocument(page.document, 400, 120);
  auto blue = [&](std::u16string_view selector) {
    const RECT box = page.View().Boxes(page.Find(selector))->border;
    return PixelAt(picture.get(), box.left + 1, (box.top + box.bottom) / 2) == kCurrent;
  };
  EXPECT_FALSE(blue(u"#a"));
  EXPECT_TRUE(blue(u"#b"));
  const RECT list = page.View().Boxes(page.Find(u"#list"))->border;
  const RECT drop = page.View().Boxes(page.Find(u"#drop"))->border;
  EXPECT_GT(list.bottom - list.top, 2 * (drop.bottom - drop.top) - 8) << "two rows against one line";
}

}  // namespace
}  // namespace hlrender
