/*
 * Checks a proxy form whose value is six fields joined by vertical tabs: connection mode,
 * authentication kind, port, address, user name and password. Most tests call the control with
 * such a text and compare it with the single inputs of the page, in both directions. The engine
 * fixture at the end attaches the control to its element and goes through SaveBoundValue and
 * LoadBoundValue, to show that the password makes the round trip without appearing in the journal.
 */
#include "settings/behaviors/properties/ZmBehav_PropertyProxySettings.h"

#include <string>

#include <gtest/gtest.h>

#include "AdapterTestSupport.h"
#include "PropertyPage.h"
#include "app/object/tests/AppInterfaces.h"
#include "crt/Utf.h"
#include "hlengine/Value.h"
#include "htmlui/elements/BoundValues.h"

namespace {

using settings::testing::CallGetValue;
using settings::testing::CallSetValue;
using settings::testing::PropertyPage;

// Counts what would have gone to the window instead of sending it.
class CountingProxySettings : public ZmBehav_PropertyProxySettings {
 public:
  bool SendCommandToWindow(HELEMENT, UINT, DWORD) override {
    ++sent;
    return false;
  }
  int sent = 0;
};

class ZmBehav_PropertyProxySettingsTest : public ::testing::Test {
 protected:
  std::u16string Get() { return CallGetValue(proxy_, page_.Find(u"proxy")); }
  void Set(std::u16string_view text) { ASSERT_TRUE(CallSetValue(proxy_, page_.Find(u"proxy"), text)); }
  void Put(std::u16string_view id, std::u16string_view text) { page_.Find(id).set_value(json::value(text)); }
  // Tests that choose one radio after another depend on the earlier one losing its check.
  void Choose(std::u16string_view radio) { page_.Find(radio).set_value(json::value(true)); }
  std::u16string Value(std::u16string_view id) const { return page_.ValueOf(id); }

