#include "hlrender/RendererGeometry.h"

#include <gtest/gtest.h>

#include "RenderTestPage.h"

namespace hlrender {
namespace {

class RendererGeometryTest : public ::testing::Test {
 protected:
  RendererGeometryTest() { InstallGeometry(); }
  ~RendererGeometryTest() override { hlengine::SetGeometryProvider(nullptr); }

  testing::RenderTestPage page_{
      "<html><body style='margin:0'><p style='margin:0;padding-left:30px'>Open <a id='link' href='#'>the "
      "report</a></p><div id='hidden' style='display:none'></div></body></html>"};
};

// The event layer's questions get the laid-out page's answers: an inline link is hit where its words are.
TEST_F(RendererGeometryTest, TheEngineAsksTheRenderer) {
  const auto link = hlengine::Geometry().BorderBox(page_.Find(u"#link"));
  ASSERT_TRUE(link);
  EXPECT_GT(link->left, 30);
  const POINT inside{link->left + 1, link->top + 1};
  EXPECT_EQ(hlengine::Geometry().ElementAt(page_.document, inside), &page_.Find(u"#link"));
  EXPECT_FALSE(hlengine::Geometry().BorderBox(page_.Find(u"#hidden")));
}

}  // namespace
}  // namespace hlrender
