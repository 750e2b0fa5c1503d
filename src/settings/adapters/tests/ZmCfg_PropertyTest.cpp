/*
 * Checks how page elements bound by their RW attribute trade values with engine, task, provider
 * and firewall properties. The first fixture runs with a connected engine and compares the
 * element's state, the stored text and the journal of calls after a Load or Save through the
 * factory. The second starts without an engine, to see what each direction answers then and
 * whether adapters made early work after a later connection.
 */
#include "settings/adapters/ZmCfg_Property.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "AdapterTestSupport.h"
#include "app/object/tests/AppInterfaces.h"
#include "htmlui/elements/BoundValues.h"
#include "settings/adapters/ZmCfg_FirewallProperty.h"
#include "settings/interfaces/ZmConfigFactory.h"

namespace {

using adaptertest::AdapterTest;

class ZmCfg_PropertyTest : public AdapterTest {
 protected:
  DWORD Load(std::u16string_view id) {
    return htmlui::LoadBoundValue(apptest::Services(*app_).GetValueAdapterFactory(), Find(id), u"");
  }
  DWORD Save(std::u16string_view id) {
    return htmlui::SaveBoundValue(apptest::Services(*app_).GetValueAdapterFactory(), Find(id), u"");
  }
  bool Checked(std::u16string_view id) const { return Find(id).get_state(STATE_CHECKED); }
  void Check(std::u16string_view id, bool checked) { Find(id).set_value(json::value(checked)); }
  bool Has(const std::string& line) const { return Journal().find(line) != std::string::npos; }
};

TEST_F(ZmCfg_PropertyTest, OnlyTheStoredOneChecksABoxAndOnlyTheStoredZeroAnInvertedOne) {
  struct Case {
    const char16_t* stored;
    bool checked;
    bool invertedChecked;
  };
  // Checked means an exact match, 1 for a plain box and 0 for an inverted one, so the inverted box
  // is not just the opposite of the plain one: a stored 2 or -1 leaves both clear.
  const Case cases[] = {{u"1", true, false}, {u"0", false, true}, {u"2", false, false}, {u"-1", false, false}};
  Show(
      "<input id=box type=checkbox RW=\"property:zemro5/Common/Switch\">"
      "<input id=inverted type=checkbox invert_value RW=\"property:zemro5/Common/Switch\">");
  for (const Case& c : cases) {
    SetText(u"zemro5/Common/Switch", c.stored);
    EXPECT_EQ(Load(u"box"), 0u);
    EXPECT_EQ(Load(u"inverted"), 0u);
    EXPECT_EQ(Checked(u"box"), c.checked) << crt::Utf16ToUtf8(c.stored);
    EXPECT_EQ(Checked(u"inverted"), c.invertedChecked) << crt::Utf16ToUtf8(c.stored);
  }
  EXPECT_TRUE(Has("GetPropertyInt(zemrocfg://zemro5/Common/Switch)")) << "a box reads the integer";
}

TEST_F(ZmCfg_PropertyTest, ABoxStoresOneOrZeroAsAnIntegerAndAnInvertedBoxTheOpposite) {
  struct Case {
    const char* id;
    bool checked;
    const char* stored;
  };
  const Case cases[] = {{"box", false, "0"}, {"box", true, "1"}, {"inverted", false, "1"}, {"inverted", true, "0"}};
  Show(
      "<input id=box type=checkbox RW=\"property:zemro5/Common/Switch\">"
      "<input id=inverted type=checkbox invert_value RW=\"property:zemro5/Common/Switch\">");
  for (const Case& c : cases) {
    const std::u16string id = crt::Utf8ToUtf16(c.id);
    Check(id, c.checked);
    EXPECT_EQ(Save(id), 0u);
    // The journal keeps the calls of earlier cases, so the stored value is compared as well to tie
    // the result to this case.
    EXPECT_TRUE(Has(std::string("SetPropertyInt(zemrocfg://zemro5/Common/Switch, ") + c.stored + ")"))
        << c.id << " " << c.checked;
    EXPECT_EQ(Text(u"zemro5/Common/Switch"), crt::Utf8ToUtf16(c.stored)) << c.id << " " << c.checked;
  }
}

TEST_F(ZmCfg_PropertyTest, ABoxOnATaskOrProviderPropertyStoresOneOrZeroAsText) {
  Show(
      "<input id=task type=checkbox rw_context=\"{TASK}\" RW=\"task_property:zemro5/***TaskGUID***/Archives\">"
      "<input id=provider type=checkbox rw_context=\"WebShield\" "
      "RW=\"provider_property:***ProviderINI***/Common/Enabled\">");
  // Save passes an empty context, so the task and the provider in the journal come from each box's
  // rw_context attribute. The marks ***TaskGUID*** and ***ProviderINI*** stay in the path, and the
  // engine gets the context beside it.
  Check(u"task", true);
  Check(u"provider", false);
  EXPECT_EQ(Save(u"task"), 0u);
  EXPECT_EQ(Save(u"provider"), 0u);
  EXPECT_TRUE(Has("SetTaskPropertyString({TASK}, zemrocfg://zemro5/***TaskGUID***/Archives, 1)")) << Journal();
  EXPECT_TRUE(Has("SetProviderPropertyString(WebShield, zemrocfg://***ProviderINI***/Common/Enabled, 0)")) << Journal();
  EXPECT_EQ(Load(u"task"), 0u);
  EXPECT_TRUE(Checked(u"task"));
}

TEST_F(ZmCfg_PropertyTest, AFailedIntegerReadLeavesTheBoxAsThePageHadIt) {
  Show("<input id=box type=checkbox checked RW=\"property:zemro5/Common/Switch\">");
  // A successful read of this 0 would clear the box, so the box still checked at the end shows
  // that the failed read changed nothing.
  SetText(u"zemro5/Common/Switch", u"0");
  InjectFailure("GetPropertyInt", 5);
  EXPECT_EQ(Load(u"box"), 5u);
  EXPECT_TRUE(Checked(u"box"));
}

TEST_F(ZmCfg_PropertyTest, TextOf3999UnitsLoadsAnd4000DoNotExceptForTheBlockedAddresses) {
  Show(
      "<input id=ordinary type=text value=\"page\" RW=\"property:zemro5/Common/Long\">"
      "<input id=blocked type=text RW=\"property:WebShield/WebScanner/BlockedURLs\">");
  // 3999 units and the closing zero fill a buffer of 4000, so one more unit no longer fits and the
  // load answers 122, ERROR_INSUFFICIENT_BUFFER.
  const std::u16string fits(3999, u'a');
  SetText(u"zemro5/Common/Long", fits);
  EXPECT_EQ(Load(u"ordinary"), 0u);
  EXPECT_EQ(Find(u"ordinary").get_value().get_string(), fits);

  // The field still holds the text that fitted; a known short one shows that the refused load
  // leaves the page alone, without a cut-off part of the long text.
  Find(u"ordinary").set_value(json::value(std::u16string_view(u"page")));
  SetText(u"zemro5/Common/Long", std::u16string(4000, u'b'));
  EXPECT_EQ(Load(u"ordinary"), 122u);
  EXPECT_EQ(Find(u"ordinary").get_value().get_string(), u"page");

  // With its closing zero this text takes 65536 units, far beyond the ordinary limit.
  const std::u16string longest(65535, u'c');
  SetText(u"WebShield/WebScanner/BlockedURLs", longest);
  EXPECT_EQ(Load(u"blocked"), 0u);
  EXPECT_EQ(Find(u"blocked").get_value().get_string(), longest);
}

TEST_F(ZmCfg_PropertyTest, ScanAreasShownByNameAreNeverStored) {
  Show("<input id=areas type=text RW=\"property:zemro5/Common/Areas\" RW_CONVERT=\"to_friendly_scan_areas\">");
  SetText(u"zemro5/Common/Areas", u"Memory;Registry");
  EXPECT_EQ(Load(u"areas"), 0u);
  const std::u16string shown = Find(u"areas").get_value().get_string();
  EXPECT_NE(shown, u"Memory;Registry") << "the names are shown, not the stored list";
  // The whole journal is compared, so a read would show up as well as a write. The save answers 0
  // all the same: storing the shown names would replace the list they were made from.
  const std::string before = Journal();
  EXPECT_EQ(Save(u"areas"), 0u);
  EXPECT_EQ(Journal(), before) << "nothing reaches the engine";
  EXPECT_EQ(Text(u"zemro5/Common/Areas"), u"Memory;Registry");
}

TEST_F(ZmCfg_PropertyTest, AFailedStoreIsAnswered) {
  Show("<input id=field type=text value=\"x\" RW=\"property:zemro5/Common/Name\">");
  InjectFailure("SetPropertyString", 5);
  EXPECT_EQ(Save(u"field"), 5u);
}

class WithoutEngineTest : public AdapterTest {
 protected:
  // The false leaves the engine unconnected until a test calls ConnectEngine.
  WithoutEngineTest() : AdapterTest(false) {}
};

TEST_F(WithoutEngineTest, EveryDirectionFailsWithoutTheInterfaceItNeeds) {
  Show(
      "<input id=firewall type=text value=\"x\" RW=\"firewall_property:Firewall/Common/Mode\">"
      "<input id=core type=text value=\"x\" RW=\"property:zemro5/Common/Name\">");
  ZmConfigFactory* factory = apptest::Services(*app_).GetValueAdapterFactory();
  EXPECT_EQ(htmlui::LoadBoundValue(factory, Find(u"firewall"), u""), kNoFirewallInterface);
  EXPECT_EQ(htmlui::SaveBoundValue(factory, Find(u"firewall"), u""), kNoFirewallInterface);
  EXPECT_EQ(htmlui::LoadBoundValue(factory, Find(u"core"), u""), kNoCoreInterface);
  EXPECT_EQ(htmlui::SaveBoundValue(factory, Find(u"core"), u""), kNoCoreInterface);
  // The failed load and save leave the text the page had.
  EXPECT_EQ(Find(u"firewall").get_value().get_string(), u"x");
}

// A page may make its adapters before the engine connects and use them after.
TEST_F(WithoutEngineTest, AnAdapterMadeBeforeTheEngineConnectsReachesItOnceConnected) {
  Show(
      "<input id=firewall type=text RW=\"firewall_property:Firewall/Common/Mode\">"
      "<input id=core type=text RW=\"property:zemro5/Common/Name\">");
  ZmConfigFactory* factory = apptest::Services(*app_).GetValueAdapterFactory();
  // Making an adapter succeeds without an engine; the missing interface shows up in Load and Save.
  // The interface therefore has to be looked up on use and not kept from creation, or an early
  // adapter would go on failing after the connection.
  const std::unique_ptr<ZmCfg_Item> firewall = factory->Create(Find(u"firewall"), nullptr, nullptr, nullptr);
  const std::unique_ptr<ZmCfg_Item> core = factory->Create(Find(u"core"), nullptr, nullptr, nullptr);
  ASSERT_NE(firewall, nullptr);
  ASSERT_NE(core, nullptr);
  EXPECT_EQ(firewall->Load(), kNoFirewallInterface);
  EXPECT_EQ(core->Load(), kNoCoreInterface);

  ASSERT_TRUE(app_->ConnectEngine());
  SetText(u"zemro5/Common/Name", u"stored");
  EXPECT_EQ(core->Load(), 0u);
  EXPECT_EQ(core->Value().get_string(), u"stored");
  // The test stores no firewall property, so just the missing interface is ruled out as the
  // answer, not other failures.
  EXPECT_NE(firewall->Load(), kNoFirewallInterface);
}

}  // namespace
