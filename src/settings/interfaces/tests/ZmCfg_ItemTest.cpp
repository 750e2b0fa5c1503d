/*
 * Checks how a settings adapter gets its binding, from an element's attributes or from Init, and
 * how its value travels to and from a control. Two small subclasses give the pure virtual store
 * calls empty bodies, so the tests see the base classes alone. The list tests go further: there
 * the cells move through events sent to the element, and a recording handler plays the part of the
 * control.
 */
#include "settings/interfaces/ZmCfg_Item.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hlengine/DomElement.h"
#include "hlengine/testing/EngineWindow.h"
#include "hlengine/testing/TestPage.h"
#include "settings/interfaces/ZmCfg_ListView.h"

namespace {

using hlengine::testing::EngineWindow;
using hlengine::testing::TestPage;

// The base's behaviour without a store: Save and Load do nothing.
class PlainItem final : public ZmCfg_Item {
 public:
  using ZmCfg_Item::ZmCfg_Item;
  std::u16string GetKey() const override { return Path(); }
  DWORD Save() override { return 0; }
  DWORD Load() override { return 0; }
};

class PlainList final : public ZmCfg_ListView {
 public:
  using ZmCfg_ListView::ZmCfg_ListView;
  std::u16string GetKey() const override { return u"RW_TEST_LIST"; }
  DWORD Save() override { return 0; }
  DWORD Load() override { return 0; }
};

TEST(ZmCfg_ItemTest, TheElementsBindingInitialisesTheAdapterAtOnce) {
  TestPage page(R"(<input id="box" type="checkbox" RW="property::zemro5/Common/HardenedMode" )"
                R"(RW_CONVERT="to_friendly_scan_areas" rw_context="ignored"/><p id="plain"/>)");
  // No Init call follows, so the constructor alone must have read the attributes. The double colon
  // gives the same two fields as a single one.
  const PlainItem bound(page.Find(u"#box"));
  EXPECT_EQ(bound.Type(), u"property");
  EXPECT_EQ(bound.Path(), u"zemro5/Common/HardenedMode");
  EXPECT_EQ(bound.Convert(), u"to_friendly_scan_areas");
  EXPECT_EQ(bound.Context(), u"") << "the driver gives the context, not the element";
  EXPECT_TRUE(bound.Value().is_undefined());

  // An element without a binding leaves type and path empty; the default name belongs to the
  // constructor without arguments.
  const PlainItem unbound(page.Find(u"#plain"));
  EXPECT_EQ(unbound.Type(), u"");
  EXPECT_EQ(unbound.Path(), u"");
}

TEST(ZmCfg_ItemTest, WithoutAnElementTheAdapterStandsForTheScanResultsSwitch) {
  const PlainItem item;
  EXPECT_EQ(item.Type(), u"auto_open_scan_results");
  EXPECT_EQ(item.Path(), u"auto_open_scan_results");
}

TEST(ZmCfg_ItemTest, InitTakesContextConvertAndInitialValueAndIgnoresAnEmptyDefinition) {
  PlainItem item(nullptr);
  const json::value initial(7);
  item.Init(u"reg:Software/Key:extra", &initial.raw(), u"{GUID}", u"conversion");
  EXPECT_EQ(item.Type(), u"reg");
  EXPECT_EQ(item.Path(), u"Software/Key");
  EXPECT_EQ(item.Context(), u"{GUID}");
  EXPECT_EQ(item.Convert(), u"conversion");
  // The argument 0 is the fallback for a value that is no integer, so 7 can only come from the
  // initial value.
  EXPECT_EQ(item.Value().get(0), 7);

  // Colons alone hold no field, so the whole call is refused: the context "other" that came with
  // it is not taken either.
  item.Init(u"::", nullptr, u"other", nullptr);
  EXPECT_EQ(item.Type(), u"reg");
  EXPECT_EQ(item.Context(), u"{GUID}");
  item.Init(nullptr, nullptr, u"other", nullptr);
  EXPECT_EQ(item.Context(), u"{GUID}");
}

TEST(ZmCfg_ItemTest, CopyTakesValuePathContextAndTypeButKeepsTheTargetsConversion) {
  PlainItem source(nullptr);
  const json::value shown(std::u16string_view(u"shown"));
  source.Init(u"property:zemro5/Scan/Areas", &shown.raw(), u"source context", u"to_friendly_scan_areas");
  PlainItem target(nullptr);
  // The target starts with a different type, path, context and conversion, so each expectation
  // after Copy can tell a copied field from a kept one.
  target.Init(u"task_property:zemro5/Other", nullptr, u"target context", u"target conversion");

  target.Copy(&source);
  EXPECT_EQ(target.Type(), u"property");
  EXPECT_EQ(target.Path(), u"zemro5/Scan/Areas");
  EXPECT_EQ(target.Context(), u"source context");
  EXPECT_EQ(target.Value().get_string(), u"shown");
  EXPECT_EQ(target.Convert(), u"target conversion");

  target.Copy(nullptr);
  EXPECT_EQ(target.Path(), u"zemro5/Scan/Areas");
}

TEST(ZmCfg_ItemTest, ReadAndWriteMoveTheElementsControlValue) {
  EngineWindow window;
  window.Load(R"(<input id="field" type="text" value="typed"/><input id="other" type="text"/>)");
  PlainItem item(nullptr);
  // The text goes from the first field into the adapter and from there into the second, which
  // starts without a value, so finding "typed" there proves both directions.
  EXPECT_EQ(item.ReadWidget(window.Find(u"#field")), 0u);
  EXPECT_EQ(item.Value().get_string(), u"typed");
  EXPECT_EQ(item.WriteWidget(window.Find(u"#other")), 0u);
  EXPECT_EQ(htmlayout::dom::element(window.Find(u"#other")).get_value().get_string(), u"typed");
}

struct ListEvent {
  UINT code;
  uintptr_t reason;
};

// Stands in for the list behaviour: it answers the bubbling event, filling the cells on 520.
BOOL RecordListEvents(LPVOID tag, HELEMENT, UINT group, LPVOID parameters) {
  // The type behind the parameters pointer depends on the event group, so the group is tested
  // before the cast below.
  if (group != HANDLE_BEHAVIOR_EVENT) {
    return FALSE;
  }
  const auto& event = *static_cast<BEHAVIOR_EVENT_PARAMS*>(parameters);
  // An event passes the element once sinking and once bubbling. Leaving out the sinking pass keeps
  // one record for each event.
  if ((event.cmd & SINKING) != 0 || (event.cmd != kListReadCells && event.cmd != kListWriteCells)) {
    return FALSE;
  }
  static_cast<std::vector<ListEvent>*>(tag)->push_back({event.cmd, event.reason});
  if (event.cmd == kListReadCells) {
    // The reason of the event carries the address of the adapter's own cell vector, so assigning
    // through it fills the adapter directly.
    reinterpret_cast<ZmCfg_ListView::Cells*>(event.reason)->assign({u"a", u"1", u"b", u"2"});
  }
  return TRUE;
}

TEST(ZmCfg_ListViewTest, TheListFillsAndReadsTheCellsThroughItsEvents) {
  EngineWindow window;
  window.Load(R"(<body><div id="cells" RW="hardened_mode_property:zemro5/List"></div></body>)");
  htmlayout::dom::element list(window.Find(u"#cells"));
  ASSERT_TRUE(list.is_valid());
  std::vector<ListEvent> events;
  list.attach_event_handler(&RecordListEvents, &events, HANDLE_BEHAVIOR_EVENT);
  PlainList adapter(list);

  EXPECT_EQ(adapter.ReadWidget(list), 0u);
  EXPECT_EQ(adapter.GetCells(), (ZmCfg_ListView::Cells{u"a", u"1", u"b", u"2"}));
  EXPECT_EQ(adapter.WriteWidget(list), 0u);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].code, kListReadCells);
  EXPECT_EQ(events[1].code, kListWriteCells);
  // Reading and writing must both hand out the adapter's own vector; the address of a temporary
  // copy would differ.
  for (const ListEvent& event : events) {
    EXPECT_EQ(event.reason, reinterpret_cast<uintptr_t>(&adapter.GetCells()));
  }
}

TEST(ZmCfg_ListViewTest, CopyTakesTheCellsOfAnotherListOnly) {
  PlainList source(nullptr);
  source.GetCells() = {u"x", u"y"};
  PlainList target(nullptr);
  target.Copy(&source);
  EXPECT_EQ(target.GetCells(), (ZmCfg_ListView::Cells{u"x", u"y"}));

  // A plain item has no cells. Its base fields are still copied, while the list keeps the cells it
  // took from the other list before.
  PlainItem plain(nullptr);
  plain.Init(u"property:p", nullptr, nullptr, nullptr);
  target.Copy(&plain);
  EXPECT_EQ(target.Path(), u"p");
  EXPECT_EQ(target.GetCells(), (ZmCfg_ListView::Cells{u"x", u"y"}));
}

}  // namespace
