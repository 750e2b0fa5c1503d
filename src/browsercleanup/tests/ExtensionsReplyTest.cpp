// The preparation of a scan reply: add-ons marked from the ignore store in the prefix, and each browser's add-ons
// ordered by rating and name, equal ones kept in their order.

#include "browsercleanup/ExtensionsReply.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "browsercleanup/CleanupKey.h"
#include "browsercleanup/IgnoreStore.h"
#include "browsercleanup/JsonDocument.h"
#include "crt/Utf.h"
#include "machine/TemporaryPrefix.h"

namespace {

using browsercleanup::JsonTree;
using browsercleanup::ReadJsonDocument;

// The store is filled in memory and handed over without a save, so these tests depend on no saved
// list.
class ExtensionsReplyTest : public ::testing::Test {
 protected:
  static JsonTree Prepared(const char* reply, const browsercleanup::IgnoreStore& ignored) {
    // The tree is parsed afresh for each call and changed in place by the marking, so no test sees
    // another's marks.
    JsonTree tree = ReadJsonDocument(crt::Utf8ToUtf16(reply));
    browsercleanup::MarkAndSortPlugins(tree, ignored);
    return tree;
  }
  // "<field>" of each add-on of the browser, in order ("-" when missing).
  static std::vector<std::string> Fields(const JsonTree& tree, const char16_t* browser, const char16_t* field) {
    std::vector<std::string> fields;
    for (const auto& [key, plugin] : tree.get_child(std::u16string(u"toolbars.") + browser + u".extensions")) {
      fields.push_back(crt::Utf16ToUtf8(plugin.get<std::u16string>(field, u"-")));
    }
    return fields;
  }

  // Declared before the store, so that the store opens its key inside the temporary prefix and is
  // gone before the prefix is.
  machine::TemporaryPrefix prefix_;
  browsercleanup::IgnoreStore ignored_{browsercleanup::kCleanupKeyPath, browsercleanup::kIgnoreStoreSubkey};
};

TEST_F(ExtensionsReplyTest, AReplyWithoutToolbarsComesBackUnchanged) {
  // The top-level list stands with rating 2 before an unrated add-on, an order that sorting would
  // turn round. Both sides pass through the same writer, so differences in layout cannot matter.
  const char* reply = R"({"Results":{"LoadExtensions":"true"},"extensions":[{"id":"b","rating":"2"},{"id":"a"}]})";
  EXPECT_EQ(browsercleanup::WriteJsonDocument(Prepared(reply, ignored_)),
            browsercleanup::WriteJsonDocument(ReadJsonDocument(crt::Utf8ToUtf16(reply))));
}

TEST_F(ExtensionsReplyTest, IgnoredAddOnsAreMarkedUnlessTheyForbidIt) {
  // A stored key is the browser, a colon and the add-on's id.
  for (const char* key : {"chrome:plain", "chrome:forbidden", "chrome:forbidden1", "chrome:allowed"}) {
    ignored_.Insert(key);
  }
  const JsonTree tree = Prepared(R"({"toolbars":{"chrome":{"extensions":[
      {"id":"plain","browser":"chrome","is_ignored":"false"},
      {"id":"forbidden","browser":"chrome","disallow_ignore":"true"},
      {"id":"forbidden1","browser":"chrome","disallow_ignore":"1"},
      {"id":"allowed","browser":"chrome","disallow_ignore":"0"},
      {"id":"other","browser":"chrome","is_ignored":"true"},
      {"id":"plain","browser":"firefox"}]},
    "firefox":{"properties":{"hijacked":"true"}}}})",
                                 ignored_);
  // The last record sits in chrome's list but names firefox, so its key is "firefox:plain", which
  // is not stored. "other" is not stored either, and its old "true" is overwritten. Without
  // ratings or names the records tie and keep their places.
  EXPECT_EQ(Fields(tree, u"chrome", u"is_ignored"),
            (std::vector<std::string>{"true", "false", "false", "true", "false", "false"}));
  EXPECT_FALSE(tree.get_child_optional(u"toolbars.firefox.extensions"));
}

TEST_F(ExtensionsReplyTest, AddOnsOrderByRatingThenByNameKeepingEqualOnesInOrder) {
  const JsonTree tree = Prepared(R"({"toolbars":{
    "chrome":{"extensions":[{"id":"r2","rating":"2"},{"id":"r1","rating":"1"},{"id":"none"},{"id":"r3","rating":"3"},
                            {"id":"bad","rating":"x"},{"id":"minus","rating":"-1"}]},
    "firefox":{"extensions":{"k1":{"id":"1","name":"b","rating":"1"},"k2":{"id":"2","name":"a","rating":"1"},
                             "k3":{"id":"3","name":"B","rating":"1"},"k4":{"id":"4","name":"a","rating":"1"}}}}})",
                                 ignored_);
  // A missing or unreadable rating counts as 0, so the order is -1, 0, 0, 1, 2, 3, with "none"
  // before "bad" as in the input.
  EXPECT_EQ(Fields(tree, u"chrome", u"id"), (std::vector<std::string>{"minus", "none", "bad", "r1", "r2", "r3"}));
  // Names compare by character code: "B" comes before "a" and "a" before "b". The two named "a"
  // stay as 2, then 4.
  EXPECT_EQ(Fields(tree, u"firefox", u"id"), (std::vector<std::string>{"3", "2", "4", "1"}));
  EXPECT_EQ(Fields(tree, u"firefox", u"is_ignored"), (std::vector<std::string>(4, "false")));
}

TEST(ComparePluginsTest, RatingsReadAsSignedIntegers) {
  const auto plugin = [](const char16_t* rating) {
    JsonTree record;
    record.put(u"rating", std::u16string(rating));
    return JsonTree::value_type(u"", record);
  };
  EXPECT_TRUE(browsercleanup::ComparePlugins(plugin(u"-5"), plugin(u"0")));
  // Compared as text, "9" would come after "10".
  EXPECT_TRUE(browsercleanup::ComparePlugins(plugin(u"9"), plugin(u"10")));
  EXPECT_FALSE(browsercleanup::ComparePlugins(plugin(u"1 "), plugin(u"0"))) << "not a number reads 0";
  EXPECT_FALSE(browsercleanup::ComparePlugins(plugin(u"99999999999"), plugin(u"0")));
}

}  // namespace
