// The new-network question on its own page: what it shows of the network's record, and what OK and Cancel
// leave in the firewall's two records.

#include "firewall/ui/questions/ZfwDlg_NetworkDetected.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "ConnectionsEngine.h"
#include "app/base/testing/ContextApp.h"
#include "engine/interfaces/ZfwRecords.h"
#include "hlengine/DomElement.h"
#include "hlengine/EventTypes.h"
#include "hlengine/Value.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/testing/EnginePrefix.h"
#include "machine/WindowsPath.h"
#include "suite/util/UtilControl.h"
#include "win32/testing/MessagePump.h"

namespace {

namespace fs = std::filesystem;

constexpr char16_t kCommonModule[] = u"C:\\Program Files\\ZEMRO Software\\Zemro\\CommonRes.dll";

// Places the common resource module at its mapped Windows path, fills a network record with known
// values and hands the dialog pointers to that record and to remember_. A test adjusts the record,
// calls Open, drives the page through elements and commands, then reads the same two members back.
class ZfwDlg_NetworkDetectedTest : public ::testing::Test {
 protected:
  ZfwDlg_NetworkDetectedTest() {
    suite::util::ResetUtil();
    fs::path host;
    EXPECT_EQ(machine::MapWindowsPath(kCommonModule, host), 0u);
    fs::create_directories(host.parent_path());
    fs::copy_file(ZM_COMMON_MODULE, host, fs::copy_options::overwrite_existing);
    EXPECT_EQ(htmlui::ResourceModules().common.Load(kCommonModule), 0u);
    app_.firewall = &engine_.Firewall();
    // copy writes no terminator. The record is zeroed where it is declared, so the element after
    // the last copied one already ends the string, provided the count stays below the size of the
    // field.
    std::u16string(u"Cafe").copy(network_.name, 4);
    network_.addressFamily = kZfwFamilyIpv4;
    const uint8_t gateway[] = {192, 168, 1, 1};
    std::copy(std::begin(gateway), std::end(gateway), network_.address);
    const uint8_t hardware[] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    std::copy(std::begin(hardware), std::end(hardware), network_.hardwareAddress);
    network_.hardwareAddressLength = 6;
    std::u16string(u"Fibre & Co").copy(network_.providerName, 10);
    std::u16string(u"Routers Ltd").copy(network_.manufacturerName, 11);
    std::u16string(u"Ethernet 2").copy(network_.adapterName, 10);
    network_.profile = 2;
  }
  ~ZfwDlg_NetworkDetectedTest() override {
    // A test may have destroyed the window already, hence the check of the handle. The dialog goes
    // before the common module is freed, and messages left in the queue are dropped afterwards so
    // that the next test does not dispatch them.
    if (dialog_ && dialog_->GetSafeHwnd() != nullptr) {
      dialog_->DestroyWindow();
    }
    dialog_.reset();
    htmlui::ResourceModules().common.Free();
    win32::testing::DiscardPending();
    suite::util::ResetUtil();
  }

  // Builds the dialog from the records as they stand now, so a test fills network_ and remember_
  // first. Pending messages are dispatched before returning, and a test that opens twice destroys
  // the first window in between.
  ZfwDlg_NetworkDetected& Open() {
    dialog_ = std::make_unique<ZfwDlg_NetworkDetected>(app_, &network_, &remember_);
    EXPECT_TRUE(dialog_->CreatePage(kNetworkDetectedPage, kTopmostDialogFlags));
    win32::testing::DispatchPending();
    return *dialog_;
  }
  std::u16string Text(const char16_t* id) const {
    const htmlayout::dom::element element = dialog_->GetElementW(id);
    return element.is_valid() ? std::u16string(element.text()) : u"(none)";
  }
  void SetChecked(const char16_t* id, bool on) const {
    const UINT checked = STATE_CHECKED;
    // The first argument holds the state bits to set and the second those to clear, so switching
    // off must pass the bit as the second one; two zeros would leave the box as it was.
    dialog_->GetElementW(id).set_state(on ? checked : 0u, on ? 0u : checked);
  }
  void Command(const char16_t* verb) const {
    ZmHtm_Command command(verb);
    dialog_->HandleHtmlCommand(command);
  }
  std::u16string StoredName() const { return std::u16string(network_.name); }

