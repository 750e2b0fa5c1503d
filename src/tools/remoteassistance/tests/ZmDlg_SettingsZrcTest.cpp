// The remote-control settings: they show whether the program is connected to an account, and remote control
// cannot be switched on without one.

#include "tools/remoteassistance/ZmDlg_SettingsZrc.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RemoteControlTestSupport.h"
#include "app/base/conditions/UiConditions.h"
#include "app/frame/testing/ContextFrameHost.h"

namespace remoteassistancetest {
namespace {

using htmlayout::dom::element;

// An attribute that is not set comes back as null and is turned into an empty text, so a
// comparison fails plainly instead of reading through null.
std::u16string Visibility(const ZmHtm_Dialog& dialog, const char16_t* id) {
  const char16_t* value = dialog.GetElementW(id).get_style_attribute("visibility");
  return value != nullptr ? value : u"";
}

class ZmDlg_SettingsZrcTest : public RemoteControlTest {
 protected:
  apptest::ContextFrameHost frames_{app_};
};

TEST_F(ZmDlg_SettingsZrcTest, TheAccountConnectionShowsWithItsAddress) {
  // Stored once for both passes: the address is shown even while the program is not connected, and
  // only the two account parts swap their visibility.
  ASSERT_EQ(app_.core->SetPropertyString(settings_keys::kAccountEmail, u"ann@example.com"), 0u);
  for (const bool connected : {true, false}) {
    SCOPED_TRACE(connected ? "connected" : "not connected");
    SetAccount(connected ? u"ACC-1" : u"");
    ZmDlg_SettingsZrc dialog(&frames_, host_);
    EXPECT_EQ(dialog.WindowFlags(), 0x83u);
    // Wait and step are queued before DoModalPage, which blocks until the dialog ends. The cancel
    // at the end of the step is what lets it return.
    steps_.WaitFor([&] { return dialog.GetElementW(u"account_email").is_valid(); });
    steps_.Post([&] {
      EXPECT_EQ(Visibility(dialog, u"account_on"), connected ? u"visible" : u"collapse");
      EXPECT_EQ(Visibility(dialog, u"account_off"), connected ? u"collapse" : u"visible");
      EXPECT_EQ(dialog.GetElementW(u"account_email").get_value().get_string(), u"ann@example.com");
      dialog.OnCancel();
    });
    EXPECT_EQ(dialog.DoModalPage(kZrcSettingsPage), IDCANCEL);
  }
}

TEST_F(ZmDlg_SettingsZrcTest, RemoteControlCannotBeSwitchedOnWithoutAnAccount) {
  struct Case {
    const char* what;
    std::u16string account;
    bool enable;
    bool refused;
  };
  // Only switching on needs an account. Switching off without one is accepted, so a user who lost
  // the connection can still turn remote control off.
  const std::vector<Case> cases = {
      {"on without an account", u"", true, true},
      {"on with an account", u"ACC-1", true, false},
      {"off without an account", u"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetAccount(c.account);
    host_.boxes.clear();
    ZmDlg_SettingsZrc dialog(&frames_, host_);
    steps_.WaitFor([&] { return dialog.GetElementW(u"enable_zrc").is_valid(); });
    steps_.Post([&] {
      element enable = dialog.GetElementW(u"enable_zrc");
      if (c.enable) {
        enable.set_state(STATE_CHECKED);
      } else {
        // The first argument names the states to set and the second those to clear, so this
        // unchecks the box whatever it was before.
        enable.set_state(0, STATE_CHECKED);
      }
      dialog.OnOK();
      // The user, told why, gives up; a refused OK left the dialog running, so the cancel ends it.
      if (!host_.boxes.empty()) {
        dialog.OnCancel();
      }
    });
    // A refused OK leaves the loop running and the step's cancel then ends it with IDCANCEL; an
    // accepted one ends it directly with IDOK.
    EXPECT_EQ(dialog.DoModalPage(kZrcSettingsPage), c.refused ? IDCANCEL : IDOK);
    // The refusal is a single box that joins two language texts with a line break.
    const std::vector<std::u16string> expected =
        c.refused ? std::vector<std::u16string>{htmlui::LanguageString(7620) + u"\n" + htmlui::LanguageString(8131)}
                  : std::vector<std::u16string>{};
    EXPECT_EQ(BoxTexts(), expected);
  }
}

}  // namespace
}  // namespace remoteassistancetest
