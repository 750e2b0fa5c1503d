// How a kept scan result is read: add-on states and counts, the walks, the alert mask over the snooze list of the
// prefix's user hive on the manual clock, the summary and the browsers' reset items.

#include "browsercleanup/ResultModel.h"

#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "browsercleanup/CleanupKey.h"
#include "browsercleanup/JsonDocument.h"
#include "browsercleanup/Whitelist.h"
#include "crt/Clock.h"
#include "crt/Utf.h"
#include "machine/TemporaryPrefix.h"
#include "registry/Registry.h"

namespace {

using browsercleanup::JsonTree;

JsonTree Parse(const std::string& json) { return browsercleanup::ReadJsonDocument(crt::Utf8ToUtf16(json)); }

// The text is compact and ends with a line break, which the expected strings below therefore
// carry.
std::string Json(const JsonTree& tree) { return crt::Utf16ToUtf8(browsercleanup::WriteJsonDocument(tree)); }

// Chrome hijacked with two add-ons to clean and a good one, Firefox with one to clean and one ignored bad.
const char* const kResult = R"({"toolbars":{
  "chrome":{"extensions":[
      {"id":"c1","name":"Coupons","browser":"chrome","rating":"2","is_ignored":"false"},
      {"id":"c2","name":"Deals","browser":"chrome","rating":"1","is_ignored":"false"},
      {"id":"c3","name":"Translator","browser":"chrome","rating":"5","is_ignored":"false"}],
    "properties":{"hijacked":"true","defaultBrowser":"false","SearchProvider":["Hijack Search","Other"]}},
  "firefox":{"extensions":[
      {"id":"f1","name":"Bar","browser":"firefox","rating":"2","is_ignored":"false"},
      {"id":"f2","name":"Ignored","browser":"firefox","rating":"1","is_ignored":"true"}],
    "properties":{"hijacked":"false","defaultBrowser":"true","SearchProvider":["Quiet"]}}}})";

// The pointers lead into the caller's tree, so the ids are copied out as text while that tree
// still exists.
std::vector<std::string> Ids(const std::vector<const JsonTree*>& plugins) {
  std::vector<std::string> ids;
  for (const JsonTree* plugin : plugins) {
    ids.push_back(crt::Utf16ToUtf8(browsercleanup::TextAt(*plugin, u"id")));
  }
  return ids;
}

std::vector<std::string> IdsToClean(const JsonTree& tree) {
  std::vector<const JsonTree*> plugins;
  browsercleanup::ForEachPluginToClean([&](const JsonTree& plugin) { plugins.push_back(&plugin); }, tree);
  return Ids(plugins);
}

TEST(ResultModelTest, OnlyExactRatingsAreBadAndOnlyExactFalseIsNotIgnored) {
  struct Row {
    const char* fields;
    int32_t toClean;
    int32_t ignoredBad;
  };
  // A rating is bad when its text is exactly "1" or "2", so " 1" and "01" are not, though they
  // could be read as the number 1. A missing is_ignored counts as not ignored, while an empty one
  // or "TRUE" counts as ignored.
  for (const Row& row :
       {Row{R"("rating":"2")", 1, 0}, Row{R"("rating":"1","is_ignored":"false")", 1, 0},
        Row{R"("rating":"2","is_ignored":"true")", 0, 1}, Row{R"("rating":"1","is_ignored":"1")", 0, 1},
        Row{R"("rating":"2","is_ignored":"")", 0, 1}, Row{R"("rating":"2","is_ignored":"TRUE")", 0, 1},
        Row{R"("rating":"3")", 0, 0}, Row{R"("name":"unrated")", 0, 0}, Row{R"("rating":" 1")", 0, 0},
        Row{R"("rating":"01")", 0, 0}, Row{R"("rating":"")", 0, 0}}) {
    SCOPED_TRACE(row.fields);
    // The counting takes one browser's node, not the whole result, so the record is wrapped in an
    // extensions list and nothing more.
    const JsonTree browser = Parse(std::string(R"({"extensions":[{)") + row.fields + "}]}");
    int32_t total = 0;
    int32_t toClean = 0;
    int32_t ignoredBad = 0;
    browsercleanup::CountBrowserPlugins(browser, total, toClean, ignoredBad);
    EXPECT_EQ(total, 1);
    EXPECT_EQ(toClean, row.toClean);
    EXPECT_EQ(ignoredBad, row.ignoredBad);
  }
}

