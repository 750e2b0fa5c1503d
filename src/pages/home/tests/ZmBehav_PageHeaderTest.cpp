/*
 * Checks that the header's view mode and one stored byte follow each other. At attach the byte
 * chooses the mode; afterwards the show and hide commands change the mode and write the byte back.
 * The fixture reads the byte straight from the engine, so the tests compare the page with what was
 * really stored.
 */
#include "pages/home/ZmBehav_PageHeader.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HomePageTesting.h"

namespace home::testing {
namespace {

constexpr char kPage[] = "<div id='header' style='behavior: ZmBehav_PageHeader'>header</div>";

class ZmBehav_PageHeaderTest : public HomePageTest {
 protected:
  ZmBehav_PageHeaderTest() {
    auto behavior = std::make_unique<ZmBehav_PageHeader>(app_);
    header_ = behavior.get();
    app_.LinkGlobalBehavior(std::move(behavior));
  }
  // The stored byte; empty before the first write.
  std::optional<int> Stored() const {
    // A failed read becomes nullopt, so the start value 0xFF is not mistaken for a stored byte.
    BYTE expanded = 0xFF;
    if (engine_.Core().GetUIValue(u"header_expanded", &expanded, 1) != 0) {
      return std::nullopt;
    }
    return expanded;
  }
  bool Command(const char16_t* name) { return header_->OnCommand(name, Find("#header"), Find("#header")); }

  ZmBehav_PageHeader* header_ = nullptr;
};

TEST_F(ZmBehav_PageHeaderTest, TheStoredByteGivesTheViewModeAtAttach) {
  struct Row {
    std::optional<BYTE> stored;
    const char16_t* mode;
  };
  // The row without a value has to come first, since the later rows write the byte and it stays.
  // The last row stores 2 and expects "simple": a nonzero byte is not enough for "detailed".
  for (const Row row : {Row{std::nullopt, u"simple"}, Row{1, u"detailed"}, Row{0, u"simple"}, Row{2, u"simple"}}) {
    if (row.stored) {
      ASSERT_EQ(engine_.Core().SetUIValue(u"header_expanded", &*row.stored, 1), 0u);
    }
    Show(kPage);
    EXPECT_EQ(Attribute("#header", "view_mode"), row.mode) << (row.stored ? *row.stored : -1);
  }
}

TEST_F(ZmBehav_PageHeaderTest, ShowDescriptionTogglesAndStoresTheChoice) {
  Show(kPage);
  struct Step {
    const char16_t* command;
    const char16_t* mode;
    int stored;
  };
  // A second show_desc goes back to simple and stores 0, while hide_desc on a simple header leaves
  // it simple.
  for (const Step step :
       {Step{u"show_desc", u"detailed", 1}, Step{u"show_desc", u"simple", 0}, Step{u"hide_desc", u"simple", 0},
        Step{u"show_desc", u"detailed", 1}, Step{u"hide_desc", u"simple", 0}}) {
    EXPECT_TRUE(Command(step.command));
    EXPECT_EQ(Attribute("#header", "view_mode"), step.mode);
    EXPECT_EQ(Stored(), step.stored);
  }
}

TEST_F(ZmBehav_PageHeaderTest, HidingASimpleHeaderStillStoresZero) {
  Show(kPage);
  // Drops the calls made by the attach, so the one SetUIValue counted below belongs to the
  // command.
  engine_.ClearJournal();
  EXPECT_TRUE(Command(u"hide_desc"));
  EXPECT_EQ(CallCount("SetUIValue"), 1u);
  EXPECT_EQ(Stored(), 0);
}

TEST_F(ZmBehav_PageHeaderTest, OtherCommandsAreNotHandled) {
  Show(kPage);
  EXPECT_FALSE(Command(u"show_more"));
  EXPECT_FALSE(Stored().has_value());
}

}  // namespace
}  // namespace home::testing
