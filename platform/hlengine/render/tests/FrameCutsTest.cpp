/*
 * Checks that elements cut out of a litehtml document stay out while the FrameCuts object lives
 * and are back at their old child positions, with their old parent, once it is destroyed.
 */
#include "FrameCuts.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CairoContainer.h"

namespace hlrender {
namespace {

// Joins the children's tag names in child order, so one comparison shows both which children are
// left and how they are ordered.
std::string Tags(const litehtml::element& parent) {
  std::string tags;
  for (size_t i = 0; i < parent.get_children_count(); ++i) {
    tags += std::string(tags.empty() ? "" : " ") + parent.get_child(static_cast<int>(i))->get_tagName();
  }
  return tags;
}

// Two pages in one frame, around something else: each comes back to its own place, under its frame.
TEST(FrameCutsTest, PutsEachPageBackWhereItWas) {
  CairoContainer container;
  litehtml::context context;
  const litehtml::document::ptr document =
      litehtml::document::createFromUTF8("<div><p>a</p><span>b</span><em>c</em><p>d</p></div>", &container, &context);
  const litehtml::element::ptr frame = document->root()->select_one("div");
  ASSERT_TRUE(frame);
  const litehtml::element::ptr first = frame->get_child(0);
  const litehtml::element::ptr last = frame->get_child(3);
  {
    FrameCuts cuts;
    cuts.Cut(*first);
    cuts.Cut(*last);
    // The root has no parent to be taken from; cutting it must leave the other two cuts and their
    // return undisturbed.
    cuts.Cut(*document->root());
    EXPECT_EQ(Tags(*frame), "span em");
    EXPECT_FALSE(first->parent());
    EXPECT_FALSE(last->parent());
  }
  // The inner scope has ended here, and the destructor of cuts has put both paragraphs back.
  EXPECT_EQ(Tags(*frame), "p span em p");
  EXPECT_EQ(frame->get_child(0), first);
  EXPECT_EQ(frame->get_child(3), last);
  EXPECT_EQ(first->parent(), frame);
  EXPECT_EQ(last->parent(), frame);
}

}  // namespace
}  // namespace hlrender