  // The order of these members matters: engine_ is built from the folder of prefix_, and the two
  // records come before dialog_ so that they outlive the dialog that points to them.
  htmlui::testing::EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
  firewalltest::ConnectionsEngine engine_{prefix_.ProgramFolder()};
  apptest::ContextApp app_;
  ZfwNetworkProfile network_{};
  int32_t remember_ = 0;
  std::unique_ptr<ZfwDlg_NetworkDetected> dialog_;
};

TEST_F(ZfwDlg_NetworkDetectedTest, ThePageShowsWhatTheFirewallKnowsOfTheNetwork) {
  suite::util::SetHostName(u"192.168.1.1", u"router.home");
  std::u16string(u"gateway.example").copy(network_.domainText, 15);
  Open();
  EXPECT_EQ(Text(u"ip_address"), u"router.home [192.168.1.1]");
  // The name part in front of the brackets stays empty here, which leaves the leading space in the
  // expected text.
  EXPECT_EQ(Text(u"domain"), u" [gateway.example]") << "a host name is no address";
  EXPECT_EQ(Text(u"mac"), u"00-1A-2B-3C-4D-5E");
  EXPECT_EQ(Text(u"isp"), u"Fibre & Co");
  EXPECT_EQ(Text(u"manufacture"), u"Routers Ltd");
  EXPECT_EQ(Text(u"adapter"), u"Ethernet 2");
  EXPECT_EQ(dialog_->GetElementW(u"network_name").get_value().get_string(), u"Cafe");
}

TEST_F(ZfwDlg_NetworkDetectedTest, TheDomainShowsItsAddressesNameAndNothingWhenEmpty) {
  suite::util::SetHostName(u"10.0.0.2", u"dc.office");
  std::u16string(u"10.0.0.2").copy(network_.domainText, 8);
  Open();
  EXPECT_EQ(Text(u"domain"), u"dc.office [10.0.0.2]");
  dialog_->DestroyWindow();
  // The whole field is cleared, since copying an empty string over it would leave the old
  // characters in place. An empty domain must give no text at all, not a pair of empty brackets.
  std::fill(std::begin(network_.domainText), std::end(network_.domainText), u'\0');
  Open();
  EXPECT_EQ(Text(u"domain"), u"");
}

TEST_F(ZfwDlg_NetworkDetectedTest, OkStoresTheChosenProfileAndTheRememberChoice) {
  const struct {
    const char* what;
    const char16_t* mode;
    bool friends;
    bool remember;
    int32_t profile;
    int32_t rememberOut;
  } rows[] = {
      {"private with friends", u"private", true, true, 1, 1},
      {"private", u"private", false, false, 2, 0},
      {"no word keeps the profile", u"", true, true, 2, 1},
  };
  for (const auto& row : rows) {
    // OK writes both members, so every row starts from the same values. The last row relies on
    // this: an empty word must leave the 2 standing although the friends box is ticked, where
    // u"private" would have given 1.
    network_.profile = 2;
    remember_ = 0;
    Open();
    dialog_->GetElementW(u"mode_nest").set_attribute("mode", row.mode);
    SetChecked(u"friends", row.friends);
    SetChecked(u"remember", row.remember);
    Command(u"ok");
    EXPECT_EQ(network_.profile, row.profile) << row.what;
    EXPECT_EQ(remember_, row.rememberOut) << row.what;
    dialog_->DestroyWindow();
  }
}

TEST_F(ZfwDlg_NetworkDetectedTest, TheRememberBoxShowsTheIncomingChoice) {
  for (const int32_t incoming : {0, 1}) {
    remember_ = incoming;
    Open();
    EXPECT_EQ(dialog_->GetElementW(u"remember").get_state(STATE_CHECKED), incoming == 1);
    dialog_->DestroyWindow();
  }
}

TEST_F(ZfwDlg_NetworkDetectedTest, ALongNameIsCutToTheField) {
  Open();
  const std::u16string longName(300, u'n');
  dialog_->GetElementW(u"network_name").set_value(json::value(std::u16string_view(longName)));
  Command(u"ok");
  // Of the 300 characters typed, the first 259 are kept, at indexes 0 to 258, and index 259 holds
  // the terminator.
  EXPECT_EQ(StoredName(), longName.substr(0, 259));
  EXPECT_EQ(network_.name[259], u'\0');
}

TEST_F(ZfwDlg_NetworkDetectedTest, CancelChangesNothing) {
  // Every value set below differs from the stored one, so a write by Cancel would show: private
  // with friends would make the profile 1, the cleared box would make remember_ 0, and the name
  // would become u"Other".
  remember_ = 1;
  Open();
  dialog_->GetElementW(u"mode_nest").set_attribute("mode", u"private");
  SetChecked(u"friends", true);
  SetChecked(u"remember", false);
  dialog_->GetElementW(u"network_name").set_value(json::value(std::u16string_view(u"Other")));
  Command(u"cancel");
  EXPECT_EQ(network_.profile, 2);
  EXPECT_EQ(remember_, 1);
  EXPECT_EQ(StoredName(), u"Cafe");
}

}  // namespace