TEST(ResultModelTest, CountsAddToTheCallersSumsAndABrowserWithoutAddOnsAddsNothing) {
  const JsonTree tree = Parse(kResult);
  // Starting at 10 shows that the counts are added and not assigned: 10 + 3 + 2 = 15. Of the five
  // add-ons, c1, c2 and f1 are to clean, f2 is ignored, and c3 with rating 5 enters the total
  // alone.
  int32_t total = 10;
  int32_t toClean = 0;
  int32_t ignoredBad = 0;
  for (const auto& [key, browser] : tree.get_child(u"toolbars")) {
    browsercleanup::CountBrowserPlugins(browser, total, toClean, ignoredBad);
  }
  // This browser has properties but no extensions list, and must leave the three sums as they are.
  browsercleanup::CountBrowserPlugins(Parse(R"({"properties":{"hijacked":"true"}})"), total, toClean, ignoredBad);
  EXPECT_EQ(total, 15);
  EXPECT_EQ(toClean, 3);
  EXPECT_EQ(ignoredBad, 1);
}

TEST(ResultModelTest, TheWalksFollowBrowsersAndAddOnsInOrderAndMatchIdsExactly) {
  JsonTree tree = Parse(kResult);
  // c3 is missing for its rating and f2 because it is ignored.
  EXPECT_EQ(IdsToClean(tree), (std::vector<std::string>{"c1", "c2", "f1"}));
  EXPECT_TRUE(IdsToClean(Parse(R"({"protectorinfos":[]})")).empty());

  // The id "x" occurs twice and differs from "X" in case alone, so the walk must neither stop at
  // the first match nor ignore case.
  JsonTree twice = Parse(R"({"toolbars":{"chrome":{"extensions":[{"id":"x","name":"A"},{"id":"X"},{"id":"x","name":"B"},
      {"name":"no id"}]}}})");
  std::vector<const JsonTree*> found;
  browsercleanup::ForEachPluginWithId([&](JsonTree& plugin) { found.push_back(&plugin); }, twice, u"chrome", u"x");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[1]->get<std::u16string>(u"name"), u"B");
  // The callback appends, so the list is emptied before the next walk.
  found.clear();
  browsercleanup::ForEachPluginWithId([&](JsonTree& plugin) { found.push_back(&plugin); }, twice, u"chrome", u"");
  EXPECT_EQ(found.size(), 1u) << "a missing id is empty";
  // None of these names is a browser in this tree, so the callback must not run.
  for (const char16_t* browser : {u"firefox", u"chrome.extensions", u""}) {
    found.clear();
    browsercleanup::ForEachPluginWithId([&](JsonTree& plugin) { found.push_back(&plugin); }, twice, browser, u"x");
    EXPECT_TRUE(found.empty());
  }

  // This changes the loaded tree itself, so the next walk already leaves c2 out.
  browsercleanup::SetPluginField(u"chrome", u"c2", u"is_ignored", u"true", tree);
  browsercleanup::SetPluginField(u"chrome", u"c3", u"is_enabled", u"false", tree);
  // A plain put on the path would create the missing nodes. The check at the end of the test makes
  // sure that no opera entry appears.
  browsercleanup::SetPluginField(u"opera", u"c3", u"is_enabled", u"false", tree);
  EXPECT_EQ(IdsToClean(tree), (std::vector<std::string>{"c1", "f1"}));
  // c3 is the third record, two steps from the first; setting fields does not move records.
  const JsonTree& translator = std::next(tree.get_child(u"toolbars.chrome.extensions").begin(), 2)->second;
  EXPECT_EQ(translator.get<std::u16string>(u"is_enabled"), u"false") << "a missing field is made";
  EXPECT_FALSE(tree.get_child_optional(u"toolbars.opera")) << "nothing is made for a browser that is not there";
}

TEST(ResultModelTest, ABrowserIsHijackedOnlyWhenItsFlagReadsTrue) {
  struct Row {
    const char* toolbars;
    bool hijacked;
  };
  // "true" and "1" read as true, while "yes" does not and falls back to false. In the fourth row
  // the first browser says false and the second decides, so the search goes on past a browser that
  // is not hijacked.
  for (const Row& row :
       {Row{R"({})", false}, Row{R"({"a":{}})", false}, Row{R"({"a":{"properties":{"hijacked":"yes"}}})", false},
        Row{R"({"a":{"properties":{"hijacked":"false"}},"b":{"properties":{"hijacked":"1"}}})", true},
        Row{R"({"a":{"properties":{"hijacked":"true"}}})", true}}) {
    SCOPED_TRACE(row.toolbars);
    EXPECT_EQ(browsercleanup::IsAnyBrowserHijacked(Parse(std::string(R"({"toolbars":)") + row.toolbars + "}")),
              row.hijacked);
  }
  // A result without a toolbars node gives false instead of failing.
  EXPECT_FALSE(browsercleanup::IsAnyBrowserHijacked(JsonTree()));
}

