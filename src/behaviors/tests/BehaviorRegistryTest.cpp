/*
 * Checks how behaviours are found by name and how long they live. Constructing one makes it
 * findable and destroying it takes it out again, whether it is a shared instance or one that a
 * factory makes for a single element. The tests follow both kinds through page loads, the
 * application's list and its exit, counting the per-element objects still alive.
 */
#include <memory>

#include <gtest/gtest.h>

#include "BehaviorTestHost.h"
#include "RecordingBehavior.h"
#include "behaviors/ZmBehav.h"
#include "htmlui/testing/EnginePrefix.h"
#include "htmlui/testing/RecordingApp.h"

namespace behaviors::testing {
namespace {

// Made by the factory for one element; gone with its element.
class PerElementBehavior : public ZmBehav {
 public:
  PerElementBehavior() : ZmBehav("per_element_probe", HANDLE_BEHAVIOR_EVENT) { ++alive; }
  ~PerElementBehavior() override { --alive; }
  void detached(HELEMENT element) override {
    ZmBehav::detached(element);
    // The object frees itself, so the base class must be told first and nothing may touch a member
    // afterwards. It has to be created with new.
    delete this;
  }
  static inline int alive = 0;
};

class FactoryBehavior : public ZmBehav {
 public:
  FactoryBehavior() : ZmBehav("probe_factory", HANDLE_BEHAVIOR_EVENT) {}
  // Each attachment gets its own object, and nobody else keeps it: its detached call is what frees
  // it.
  htmlayout::event_handler* attach(HELEMENT) override { return new PerElementBehavior(); }
};

TEST(BehaviorRegistryTest, NewestBehaviourOfTheNameIsFound) {
  RecordingBehavior older("same_name");
  RecordingBehavior newer("same_name");
  // Both objects carry the name, and the one constructed last wins. Letter case counts, so the
  // capital S below finds nothing.
  EXPECT_EQ(FindBehaviorByName("same_name", nullptr), &newer);
  EXPECT_EQ(FindBehaviorByName("Same_name", nullptr), nullptr);
  EXPECT_EQ(FindBehaviorByName("nobody_has_this_name", nullptr), nullptr);
}

TEST(BehaviorRegistryTest, DestroyedBehaviourIsNoLongerFound) {
  RecordingBehavior older("same_name");
  auto newer = std::make_unique<RecordingBehavior>("same_name");
  // Destroying the newer one uncovers the older, which was registered all along.
  newer.reset();
  EXPECT_EQ(FindBehaviorByName("same_name", nullptr), &older);
}

TEST(BehaviorRegistryTest, PerElementInstancesLeaveTheEngineListWithTheirElements) {
  FactoryBehavior factory;
  BehaviorTestHost host;
  host.Load("<html><body><p style='behavior: probe_factory'/><p style='behavior: probe_factory'/></body></html>");
  EXPECT_EQ(PerElementBehavior::alive, 2);
  EXPECT_NE(FindBehaviorByName("per_element_probe", nullptr), nullptr);
  // Replacing the page detaches both paragraphs, and that deletes their two instances.
  host.Load("<html><body></body></html>");
  EXPECT_EQ(PerElementBehavior::alive, 0);
  EXPECT_EQ(FindBehaviorByName("per_element_probe", nullptr), nullptr);
}

TEST(BehaviorRegistryTest, ApplicationListGivesTheSharedInstanceOrTheFactorysPerElementOne) {
  htmlui::testing::EnginePrefix prefix(ZM_ENGINE_MODULE);
  htmlui::testing::RecordingApp app;
  auto shared = std::make_unique<RecordingBehavior>("shared_probe");
  RecordingBehavior* sharedInstance = shared.get();
  app.LinkGlobalBehavior(std::move(shared));
  app.LinkGlobalBehavior(std::make_unique<FactoryBehavior>());
  BehaviorTestHost host;
  host.Load("<html><body><p id='p'/></body></html>");
  HELEMENT element = host.Find(u"#p");

  EXPECT_EQ(app.FindBehavior("shared_probe", element), sharedInstance);
  auto* perElement = dynamic_cast<PerElementBehavior*>(app.FindBehavior("probe_factory", element));
  ASSERT_NE(perElement, nullptr);
  // What the window hands the engine is the same object seen as the engine's handler.
  EXPECT_NE(dynamic_cast<htmlayout::event_handler*>(perElement), nullptr);
  // This instance was requested from the application and not by a page, so no element's removal
  // will detach it; the test has to do so to free it.
  perElement->detached(element);
  EXPECT_EQ(PerElementBehavior::alive, 0);
}

TEST(BehaviorRegistryTest, ApplicationExitDeletesItsSharedBehaviours) {
  {
    htmlui::testing::EnginePrefix prefix(ZM_ENGINE_MODULE);
    htmlui::testing::RecordingApp app;
    app.LinkGlobalBehavior(std::make_unique<RecordingBehavior>("exit_probe"));
    EXPECT_NE(FindBehaviorByName("exit_probe", nullptr), nullptr);
    app.ExitInstance();
  }
  // The search by name needs no application, so it can still be made after the block has ended.
  EXPECT_EQ(FindBehaviorByName("exit_probe", nullptr), nullptr);
}

}  // namespace
}  // namespace behaviors::testing
