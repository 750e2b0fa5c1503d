// The name column of the rules list follows the width of the header's first column.

#include "firewall/ui/rules/ZmBehav_FW_ColumnResizer.h"

#include <string>

#include <gtest/gtest.h>

#include "FirewallFieldPage.h"

namespace {

using firewalltest::FirewallFieldPage;

// handle_size takes the header column that changed size, and for first_col writes a width derived
// from it to the names in tree_list. The tests call it directly and read the style back.
constexpr char kList[] = R"(<html><body>
<div id="header"><div id="first_col" style="width: 200px; height: 20px"/><div id="second_col" style="width: 90px"/></div>
<div id="tree_list"><div class="app_name" id="name1">a.exe</div><div><div class="app_name" id="name2">b.exe</div></div>
</div></body></html>)";

std::u16string Width(const FirewallFieldPage& page, const char16_t* id) {
  // A width that was never set reads as null.
  const char16_t* width = page.Find(id).get_style_attribute("width");
  return width != nullptr ? width : u"(none)";
}

TEST(ZmBehav_FW_ColumnResizerTest, OnlyTheFirstHeaderColumnSetsEveryNameWidth) {
  FirewallFieldPage page(kList);
  ZmBehav_FW_ColumnResizer resizer;
  // The second column comes first, while the names have no width yet, so any write would show.
  resizer.handle_size(page.Find(u"second_col"));
  EXPECT_EQ(Width(page, u"name1"), u"(none)");
  resizer.handle_size(page.Find(u"first_col"));
  // The 200px column gives names of 137px, 63 less.
  EXPECT_EQ(Width(page, u"name1"), u"137px");
  EXPECT_EQ(Width(page, u"name2"), u"137px") << "names at any depth";
}

TEST(ZmBehav_FW_ColumnResizerTest, APageWithoutTheListIsLeftAlone) {
  FirewallFieldPage page(R"(<html><body><div id="first_col" style="width: 100px"/></body></html>)");
  ZmBehav_FW_ColumnResizer resizer;
  resizer.handle_size(page.Find(u"first_col"));
  // Without tree_list there is nothing to set, and the column keeps its own width.
  EXPECT_EQ(Width(page, u"first_col"), u"100px");
}

}  // namespace