TEST(ResultModelTest, TheSummaryNamesTheLastDefaultBrowserProtectorsAddOnsAndHijackedSearchProviders) {
  JsonTree tree = Parse(kResult);
  // Both browsers now claim to be the default; firefox comes later in the result and wins.
  tree.put(u"toolbars.chrome.properties.defaultBrowser", u"true");
  tree.put_child(u"protectorinfos",
                 Parse(R"([{"protectorName":"Guard","internalId":"g"},{"internalId":"n"},{"protectorName":"Lock"}])"));
  // The protector without a name still takes its place, which leaves the two commas in "Guard, ,
  // Lock". Firefox is not hijacked, so its provider "Quiet" is left out, although its add-on f1 is
  // listed.
  EXPECT_EQ(Json(browsercleanup::BuildSummary(tree)),
            R"({"defaultbrowser":"firefox","protector":"Guard, , Lock","toolbars":[{"n":"Coupons","b":"chrome",)"
            R"("id":"c1"},{"n":"Deals","b":"chrome","id":"c2"},{"n":"Bar","b":"firefox","id":"f1"}],)"
            R"("searchproviders":[{"n":"Hijack Search","b":"chrome"},{"n":"Other","b":"chrome"}]})"
            "\n");

  // The record's missing name, browser and id become empty texts, while a default browser that
  // nobody claims leaves its field out altogether.
  EXPECT_EQ(Json(browsercleanup::BuildSummary(Parse(R"({"toolbars":{"chrome":{"extensions":[{"rating":"1"}],
      "properties":{"hijacked":"true"}}},"protectorinfos":[]})"))),
            R"({"protector":"","toolbars":[{"n":"","b":"","id":""}]})"
            "\n")
      << "a hijacked browser without search providers adds none; no protector is an empty text";
  // Here the result has no protector list at all, unlike the empty one above, so not even an empty
  // protector text is written and the summary has no fields.
  EXPECT_TRUE(
      browsercleanup::BuildSummary(Parse(R"({"toolbars":{"chrome":{"extensions":[{"rating":"5"}]}}})")).empty());
}

TEST(ResultModelTest, ProtectorsAreFoundOnlyWhenTheListHasAnElement) {
  EXPECT_FALSE(browsercleanup::AreProtectorsFound(JsonTree()));
  EXPECT_FALSE(browsercleanup::AreProtectorsFound(Parse(R"({"protectorinfos":[]})")));
  EXPECT_TRUE(browsercleanup::AreProtectorsFound(Parse(R"({"protectorinfos":[{"protectorName":"Guard"}]})")));
}

// The list as a request carries it, under its key.
std::string ResetJson(const JsonTree& list) {
  JsonTree data;
  data.push_back({u"reset", list});
  return Json(data);
}

TEST(ResultModelTest, ResetItemsGoToTheOneBrowserOrToEveryHijackedOne) {
  JsonTree tree = Parse(kResult);
  // The put creates the missing browser after the existing ones, which is why it comes second in
  // the list below.
  tree.put(u"toolbars.iexplorer.properties.hijacked", u"true");
  // With the flag false the named browser plays no part: chrome and iexplorer are hijacked and get
  // an item, and firefox, though named, gets none.
  EXPECT_EQ(ResetJson(browsercleanup::BuildResetList(u"2", 7, false, u"firefox", tree)),
            R"({"reset":[{"browser":"chrome","searchprovider_id":"2","elements_to_reset":"7"},)"
            R"({"browser":"iexplorer","searchprovider_id":"2","elements_to_reset":"7"}]})"
            "\n");
  // With the flag true the named browser gets the one item, although it is not hijacked.
  // 4294967295 is the largest 32-bit unsigned value and must not be printed as -1.
  EXPECT_EQ(ResetJson(browsercleanup::BuildResetList(u"g", 4294967295u, true, u"firefox", tree)),
            R"({"reset":[{"browser":"firefox","searchprovider_id":"g","elements_to_reset":"4294967295"}]})"
            "\n");
  EXPECT_TRUE(browsercleanup::BuildResetList(u"2", 7, false, u"", Parse(R"({"toolbars":{"a":{}}})")).empty());
}