  PropertyPage page_{"proxy.htm"};
  CountingProxySettings proxy_;
};

TEST_F(ZmBehav_PropertyProxySettingsTest, ASocksServerWithoutInputsReadsAsModeThreeAndZeroFields) {
  Choose(u"proxy_server");
  Put(u"proxy_type", u"Socks4");
  Put(u"auth_type", u"No");
  // Empty inputs are written as 0. An empty field would not count when the text is split again,
  // and the six fields would become fewer.
  EXPECT_EQ(Get(), u"3\v0\v0\v0\v0\v0");
}

TEST_F(ZmBehav_PropertyProxySettingsTest, ReadsTheConnectionAndAuthenticationKinds) {
  struct Case {
    const char16_t* radio;
    const char16_t* proxyType;
    const char16_t* authType;
    const char16_t* value;
  };
  // The mode combines the radio with the proxy type: direct is 0, auto is 1, and a server is 2 for
  // HTTP or 3 for Socks4. The first row shows that Socks4 does not change the mode of a direct
  // connection. The authentication kinds No, Basic and NTLM read as 0, 1 and 2.
  const Case cases[] = {
      {u"proxy_direct", u"Socks4", u"Basic", u"0\v1\v8080\vhost\vme\vsecret"},
      {u"proxy_auto", u"HTTP", u"NTLM", u"1\v2\v8080\vhost\vme\vsecret"},
      {u"proxy_server", u"HTTP", u"No", u"2\v0\v8080\vhost\vme\vsecret"},
  };
  Put(u"port", u"8080");
  Put(u"address", u"host");
  Put(u"un", u"me");
  Put(u"pw", u"secret");
  for (const Case& c : cases) {
    Choose(c.radio);
    Put(u"proxy_type", c.proxyType);
    Put(u"auth_type", c.authType);
    EXPECT_EQ(Get(), c.value) << crt::Utf16ToUtf8(c.radio);
  }
}

TEST_F(ZmBehav_PropertyProxySettingsTest, AppliesEveryField) {
  // Mode 3 is split over two inputs, the proxy_server radio and the type Socks4.
  Set(u"3\v1\v1080\vproxy.example\vuser\vsecret");
  EXPECT_TRUE(page_.Checked(u"proxy_server"));
  EXPECT_FALSE(page_.Checked(u"proxy_direct")) << "only one connection kind stays chosen";
  EXPECT_EQ(Value(u"proxy_type"), u"Socks4");
  EXPECT_EQ(Value(u"auth_type"), u"Basic");
  EXPECT_EQ(Value(u"port"), u"1080");
  EXPECT_EQ(Value(u"address"), u"proxy.example");
  EXPECT_EQ(Value(u"un"), u"user");
  EXPECT_EQ(Value(u"pw"), u"secret");
  EXPECT_EQ(Get(), u"3\v1\v1080\vproxy.example\vuser\vsecret");

  // The four zeros must clear the inputs filled above. A port or password left behind would show
  // in the reading below.
  Set(u"0\v2\v0\v0\v0\v0");
  EXPECT_TRUE(page_.Checked(u"proxy_direct"));
  EXPECT_FALSE(page_.Checked(u"proxy_server"));
  EXPECT_EQ(Get(), u"0\v2\v0\v0\v0\v0");
}

TEST_F(ZmBehav_PropertyProxySettingsTest, FiveFieldsChangeNothing) {
  Put(u"address", u"kept");
  EXPECT_EQ(proxy_.setValue(page_.Find(u"proxy"), u"2\v1\v80\vother\vuser"),
            ZmBehav_PropertyProxySettings::kTooFewFields);
  // Eight pieces lie between the tabs, but the empty ones do not count, which leaves five: 2, 1,
  // 80, other and user.
  EXPECT_EQ(proxy_.setValue(page_.Find(u"proxy"), u"2\v1\v\v80\vother\v\vuser\v"),
            ZmBehav_PropertyProxySettings::kTooFewFields);
  EXPECT_EQ(Value(u"address"), u"kept");
  // The page starts with the direct radio chosen. Finding it unchanged shows that mode 2 was not
  // applied before the fields were counted.
  EXPECT_TRUE(page_.Checked(u"proxy_direct"));
}

TEST_F(ZmBehav_PropertyProxySettingsTest, AnUnknownModeLeavesTheRadiosButAppliesTheRest) {
  Put(u"proxy_type", u"Socks4");
  // 7 names no mode, so the radios and the proxy type stay while the other five fields are
  // applied. The tab in the user name stays part of it, as only the vertical tab separates fields.
  Set(u"7\v2\v3128\vgate\vuser\tname\vpass");
  EXPECT_TRUE(page_.Checked(u"proxy_direct"));
  EXPECT_FALSE(page_.Checked(u"proxy_server"));
  EXPECT_EQ(Value(u"proxy_type"), u"Socks4");
  EXPECT_EQ(Value(u"auth_type"), u"NTLM");
  EXPECT_EQ(Value(u"port"), u"3128");
  EXPECT_EQ(Value(u"address"), u"gate");
  EXPECT_EQ(Value(u"un"), u"user\tname");
  EXPECT_EQ(Value(u"pw"), u"pass");
}

TEST_F(ZmBehav_PropertyProxySettingsTest, NoAuthenticationEmptiesThePassword) {
  Put(u"pw", u"old");
  // Authentication kind 0 drops the password although the text carries one.
  Set(u"2\v0\v80\vgate\vuser\vsecret");
  EXPECT_EQ(Value(u"pw"), u"");
  // With Basic the password field is used, but its 0 stands for an empty password and must not
  // show as the digit.
  Set(u"2\v1\v80\vgate\vuser\v0");
  EXPECT_EQ(Value(u"pw"), u"");
}

TEST_F(ZmBehav_PropertyProxySettingsTest, APortThatIsNoNumberEmptiesThePort) {
  Put(u"port", u"8080");
  // Address and port have changed places, so the port field holds a host name. The old 8080 is
  // emptied and not kept.
  Set(u"2\v0\vproxy.example\v80\vuser\vpw");
  EXPECT_EQ(Value(u"port"), u"");
}

TEST_F(ZmBehav_PropertyProxySettingsTest, AnAddressOfZeroShowsEmptyAndReadsBackAsZero) {
  // As 0 is the written form of an empty field, an address of 0 cannot be told from no address.
  Set(u"2\v0\v80\v0\v0\v0");
  EXPECT_EQ(Value(u"address"), u"");
  EXPECT_EQ(Value(u"un"), u"");
  EXPECT_EQ(Get(), u"2\v0\v80\v0\v0\v0");
}

TEST_F(ZmBehav_PropertyProxySettingsTest, ClicksInsideTheControlNeverReachTheWindow) {
  BEHAVIOR_EVENT_PARAMS click;
  // In the sinking phase the control gets the click before the button does. TRUE ends its way
  // there, and sent tells whether a window command was tried instead.
  click.cmd = BUTTON_CLICK | SINKING;
  click.heTarget = page_.Find(u"apply_proxy");
  EXPECT_TRUE(proxy_.handle_event(page_.Find(u"proxy"), click));
  EXPECT_EQ(proxy_.sent, 0);
}

// The proxy page bound to the engine's proxy settings, its control attached as the engine attaches it.
class ZmBehav_PropertyProxySettingsEngineTest : public adaptertest::AdapterTest {
 protected:
  ZmBehav_PropertyProxySettingsEngineTest() {
    htmlayout::dom::element control = page_.Find(u"proxy");
    control.set_attribute("RW", u"proxy_settings");
    // Method calls are enough here, since a value is read and set through them.
    control.attach_event_handler(&htmlayout::event_handler::element_proc, &proxy_, HANDLE_METHOD_CALL);
  }
  ~ZmBehav_PropertyProxySettingsEngineTest() override {
    // Members are destroyed in reverse order, so proxy_ goes before page_. Without this the page
    // would still hold a pointer to the destroyed handler.
    page_.Find(u"proxy").detach_event_handler(&htmlayout::event_handler::element_proc, &proxy_);
  }
  void Put(std::u16string_view id, std::u16string_view text) { page_.Find(id).set_value(json::value(text)); }

