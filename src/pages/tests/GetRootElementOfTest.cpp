/*
 * Checks that the root found for an element belongs to the window that holds it, and that a null
 * element gives a null root.
 */
#include "pages/GetRootElementOf.h"

#include <gtest/gtest.h>

#include "hlengine/ElementApi.h"
#include "hlengine/testing/EngineWindow.h"

namespace {

using hlengine::testing::EngineWindow;

TEST(GetRootElementOfTest, AnswersTheRootOfTheElementsOwnWindowHeldForTheCaller) {
  EngineWindow top;
  top.Load("<html><body><p id=top>x</p></body></html>");
  // A nested window tells the element's own root from the outermost one.
  EngineWindow child(top.Hwnd(), 7);
  child.Load("<html><body><p id=inner>y</p></body></html>");

  const HELEMENT root = GetRootElementOf(child.Find(u"#inner"));
  EXPECT_EQ(root, child.Root());
  EXPECT_NE(root, top.Root());
  // The root comes back already held, so the caller releases it.
  HTMLayout_UnuseElement(root);
}

TEST(GetRootElementOfTest, AnElementInNoWindowHasNoRoot) { EXPECT_EQ(GetRootElementOf(nullptr), nullptr); }

}  // namespace
