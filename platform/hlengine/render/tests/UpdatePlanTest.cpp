/*
 * Checks how a list of document changes is reduced to the least work: rebuilding everything,
 * rebuilding some elements' children, restyling elements or only painting them again. Each test
 * makes changes with the fixture's helpers, and PlanOf weighs them together against one small page
 * and a mirror that says which attributes selectors read.
 */
#include "UpdatePlan.h"

#include <gtest/gtest.h>

#include "Mirror.h"
#include "RenderTestPage.h"
#include "StateSelectors.h"
#include "hlengine/ElementState.h"

namespace hlrender {
namespace {

using hlengine::Element;
using hlengine::Name;

class UpdatePlanTest : public ::testing::Test {
 protected:
  // States are listed under their attribute names, next to real attributes. Only class and the
  // current state count as read here, which the tests of unread changes depend on.
  UpdatePlanTest() { mirror_.selectedAttributes = {"class", StateAttributeName(hlengine::kStateCurrent)}; }

  // A change names its element by Uid, not by pointer, so it can be kept after the element has
  // left the page.
  DomChange Children(Element& element) { return DomChange{DomChange::Kind::kChildren, element.Uid(), {}}; }
  DomChange Attribute(Element& element, const char* name) {
    return DomChange{DomChange::Kind::kAttribute, element.Uid(), Name::Intern(name)};
  }
  DomChange States(Element& element, uint32_t changed) {
    return DomChange{DomChange::Kind::kState, element.Uid(), {}, changed};
  }
  DomChange Update(Element& element, bool remeasure) {
    return DomChange{DomChange::Kind::kUpdate, element.Uid(), {}, 0, remeasure};
  }
  UpdatePlan PlanOf(const std::vector<DomChange>& changes) { return UpdatePlan(changes, page_.document, mirror_); }
  Element& Find(std::u16string_view selector) { return page_.Find(selector); }

  testing::RenderTestPage page_{
      "<div id='list'><p id='item'><b id='inner'>x</b></p><p id='other'>y</p></div>"
      "<select id='pick'><option id='one'>1</option></select>"};
  Mirror mirror_;
};

TEST_F(UpdatePlanTest, ARebuildCoversTheChangesUnderIt) {
  // The rebuild of #list comes after changes to its descendants and is asked for twice, yet one
  // rebuild remains and no restyle: neither order nor repetition matters.
  const UpdatePlan plan =
      PlanOf({Children(Find(u"#item")), Attribute(Find(u"#inner"), "class"), Children(Find(u"#list")),
              States(Find(u"#other"), hlengine::kStateCurrent), Children(Find(u"#list"))});
  EXPECT_FALSE(plan.RebuildAll());
  EXPECT_EQ(plan.Rebuilds(), std::vector<Element*>{&Find(u"#list")});
  EXPECT_TRUE(plan.Restyles().empty());
}

// Building an element's children again styles what came, not the element: its own change is styled still.
TEST_F(UpdatePlanTest, AnElementWhoseChildrenAreBuiltAgainIsStyledAgainForItsOwnChange) {
  const UpdatePlan plan = PlanOf({Attribute(Find(u"#item"), "class"), Children(Find(u"#item"))});
  EXPECT_EQ(plan.Rebuilds(), std::vector<Element*>{&Find(u"#item")});
  ASSERT_EQ(plan.Restyles().size(), 1u);
  EXPECT_EQ(plan.Restyles()[0].element, &Find(u"#item"));
}

TEST_F(UpdatePlanTest, AnElementIsStyledOnceAndRemeasuredWhenAnyChangeAsks) {
  // The three changes to #item merge into one restyle, and the single request for measuring among
  // them is enough to set its flag.
  const UpdatePlan plan = PlanOf({Attribute(Find(u"#item"), "class"), Update(Find(u"#item"), true),
                                  States(Find(u"#item"), hlengine::kStateCurrent), Update(Find(u"#other"), false)});
  ASSERT_EQ(plan.Restyles().size(), 1u);
  EXPECT_EQ(plan.Restyles()[0].element, &Find(u"#item"));
  EXPECT_TRUE(plan.Restyles()[0].remeasure);
  EXPECT_EQ(plan.Redraws(), std::vector<Element*>{&Find(u"#other")})
      << "an update that asks for no measuring brings no change of its own: it is only painted again";
}

TEST_F(UpdatePlanTest, AnElementStyledAgainCoversTheRestylesUnderItAndTheirMeasuring) {
  // #list is changed after #inner and #item but still absorbs both, taking over the measuring
  // #item asked for. #pick lies outside #list, so it keeps its own entry and is not measured.
  const UpdatePlan plan = PlanOf({Attribute(Find(u"#inner"), "class"), Update(Find(u"#item"), true),
                                  Attribute(Find(u"#list"), "class"), States(Find(u"#pick"), hlengine::kStateCurrent)});
  ASSERT_EQ(plan.Restyles().size(), 2u);
  EXPECT_EQ(plan.Restyles()[0].element, &Find(u"#list"));
  EXPECT_TRUE(plan.Restyles()[0].remeasure) << "#item, two levels under it, asked for measuring";
  EXPECT_EQ(plan.Restyles()[1].element, &Find(u"#pick"));
  EXPECT_FALSE(plan.Restyles()[1].remeasure);
}

TEST_F(UpdatePlanTest, WhatNoSelectorReadsAsksForNothing) {
  const UpdatePlan plan = PlanOf({Attribute(Find(u"#item"), "title"), States(Find(u"#item"), hlengine::kStateHover)});
  EXPECT_FALSE(plan.RebuildAll());
  EXPECT_TRUE(plan.Rebuilds().empty());
  EXPECT_TRUE(plan.Restyles().empty());
}

TEST_F(UpdatePlanTest, ControlFacesAndTableStructureRebuildTheirOwners) {
  // Neither the checked state nor colspan is among the selected attributes, so these rebuilds do
  // not come from selectors. The option's state rebuilds its select, and colspan on #item rebuilds
  // the parent, #list.
  const UpdatePlan plan =
      PlanOf({States(Find(u"#one"), hlengine::kStateChecked), Attribute(Find(u"#item"), "colspan")});
  EXPECT_EQ(plan.Rebuilds(), (std::vector<Element*>{&Find(u"#pick"), &Find(u"#list")}));
  EXPECT_FALSE(plan.RebuildAll());
  EXPECT_TRUE(PlanOf({Attribute(*page_.document.Root(), "src")}).RebuildAll());
}

TEST_F(UpdatePlanTest, ElementsGoneOrElsewhereAreLeftOut) {
  Element& other = Find(u"#other");
  // Made while the element is still in the page, then planned twice: once after removal and once
  // after disposal, when only the Uid in the change is used.
  const DomChange change = Attribute(other, "class");
  other.RemoveFromParent();
  EXPECT_TRUE(PlanOf({change}).Restyles().empty());
  other.DisposeIfUnused();
  EXPECT_TRUE(PlanOf({change}).Restyles().empty());
}

}  // namespace
}  // namespace hlrender
