// The software updater's product records and their order: what a properties text gives, which flags count, and
// where each product goes in the list.

#include "tools/patchmgmt/ProductBox.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/patchmgmt/ProductOrder.h"

namespace patchmgmt {
namespace {

// Checks product records built from literal property texts, then the order CompareProducts() gives
// them. This helper wraps the properties in the outer "@ { }" block, so tests of malformed texts
// construct ProductBox directly. The third constructor argument is null throughout, as these tests
// only read properties and compare.
ProductPtr Product(const std::string& id, const std::string& properties) {
  return std::make_shared<const ProductBox>(id, "@ {\n" + properties + "\n}\n", nullptr);
}

// Covers a bare word, a quoted value with a space, and dotted paths into nested blocks. The text
// itself holds two backslashes in the path and the record gives one, so the parser resolves
// escapes.
TEST(ProductBoxTest, PropertiesAreReadFromTheInfoTree) {
  const ProductPtr product =
      Product("p1", "STATUS FAILED\nNAME \"Photo Viewer\"\nFLAGS { USERLOCAL true }\nICON { PATH \"C:\\\\a.ico\" }");
  EXPECT_EQ(product->GetId(), "p1");
  EXPECT_EQ(product->GetStatus(), "FAILED");
  EXPECT_EQ(product->GetName(), "Photo Viewer");
  EXPECT_EQ(product->GetProperty("FLAGS.USERLOCAL"), "true");
  EXPECT_EQ(product->GetProperty("ICON.PATH"), "C:\\a.ico");
  EXPECT_EQ(product->GetProperty("USERFIX"), "") << "a missing property reads empty";
}

TEST(ProductBoxTest, OnlyTrueSpelledExactlySoSetsAFlag) {
  EXPECT_TRUE(Product("a", "IGNORE true")->IsIgnored());
  EXPECT_FALSE(Product("b", "IGNORE True")->IsIgnored());
  EXPECT_FALSE(Product("c", "HIDDEN TRUE")->IsHidden());
  EXPECT_TRUE(Product("d", "HIDDEN true")->IsHidden());
}

// The texts have a missing brace, a surplus brace and an open quote. In the second, HIDDEN true
// stands before the error and still does not count: nothing read up to the fault is kept.
TEST(ProductBoxTest, ATextThatDoesNotParseGivesAnEmptyRecord) {
  for (const char* text : {"@ { STATUS FAILED HIDDEN true", "@ { HIDDEN true } }", "@ { NAME \"open"}) {
    const ProductBox product("p", text, nullptr);
    EXPECT_EQ(product.GetStatus(), "") << text;
    EXPECT_EQ(product.GetName(), "") << text;
    EXPECT_FALSE(product.IsHidden()) << text;
    EXPECT_FALSE(product.IsIgnored()) << text;
  }
}

// The last row follows from the exact spelling of flags: "True" does not hide the product, so it
// still needs action.
TEST(ProductBoxTest, OnlyVisibleProductsWaitingForTheUserNeedAction) {
  struct Case {
    const char* properties;
    bool needsAction;
  };
  for (const Case& row : std::vector<Case>{
           {"STATUS UPDATEAVALIABLE", true},
           {"STATUS READYTOINSTALL", true},
           {"STATUS WAITFORAUTOINSTALL", true},
           {"STATUS DOWNLOADING", false},
           {"STATUS INSTALLING", false},
           {"STATUS FAILED", false},
           {"STATUS UPTODATE", false},
           {"STATUS READYTOINSTALL\nIGNORE true", false},
           {"STATUS READYTOINSTALL\nHIDDEN true", false},
           {"STATUS READYTOINSTALL\nHIDDEN True", true},
       }) {
    EXPECT_EQ(Product("p", row.properties)->NeedsAction(), row.needsAction) << row.properties;
  }
}

// std::sort is not stable, so expectations must not rely on the input order of products that
// compare equal.
std::vector<std::string> SortedIds(std::vector<ProductPtr> products) {
  std::sort(products.begin(), products.end(), &CompareProducts);
  std::vector<std::string> ids;
  for (const ProductPtr& product : products) {
    ids.push_back(product->GetId());
  }
  return ids;
}

// Both statuses share one rank, so names decide: "A" (0x41) sorts before "a" (0x61), and "a"
// before the longer "ab". Ranking the statuses apart would put "a" first or last.
TEST(ProductOrderTest, ProductsThatNeedSomethingComeFirstByNameBytes) {
  EXPECT_EQ(SortedIds({Product("ab", "STATUS CHECKING\nNAME ab"), Product("a", "STATUS READYTOINSTALL\nNAME a"),
                       Product("Ab", "STATUS CHECKING\nNAME Ab")}),
            (std::vector<std::string>{"Ab", "a", "ab"}));
}

// Status outweighs the name: "current" is named a and still comes last. "ignored" is UPTODATE as
// well, so its flag alone moves it ahead.
TEST(ProductOrderTest, AnIgnoredProductComesAfterTheFailuresAndBeforeTheCurrentOnes) {
  EXPECT_EQ(SortedIds({Product("current", "STATUS UPTODATE\nNAME a"), Product("failed", "STATUS FAILED\nNAME z"),
                       Product("ignored", "STATUS UPTODATE\nIGNORE true\nNAME m"),
                       Product("outdated", "STATUS UPDATEAVALIABLE\nNAME y")}),
            (std::vector<std::string>{"outdated", "failed", "ignored", "current"}));
}

// The unparsable record has an empty status and name. It shares the last rank with UNKNOWN, where
// the empty name sorts before "a"; "current" precedes both despite its name z.
TEST(ProductOrderTest, StatusesOutsideTheTableComeLast) {
  EXPECT_EQ(SortedIds({Product("unknown", "STATUS UNKNOWN\nNAME a"), Product("current", "STATUS UPTODATE\nNAME z"),
                       std::make_shared<const ProductBox>("unreadable", "@ {", nullptr)}),
            (std::vector<std::string>{"current", "unreadable", "unknown"}));
}

}  // namespace
}  // namespace patchmgmt
