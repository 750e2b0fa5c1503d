/*
 * Calls the main window's scripting methods directly, as a script in its page would, and checks
 * the answers. Call packs the arguments into an XCALL_PARAMS, passes it to handle_scripting_call
 * and turns the returned value into one the tests can read. Answers depend on state set
 * beforehand: the page's markup, engine values, or the init parameters left by an earlier command.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/texts/EditionTexts.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/MainWndFixture.h"
#include "hlengine/Value.h"
#include "remotecontent/requests/IpmRequestUrl.h"
#include "suite/settings/Settings.h"

namespace {

using apptest::MainWindowUnderTest;

class Zm5_MainWndScriptingTest : public apptest::MainWndFixture {
 protected:
  // The method's answer as text; nothing answered gives an undefined value's empty text.
  static json::value Call(Zm5_MainWnd& window, const char* method, const std::vector<json::value>& arguments = {}) {
    std::vector<VALUE> raw;
    for (const json::value& argument : arguments) {
      raw.push_back(argument.raw());
    }
    XCALL_PARAMS params;
    params.method_name = method;
    params.argc = static_cast<UINT>(raw.size());
    // A call without arguments passes a null argv together with an argc of 0.
    params.argv = raw.empty() ? nullptr : raw.data();
    // A method the window does not handle fails here under its own name, so an undefined answer
    // further on comes from a method that was handled.
    EXPECT_TRUE(window.handle_scripting_call(window.GetRootElement(), params)) << method;
    json::value answer = json::value::from(params.retval);
    // The answer is taken from retval first; cleared earlier, there would be nothing left to read.
    ValueClear(&params.retval);
    return answer;
  }
  // Builds the expected address with the program's own builder, which needs the engine, so the
  // tests call it after opening a window.
  static std::u16string Url(int32_t element) {
    std::u16string url;
    EXPECT_EQ(BuildIpmRequestUrl(url, element), 0);
    return url;
  }
  static json::value Text(std::u16string_view text) { return json::value(text); }
};

TEST_F(Zm5_MainWndScriptingTest, TheCurrentTabBeforeAnyTabIsTheBarePrefix) {
  MainWindowUnderTest& window = MakeWindow();
  EXPECT_EQ(Call(window, "GetCurrentTab").get_string(), u"res:");
  window.ShowTab(u"tab_market", u"", false);
  EXPECT_EQ(Call(window, "GetCurrentTab").get_string(), u"res:tab_market");
}

TEST_F(Zm5_MainWndScriptingTest, TheProductIsTheMainFramesElseTheEditionCode) {
  MainWindowUnderTest& hidden = MakeWindow();
  EXPECT_EQ(Call(hidden, "GetProductInfo").get_string(),
            GetEditionCode(kInstalledEdition, apptest::Context(*app_).Core()));

  MainWindowUnderTest& window = OpenWindow();
  // The product is read from the document's body element, which the window above does not have
  // yet.
  window.Find(u"body").set_attribute("product", u"partner_product");
  EXPECT_EQ(Call(window, "GetProductInfo").get_string(), u"partner_product");
}

TEST_F(Zm5_MainWndScriptingTest, TheNetworkIsPublicWithoutAFirewallOrInItsPublicMode) {
  MainWindowUnderTest window(frameHost_.get(), *customLogo_);  // no engine, no firewall
  // This answer is taken before MakeWindow, while there is still no engine to ask.
  EXPECT_EQ(Call(window, "GetFirewallStatus").get_string(), u"public");
  MakeWindow();
  for (const auto& [mode, status] : {std::pair{3, u"public"}, std::pair{1, u"private"}}) {
    SetEngineInt(u"zemrocfg://enginesim/State/FirewallMode", mode);
    EXPECT_EQ(Call(*window_, "GetFirewallStatus").get_string(), status) << mode;
  }
}

TEST_F(Zm5_MainWndScriptingTest, TheStoreAsksForTheElementItsCommandNamed) {
  MainWindowUnderTest& window = OpenWindow();
  ASSERT_TRUE(window.Command(u"frame:upgrade_offer:218"));
  // The command's 218 wins over the page's own 59, whether the page passes it as text or as a
  // number.
  EXPECT_EQ(Call(window, "InitIPMUrl", {Text(u"59")}).get_string(), Url(218));
  EXPECT_EQ(Call(window, "InitIPMUrl", {json::value(59), Text(u"upgrade")}).get_string(), Url(218));
}

TEST_F(Zm5_MainWndScriptingTest, ElsewhereThePagesOwnNumberOrTextStands) {
  MainWindowUnderTest& window = OpenWindow();
  EXPECT_EQ(Call(window, "InitIPMUrl", {Text(u"59")}).get_string(), Url(59));
  EXPECT_EQ(Call(window, "InitIPMUrl", {json::value(59)}).get_string(), Url(59));
  // Text that is not a number comes back unchanged instead of being built into an address.
  EXPECT_EQ(Call(window, "InitIPMUrl", {Text(u"x.htm")}).get_string(), u"x.htm");
  EXPECT_TRUE(Call(window, "InitIPMUrl").is_undefined());
}

TEST_F(Zm5_MainWndScriptingTest, TheStoreMarksTheNamedElementWithItsAddress) {
  MainWindowUnderTest& window = OpenWindow();
  ASSERT_TRUE(window.Command(u"frame:upgrade_offer:218"));
  // The second argument is the id of the element to mark; it receives 218 from the command, not
  // the 59 passed here.
  Call(window, "InitIPMUrl", {Text(u"59"), Text(u"upgrade")});
  const char16_t* marked = window.Find(u"upgrade").get_attribute("ipm_url");
  // A missing attribute gives null, from which no string may be made, so the test must stop here.
  ASSERT_NE(marked, nullptr);
  EXPECT_EQ(std::u16string(marked), u"218");
}

TEST_F(Zm5_MainWndScriptingTest, TheInterstitialParameterIsStoredRawWhenRequestsAreSentRaw) {
  struct Row {
    int32_t sentRaw;
    const char16_t* stored;
  };
  for (const Row& row : {Row{1, u"a b#c"}, Row{0, u"a%20b%23c"}}) {
    ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"UseGPBInIPMRequests", row.sentRaw), 0u);
    MainWindowUnderTest& window = OpenWindow();
    // The second init parameter is the text that gets stored; sent raw it stays as it is,
    // otherwise "a b#c" becomes "a%20b%23c".
    window.SetInitPageParams(u"", u"a b#c");
    Call(window, "StoreInterstitialParam");
    EXPECT_EQ(UiString(u"debug_open_interstitial"), row.stored) << row.sentRaw;
  }
}

}  // namespace
