/*
 * Checks that ViewOf keeps one view for a document, that this view follows reloads and tree edits,
 * and that the factory behind it can be swapped. Expected heights come from inline styles in the
 * test pages, so a stale view shows up as the earlier number.
 */
#include "hlrender/Views.h"

#include <memory>

#include <gtest/gtest.h>

#include "RenderTestPage.h"

namespace hlrender {
namespace {

// The zero margin makes the content height exactly the div's 40 pixels; a default body margin
// would add to it.
constexpr std::string_view kPage = "<html><body style='margin:0'><div id='a' style='height:40px'></div></body></html>";

TEST(ViewsTest, OneViewPerDocumentUntilTheDocumentGoes) {
  auto document = std::make_unique<hlengine::Document>();
  document->LoadHtml(kPage, u"");
  PageView& first = ViewOf(*document);
  EXPECT_EQ(&ViewOf(*document), &first);
  EXPECT_EQ(first.ContentSize().cy, 40);
  // ForgetView is not called first, so the view has to go with the document itself; `first` is not
  // used past this point.
  document.reset();
  // A document made afterwards, possibly at the same address, gets a view of its own page.
  auto next = std::make_unique<hlengine::Document>();
  // The height differs from the first page's 40, so a view left over from the old document would
  // fail the check.
  next->LoadHtml("<html><body style='margin:0'><div style='height:70px'></div></body></html>", u"");
  EXPECT_EQ(ViewOf(*next).ContentSize().cy, 70);
  ForgetView(*next);
}

TEST(ViewsTest, ReloadingTheDocumentRebuildsTheView) {
  testing::RenderTestPage page(kPage);
  EXPECT_EQ(page.View().ContentSize().cy, 40);
  page.document.LoadHtml("<html><body style='margin:0'><div style='height:15px'></div></body></html>", u"");
  EXPECT_EQ(page.View().ContentSize().cy, 15);
}

TEST(ViewsTest, ChangesOfTheTreeAreSeen) {
  testing::RenderTestPage page(kPage);
  EXPECT_EQ(page.View().ContentSize().cy, 40);
  // The new value replaces the whole style attribute, and no reload follows: the view itself has
  // to notice the edit to go from 40 to 25.
  page.Find(u"#a").SetAttribute(hlengine::Name::Intern("style"), u"height: 25px");
  EXPECT_EQ(page.View().ContentSize().cy, 25);
  // The reference is taken before the removal because the element is still needed for disposal
  // once it has left the tree.
  hlengine::Element& removed = page.Find(u"#a");
  removed.RemoveFromParent();
  EXPECT_EQ(page.View().ContentSize().cy, 0);
  removed.DisposeIfUnused();
}

// A renderer with constant answers that ignores its document, so a 3 from MinWidth proves that the
// registered factory made the view.
class FixedView final : public PageView {
 public:
  void SetViewport(SIZE) override {}
  SIZE Viewport() const override { return SIZE{}; }
  void SetResourceLoader(hlengine::ResourceLoader*) override {}
  SIZE ContentSize() override { return SIZE{1, 2}; }
  int MinWidth() override { return 3; }
  int MinHeight(int) override { return 4; }
  std::optional<ElementBoxes> Boxes(hlengine::Element&) override { return std::nullopt; }
  std::optional<hlengine::IntrinsicWidths> Widths(hlengine::Element&) override { return std::nullopt; }
  std::optional<int> Height(hlengine::Element&, int) override { return std::nullopt; }
  hlengine::Element* ElementAt(POINT) override { return nullptr; }
  bool IsVisible(hlengine::Element&) override { return false; }
  std::optional<ScrollArea> Scrolling(hlengine::Element&) override { return std::nullopt; }
  bool ScrollTo(hlengine::Element&, POINT) override { return false; }
  bool ScrollIntoView(hlengine::Element&, bool) override { return false; }
  void Paint(cairo_t*) override {}
  Surface TakePicture() override { return nullptr; }
  unsigned Rebuilds() const override { return 0; }
};

TEST(ViewsTest, AnotherRendererCanBeRegistered) {
  SetViewFactory([](const DocumentWatch&) { return std::make_unique<FixedView>(); });
  hlengine::Document document;
  EXPECT_EQ(ViewOf(document).MinWidth(), 3);
  // Without this the document would keep its FixedView, and the last check would read 2 instead of
  // 40.
  ForgetView(document);
  // The factory outlives the test, so the built-in renderer is put back for this check and for
  // later tests.
  SetViewFactory(nullptr);
  document.LoadHtml(kPage, u"");
  EXPECT_EQ(ViewOf(document).ContentSize().cy, 40);
  ForgetView(document);
}

}  // namespace
}  // namespace hlrender