class AlertMaskTest : public ::testing::Test {
 protected:
  static void Snooze(const char16_t* browser, const char16_t* pluginId, int32_t seconds) {
    browsercleanup::Whitelist snoozed(browsercleanup::kCleanupKeyPath, browsercleanup::kWhitelistSubkey);
    // Loading first keeps the pairs of earlier calls, since the list is written back as a whole.
    // When the function returns the list is gone and the pair is in the registry, where the mask
    // computation finds it.
    snoozed.Load();
    snoozed.Add(browser, pluginId, seconds);
  }
  static DWORD SnoozedPairs() {
    HKEY key = nullptr;
    const std::u16string path = std::u16string(browsercleanup::kCleanupKeyPath) + u"\\cache";
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != 0) {
      // No key means that nothing was snoozed yet, which counts as no pairs.
      return 0;
    }
    DWORD values = 0;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                     nullptr);
    RegCloseKey(key);
    return values;
  }

  machine::TemporaryPrefix prefix_;
  crt::ManualClock clock_;
  // Must follow clock_, which it refers to from construction to destruction.
  crt::ScopedClock scopedClock_{clock_};
};

TEST_F(AlertMaskTest, HijackedChromeWithOneOfTwoAddOnsSnoozedGives0x204) {
  const JsonTree tree = Parse(R"({"toolbars":{"chrome":{"extensions":[
      {"id":"c1","browser":"chrome","rating":"2"},{"id":"c2","browser":"chrome","rating":"1"}],
      "properties":{"hijacked":"true"}}}})");
  Snooze(u"chrome", u"c1", 3600);
  // c1 is snoozed but c2 is not, so chrome's add-on bit 0x4 stays set beside its hijack bit 0x200.
  EXPECT_EQ(browsercleanup::ComputeAlertMask(tree), 0x204u);
  Snooze(u"chrome", u"c2", 3600);
  // With both add-ons snoozed 0x4 goes. The hijack bit stays, as a snooze covers an add-on and not
  // the browser's state.
  EXPECT_EQ(browsercleanup::ComputeAlertMask(tree), 0x200u);
}

TEST_F(AlertMaskTest, EachKnownBrowserHasItsBitsAndOtherNamesNone) {
  struct Row {
    const char* result;
    uint32_t mask;
  };
  // The add-on bits follow the record's own browser field, matched with its case: a firefox record
  // under "x" gives 0x2, and "Chrome" gives nothing. The hijack bits follow the key under
  // toolbars, and two hijacked browsers join theirs: 0x80 + 0x100 = 0x180. A protector adds 0x4000
  // without needing a browser.
  for (const Row& row : {
           Row{R"({"toolbars":{"iexplorer":{"extensions":[{"browser":"iexplorer","rating":"1"}]}}})", 0x1},
           Row{R"({"toolbars":{"x":{"extensions":[{"browser":"firefox","rating":"1"}]}}})", 0x2},
           Row{R"({"toolbars":{"chrome":{"extensions":[{"browser":"Chrome","rating":"1"}]}}})", 0},
           Row{R"({"toolbars":{"opera":{"extensions":[{"browser":"opera","rating":"2"}],)"
               R"("properties":{"hijacked":"true"}}}})",
               0},
           Row{R"({"toolbars":{"iexplorer":{"properties":{"hijacked":"true"}},)"
               R"("firefox":{"properties":{"hijacked":"1"}}}})",
               0x180},
           Row{R"({"toolbars":{"chrome":{"extensions":[{"browser":"chrome","rating":"2","is_ignored":"true"}]}}})", 0},
           Row{R"({"protectorinfos":[{"protectorName":"Guard"}]})", 0x4000},
           Row{R"({"protectorinfos":[]})", 0},
       }) {
    SCOPED_TRACE(row.result);
    EXPECT_EQ(browsercleanup::ComputeAlertMask(Parse(row.result)), row.mask);
  }
}

TEST_F(AlertMaskTest, ExpiredSnoozesMetOnTheWayAreGoneAfterwards) {
  Snooze(u"chrome", u"c1", 60);
  Snooze(u"chrome", u"unmet", 60);
  Snooze(u"firefox", u"f1", 3600);
  // 61 seconds is past the two 60-second snoozes but well within the one of 3600.
  clock_.Advance(61'000);
  const JsonTree tree = Parse(R"({"toolbars":{"chrome":{"extensions":[{"id":"c1","browser":"chrome","rating":"2"},
      {"id":"f1","browser":"firefox","rating":"2"}]}}})");
  // c1 alerts again with 0x4. f1 is still snoozed, so firefox's 0x2 stays clear.
  EXPECT_EQ(browsercleanup::ComputeAlertMask(tree), 0x4u);
  EXPECT_EQ(SnoozedPairs(), 2u) << "the expired pair met is dropped; the unmet one stays until it is met";
}

}  // namespace
