/*
 * Loads a page whose elements name editions or components they depend on, applies the availability
 * rules to a subtree, and checks what became of each element. The fixture fills the simulated
 * engine first, then refreshes the product state from it, and hands both to the rules through one
 * context. An element can be removed, hidden, disabled, restored or left alone, depending on its
 * condition and its "unavailable" attribute.
 */
#include "app/base/conditions/UiAvailability.h"

#include <string>

#include <gtest/gtest.h>

#include "SimulatedEngineTest.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "hlengine/testing/EngineWindow.h"
#include "suite/settings/Settings.h"
#include "suite/util/UtilControl.h"

namespace {

using htmlayout::dom::element;

// Edition 2 is "pro_zm"; the firewall component is installed in an unusual state, the web shield normally,
// the clean-up tool not at all.
constexpr char kPage[] =
    "<html><body id=body>"
    "<div id=removed available_for=\"!pro_zm\">a</div>"
    "<div id=empty_list available_for=\"\">b</div>"
    "<div id=hidden available_for=\"!pro_zm\" unavailable=hide_only>c</div>"
    "<div id=disabled available_for=\"!pro_zm\" unavailable=disabled>d</div>"
    "<div id=other_way available_for=\"!pro_zm\" unavailable=fade>e</div>"
    "<div id=kept available_for=\"pro_zm\">f</div>"
    "<div id=shown available_for=\"pro_zm\" unavailable=hide_only force_hidden>g</div>"
    "<div id=enabled available_for=\"pro_zm\" unavailable=disabled>h</div>"
    "<div id=odd_component dependency=\"zis_cmp_fw\">i</div>"
    "<div id=missing_component dependency=\"zis_cmp_dustranger\">j</div>"
    "<div id=component dependency=\"zis_cmp_dustranger;zis_cmp_ws\" unavailable=disabled>k</div>"
    "<div id=outside available_for=\"!pro_zm\">l</div>"
    "</body></html>";

class UiAvailabilityTest : public apptest::SimulatedEngineTest {
 protected:
  void SetUp() override {
    Install(ZM_DATA_LIBRARY);
    ASSERT_TRUE(engine_.LoadEngineInterfaces(apptest::kProgramFolder, &sink_, &firewallSink_));
    suite::util::ResetUtil();
    // Edition and components are set before the refresh, so the product state is taken from the
    // finished set-up.
    Set(u"zemrocfg://enginesim/State/Edition", 2);
    Set(u"zemrocfg://enginesim/Components/zis_cmp_fw", 3);
    Set(u"zemrocfg://enginesim/Components/zis_cmp_ws", 0);
    product_.Refresh(*engine_.core());
    context_.core = engine_.core();
    window_.Load(kPage);
  }
  void TearDown() override { suite::util::ResetUtil(); }

  static void Set(const char16_t* url, int32_t value) {
    // A failed ASSERT leaves only this helper, so the calling test carries on with the failure
    // recorded.
    ASSERT_EQ(kdw::settings::SetProperty(url, value), ERROR_SUCCESS);
  }
  // When the id is no longer on the page the returned element is not valid, which is how the tests
  // detect removal.
  element Find(const char* id) const { return element(window_.Find(u"#" + crt::Utf8ToUtf16(id))); }

  Zm5_EngineInterfaces engine_;
  ProductState product_;
  CZemroUtil util_;
  // Holds references to product_ and util_, so it is declared after them. The core starts null and
  // is filled in by SetUp; the callback reads engine_ only when it is called.
  UiConditionContext context_{product_, nullptr, util_, [this](LPCWSTR name, void* buffer, DWORD size) {
                                return static_cast<int>(engine_.core()->GetUIValue(name, buffer, size));
                              }};
  hlengine::testing::EngineWindow window_;
};

TEST_F(UiAvailabilityTest, EachElementFollowsItsUnavailableAttribute) {
  // Disabled beforehand to show that an available element with unavailable=disabled gets enabled
  // again, just as "shown" loses its force_hidden.
  Find("enabled").set_state(STATE_DISABLED);
  ApplyUiAvailability(element(window_.Root()), context_);
  // With edition 2, "!pro_zm" fails: without an "unavailable" attribute the element is removed,
  // and the unknown value "fade" leaves it untouched. Component state 3 keeps "odd_component" but
  // disables it. "component" stays enabled because one installed entry of its list, with state 0,
  // is enough.
  const struct {
    const char* id;
    bool present;
    bool disabled;
    bool forceHidden;
  } rows[] = {
      {"removed", false, false, false},     {"empty_list", false, false, false},
      {"hidden", true, false, true},        {"disabled", true, true, false},
      {"other_way", true, false, false},    {"kept", true, false, false},
      {"shown", true, false, false},        {"enabled", true, false, false},
      {"odd_component", true, true, false}, {"missing_component", false, false, false},
      {"component", true, false, false},
  };
  for (const auto& row : rows) {
    const element found = Find(row.id);
    ASSERT_EQ(found.is_valid(), row.present) << row.id;
    // State and attributes can be read only from an element that is still there.
    if (row.present) {
      EXPECT_EQ((found.get_state() & STATE_DISABLED) != 0, row.disabled) << row.id;
      EXPECT_EQ(found.get_attribute("force_hidden") != nullptr, row.forceHidden) << row.id;
    }
  }
}

TEST_F(UiAvailabilityTest, OnlyTheLoadedSubtreeIsTouched) {
  ApplyUiAvailability(Find("hidden"), context_);
  EXPECT_NE(Find("hidden").get_attribute("force_hidden"), nullptr) << "the scope itself counts";
  // Both siblings, one before and one after the scope, fail their condition and would be removed
  // if the whole page were processed.
  EXPECT_TRUE(Find("outside").is_valid());
  EXPECT_TRUE(Find("removed").is_valid());
}

}  // namespace