  PropertyPage page_{"proxy.htm"};
  ZmBehav_PropertyProxySettings proxy_;
};

TEST_F(ZmBehav_PropertyProxySettingsEngineTest, ThePasswordReachesTheEngineButNeverItsJournal) {
  EXPECT_EQ(page_.Find(u"pw").get_ctl_type(), static_cast<UINT>(CTL_PASSWORD));
  page_.Find(u"proxy_server").set_value(json::value(true));
  Put(u"auth_type", u"Basic");
  Put(u"port", u"8080");
  Put(u"address", u"gate.lan");
  Put(u"un", u"me");
  Put(u"pw", u"s3cret-pw");
  ASSERT_EQ(htmlui::SaveBoundValue(apptest::Services(*app_).GetValueAdapterFactory(), page_.Find(u"proxy"), u""), 0u);

  // With the input emptied, the password found after loading can only have come from the engine.
  Put(u"pw", u"");
  ASSERT_EQ(htmlui::LoadBoundValue(apptest::Services(*app_).GetValueAdapterFactory(), page_.Find(u"proxy"), u""), 0u);
  EXPECT_EQ(page_.ValueOf(u"pw"), u"s3cret-pw");
  EXPECT_EQ(page_.ValueOf(u"address"), u"gate.lan");
  // This check gives the next one its meaning: a journal without the call would hold no password
  // either.
  EXPECT_NE(Journal().find("SetProxySettings("), std::string::npos) << Journal();
  EXPECT_EQ(Journal().find("s3cret-pw"), std::string::npos) << Journal();
}

}  // namespace
