// An address field: what it shows with and without name resolution, the popup a click opens, and the popup's
// two commands on the field that owns it.

#include "firewall/ui/addresses/ZmBehav_FW_IPAddress.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "FirewallFieldPage.h"
#include "app/base/testing/ContextApp.h"
#include "htmlui/commands/ZmHtm_Command.h"

namespace {

using firewalltest::FirewallFieldPage;

// Three fields for the three cases: no resolution, resolution with a known name, and resolution
// with no name yet. The span inside each is the child whose text the field replaces, and the menu
// is the popup they share.
constexpr char kPage[] = R"(<html><body><div id="contents">
<div id="plain" ip_address="10.0.0.7"><span>old</span></div>
<div id="named" ip_address="10.0.0.8" resolve resolved="router.home"><span>old</span></div>
<div id="unresolved" ip_address="10.0.0.9" resolve><span>old</span></div>
</div>
<menu class="popup" id="ip_popup"><li id="toggle">Show names</li></menu>
</body></html>)";

// Lets the test name the page's window as the program's main window.
class MainWindowApp final : public apptest::ContextApp {
 public:
  HWND MainWindowHandle() const override { return main; }
  HWND main = nullptr;
};

class RecordingAddress final : public ZmBehav_FW_IPAddress {
 public:
  using ZmBehav_FW_IPAddress::ZmBehav_FW_IPAddress;
  std::vector<std::pair<std::u16string, int>> maps;

 protected:
  // Notes the address and mode in place of opening the dialog.
  void RunGeoIp(const std::u16string& address, int mode) override { maps.emplace_back(address, mode); }
};

class ZmBehav_FW_IPAddressTest : public ::testing::Test {
 protected:
  // The body runs after all members are built, so the page's window already exists.
  ZmBehav_FW_IPAddressTest() { app_.main = page_.Hwnd(); }

  std::u16string Shown(const char16_t* id) const { return page_.Find(id).child(0).text(); }
  // Calls the handler directly with the field as both element and target, so no real input or
  // pointer position is involved.
  BOOL Mouse(const char16_t* id, UINT event) {
    MOUSE_PARAMS params;
    params.cmd = event;
    params.target = page_.Find(id);
    return address_.handle_mouse(page_.Find(id), params);
  }
  bool Command(const char16_t* word) {
    // The word is the command's third part, after the kind and the behaviour's name.
    ZmHtm_Command command(u"behavior:ZmBehav_FW_IPAddress:" + std::u16string(word));
    return address_.OnHtmCommand(command);
  }

  FirewallFieldPage page_{kPage};
  MainWindowApp app_;
  RecordingAddress address_{app_};
};

TEST_F(ZmBehav_FW_IPAddressTest, AttachingShowsTheAddressOrItsName) {
  struct Case {
    const char16_t* id;
    const char16_t* shown;
    const char16_t* resolved;
  };
  // A field waiting for its name shows the placeholder and also stores it in its attribute, while
  // the plain field gets no such attribute.
  const Case cases[] = {{u"plain", u"10.0.0.7", u"(none)"},
                        {u"named", u"router.home", u"router.home"},
                        {u"unresolved", u"Dymmy Address", u"Dymmy Address"}};
  for (const Case& c : cases) {
    address_.attached(page_.Find(c.id));
    EXPECT_EQ(Shown(c.id), c.shown);
    EXPECT_EQ(page_.Attribute(c.id, "resolved"), c.resolved);
    EXPECT_EQ(page_.Attribute(c.id, "invalid"), u"(none)") << "the placeholder reads back";
  }
}

TEST_F(ZmBehav_FW_IPAddressTest, AMouseDownOpensThePopupThatMirrorsResolution) {
  EXPECT_EQ(Mouse(u"plain", MOUSE_UP), FALSE);
  // The engine offers an event on its way down first, marked as sinking, and then again on its way
  // up.
  EXPECT_EQ(Mouse(u"plain", MOUSE_DOWN | SINKING), FALSE) << "only the bubbling press";
  EXPECT_EQ(Mouse(u"named", MOUSE_DOWN), TRUE);
  // An empty value means that the attribute is there; "(none)" would mean that it is not.
  EXPECT_EQ(page_.Attribute(u"ip_popup", "resolve"), u"");
  EXPECT_EQ(page_.Attribute(u"named", "popup-shown"), u"(none)") << "only while it opens";
  EXPECT_TRUE(page_.Find(u"named").get_state(STATE_OWNS_POPUP));
  // The same popup now opens for a field without resolution, so the mark left by the field before
  // has to go.
  EXPECT_EQ(Mouse(u"plain", MOUSE_DOWN), TRUE);
  EXPECT_EQ(page_.Attribute(u"ip_popup", "resolve"), u"(none)");
}

TEST_F(ZmBehav_FW_IPAddressTest, WithoutThePopupAMouseDownIsLeftToOthers) {
  page_.Find(u"ip_popup").destroy();
  EXPECT_EQ(Mouse(u"plain", MOUSE_DOWN), FALSE);
}

TEST_F(ZmBehav_FW_IPAddressTest, TogglingResolutionSwitchesBetweenNameAndAddress) {
  // The press makes this field the popup's owner, and the commands work on the owner, as they name
  // no field themselves.
  ASSERT_EQ(Mouse(u"plain", MOUSE_DOWN), TRUE);
  EXPECT_TRUE(Command(u"toggle_resolve"));
  EXPECT_EQ(Shown(u"plain"), u"Dymmy Address");
  EXPECT_EQ(page_.Attribute(u"plain", "resolve"), u"");
  EXPECT_TRUE(Command(u"toggle_resolve"));
  EXPECT_EQ(Shown(u"plain"), u"10.0.0.7");
  // Switching back removes the wish to resolve but leaves the stored name for the next switch.
  EXPECT_EQ(page_.Attribute(u"plain", "resolved"), u"Dymmy Address") << "kept";
}

TEST_F(ZmBehav_FW_IPAddressTest, ShowOnMapOpensTheSummaryMapOfTheOwnersAddress) {
  ASSERT_EQ(Mouse(u"named", MOUSE_DOWN), TRUE);
  EXPECT_TRUE(Command(u"show_on_map"));
  // The map gets the address behind the field, not the name router.home that it shows; mode 0 is
  // the summary.
  EXPECT_EQ(address_.maps, (std::vector<std::pair<std::u16string, int>>{{u"10.0.0.8", 0}}));
}

TEST_F(ZmBehav_FW_IPAddressTest, BothWordsAreTakenWithoutAnOwnerAndOtherWordsAreNot) {
  // No press came before, so no field owns the popup: both words count as handled and change
  // nothing.
  EXPECT_TRUE(Command(u"toggle_resolve"));
  EXPECT_TRUE(Command(u"show_on_map"));
  EXPECT_TRUE(address_.maps.empty());
  EXPECT_FALSE(Command(u"trace_route"));
  // This command ends after the behaviour's name and has no word to act on.
  ZmHtm_Command shortCommand(u"behavior:ZmBehav_FW_IPAddress");
  EXPECT_FALSE(address_.OnHtmCommand(shortCommand));
}

}  // namespace
