// The commands that open web pages and start partner products, on the running application over the simulated
// engine: what reaches the engine's browser launcher (its journal) and what the shell was asked to open.

#include "app/object/WebPages.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/runtime/ProductState.h"
#include "app/object/BrowserAddresses.h"
#include "app/object/IpmDomainResolver.h"
#include "app/object/PartnerOffers.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/ShieldsTestSupport.h"
#include "crt/Utf.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"
#include "htmlui/dialogs/ZmHtm_DlgTopmost.h"
#include "remotecontent/requests/IpmRequestUrl.h"
#include "settings/install/RunningInstallations.h"
#include "shell/MachineObjects.h"
#include "shell/Shell.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/Waits.h"

namespace {

using htmlayout::dom::element;

constexpr const char16_t* kShowOffer = u"zemrocfg://zemro5/Common/ShowChromeWebRepInstallOffer";
constexpr const char16_t* kDontUseChrome = u"zemrocfg://zemro5/Common/DontUseChrome";

// The recorded shell calls, the shell's failure switch and the administrator flag live outside the
// fixture, so they are reset around the tests and cannot leak from one into the next.
class WebPagesTest : public shieldstest::ShieldsTest {
 protected:
  WebPagesTest() {
    apptest::ResolveIpmAddress(*app_);
    suite::util::SetAdmin(false);
    shell::ClearRecordedShellExecutes();
    // Last, so that the journal starts with the test's own calls.
    ClearJournal();
  }
  ~WebPagesTest() override {
    // An installation goes on after its command has returned, so it is waited for before anything
    // it may still use is taken down.
    WaitForTheInstallation();
    page_.reset();
    shell::SetUrlOpenFails(false);
    shell::ClearRecordedShellExecutes();
    suite::util::SetAdmin(false);
  }

  // The source is the element the command is run from; commands without an argument take their
  // address from it.
  void Run(std::u16string_view text, HELEMENT source = nullptr) {
    ZmHtm_Command command(text, source);
    EXPECT_TRUE(apptest::Services(*app_).runCommand(command)) << crt::Utf16ToUtf8(std::u16string(text));
  }
  // Replaces the page shown before, so references and elements taken from an earlier page must not
  // be used after another call.
  ZmHtm_Dialog& Show(std::string_view body) {
    page_ = std::make_unique<ZmHtm_Dialog>();
    page_->SetHtmlText("<html><body>" + std::string(body) + "</body></html>");
    EXPECT_TRUE(page_->CreatePage(u"IDR_HTM_DIALOG_WEB_PAGES_TEST", kTopmostDialogFlags));
    return *page_;
  }
  element Find(std::u16string_view id) const { return page_->GetElementW(id); }

  // Builds the expected address with the program's own function, so the rows depend on the element
  // number and not on a spelled-out address.
  static std::u16string IpmAddress(int32_t element) {
    std::u16string url;
    EXPECT_EQ(BuildIpmRequestUrl(url, element), 0);
    return url;
  }
  // What the shell was asked to open: the file, and the parameters when there are any.
  static std::vector<std::u16string> ShellOpened() {
    std::vector<std::u16string> opened;
    for (const shell::ShellExecuteCall& call : shell::RecordedShellExecutes()) {
      // Checked for each recorded call, so every test that reads the list also checks how the
      // shell was asked.
      EXPECT_EQ(call.verb, u"open");
      EXPECT_EQ(call.show, SW_SHOWNORMAL);
      // A call with parameters becomes one string, such as the old browser's name, a space and the
      // address.
      opened.push_back(call.parameters.empty() ? call.file : call.file + u" " + call.parameters);
    }
    return opened;
  }
  // The journal's line of the launcher's call, up to its answer.
  std::string Launched(const std::u16string& url) const { return "LaunchChrome(1, " + crt::Utf16ToUtf8(url) + ") -> "; }
  static void WaitForTheInstallation() { settings::WaitForInstallations(settings::kInstallationExitWait); }
  std::vector<std::u16string> Nothing() const { return {}; }
  // The application's web pages, on their own: the shell's way of opening installs nothing.
  WebPages& ShellPages() { return shellPages_; }

  std::unique_ptr<ZmHtm_Dialog> page_;
  // The callback that would start an installation only returns false, so opening through these
  // pages cannot start one.
  WebPages shellPages_{*app_, *app_, [](const ParamMap&) { return false; }};
};

TEST_F(WebPagesTest, OpenUrlTakesAnElementNumberAsItsRequestAddressAndOpensOnlyWebAddresses) {
  // If two elements gave the same address, the rows could not tell a wrong number from the right
  // one.
  ASSERT_NE(IpmAddress(42), IpmAddress(11));
  const struct {
    std::u16string_view command;
    std::vector<std::u16string> opened;
  } rows[] = {
      {u"app:open_url:42", {IpmAddress(42)}},
      {u"app:open_url:`https://www.zemro.com/buy?x=1`", {u"https://www.zemro.com/buy?x=1"}},
      {u"app:open_url:`mailto:info@zemro.com`", {u"mailto:info@zemro.com"}},
      // Not a number, so taken as an address, and no address the shell may have.
      {u"app:open_url:4a", Nothing()},
      {u"app:open_url:`file:///C:/Windows/notepad.exe`", Nothing()},
      {u"app:open_url:`javascript:alert(1)`", Nothing()},
      // Without an argument and without a source element there is nothing to open.
      {u"app:open_url", Nothing()},
  };
  for (const auto& row : rows) {
    // Both records are emptied for each row, so what one command opened cannot satisfy the next
    // row.
    shell::ClearRecordedShellExecutes();
    ClearJournal();
    Run(row.command);
    EXPECT_EQ(ShellOpened(), row.opened) << crt::Utf16ToUtf8(std::u16string(row.command));
    EXPECT_FALSE(Journaled("LaunchChrome(")) << "an argument never prefers the engine's browser";
  }
}

TEST_F(WebPagesTest, TheSourceElementsAddressGetsThePagesFilledFieldsEncodedAndNoFinalAmpersand) {
  Show(R"(<a id="buy" url="https://www.zemro.com/buy?" use_chrome>Buy</a>
          <a id="plain" url="https://www.zemro.com/plain?">Plain</a>
          <a id="none">None</a>
          <input id="mail" type="text" url_param="email" value="a b&amp;admin=1"/>
          <input id="empty" type="text" url_param="empty" value=""/>
          <input id="code" type="text" url_param="code" value="42"/>)");
  // The buy link has use_chrome, so the launcher gets it. The mail field's value is a b&admin=1;
  // encoding its ampersand and equals sign keeps it from adding a parameter of its own. The empty
  // field is left out, and the ampersand after code=42 is removed.
  Run(u"app:open_url", Find(u"buy"));
  EXPECT_TRUE(Journaled(Launched(u"https://www.zemro.com/buy?email=a%20b%26admin%3D1&code=42"))) << Journal();
  EXPECT_EQ(ShellOpened(), Nothing()) << "the engine opened it";

  ClearJournal();
  // With the mail field emptied only the code is added, so fields are read when the command runs
  // and not when the page is made.
  Find(u"mail").set_value(json::value(std::u16string_view(u"")));
  Run(u"app:open_url", Find(u"plain"));
  EXPECT_FALSE(Journaled("LaunchChrome(")) << "without use_chrome the shell opens it";
  EXPECT_EQ(ShellOpened(), std::vector<std::u16string>{u"https://www.zemro.com/plain?code=42"});

  shell::ClearRecordedShellExecutes();
  Find(u"code").set_value(json::value(std::u16string_view(u"")));
  Run(u"app:open_url", Find(u"plain"));
  // With no filled field the address keeps its question mark, since only a final ampersand is ever
  // taken off.
  EXPECT_EQ(ShellOpened(), std::vector<std::u16string>{u"https://www.zemro.com/plain?"}) << "nothing to take away";

  shell::ClearRecordedShellExecutes();
  // An element without an address opens nothing, even though the page has fields.
  Run(u"app:open_url", Find(u"none"));
  EXPECT_EQ(ShellOpened(), Nothing());
}

TEST_F(WebPagesTest, ALongAddressIsCutTo2048CharactersByBothWaysOfOpening) {
  const std::u16string prefix = u"https://www.zemro.com/?q=";
  // The prefix's length is taken off the filler, so the whole address has exactly 3000 characters.
  const std::u16string address = prefix + std::u16string(3000 - prefix.size(), u'a');
  OpenInUsersBrowser(*app_, address, false);
  ShellPages().OpenUrlViaShell(address);
  // Two equal entries, one from each way of opening, both cut at the same place.
  EXPECT_EQ(ShellOpened(), std::vector<std::u16string>(2, address.substr(0, 2048)));
  ClearJournal();
  OpenInUsersBrowser(*app_, address, true);
  EXPECT_TRUE(Journaled(Launched(address.substr(0, 2048)))) << "the launcher gets the cut address too";
}

TEST_F(WebPagesTest, TheEnginesBrowserIsUsedWhenPreferredAndAllowedElseTheShellThenTheOldBrowser) {
  const std::u16string url = u"https://www.zemro.com/";
  const struct {
    const char* name;
    bool prefer;
    int32_t dontUseChrome;  // -1: not set
    bool launcherFails;
    bool shellFails;
    bool launcherAsked;
    std::vector<std::u16string> opened;
  } rows[] = {
      {"launcher", true, -1, false, false, true, {}},
      {"launcher allowed", true, 0, false, false, true, {}},
      {"not preferred", false, 0, false, false, false, {url}},
      {"DontUseChrome", true, 1, false, false, false, {url}},
      {"failing launcher", true, 0, true, false, true, {url}},
      {"failing shell", false, 0, false, true, false, {url, u"iexplore.exe " + url}},
      {"failing launcher and shell", true, 0, true, true, true, {url, u"iexplore.exe " + url}},
  };
  for (const auto& row : rows) {
    // A value once set stays in the engine for the rows after it, so the row that needs it unset
    // has to come first.
    if (row.dontUseChrome >= 0) {
      SetEngineValue(kDontUseChrome, row.dontUseChrome);
    }
    if (row.launcherFails) {
      InjectFailure("LaunchChrome", 5);
    }
    // Set on every row, so a failing row does not make the next one fail too.
    shell::SetUrlOpenFails(row.shellFails);
    shell::ClearRecordedShellExecutes();
    ClearJournal();
    OpenInUsersBrowser(*app_, url, row.prefer);
    // The expected text ends before the answer, so a launcher call that failed counts as asked.
    EXPECT_EQ(Journaled(Launched(url)), row.launcherAsked) << row.name << "\n" << Journal();
    EXPECT_EQ(ShellOpened(), row.opened) << row.name;
  }
}

TEST_F(WebPagesTest, NeitherWayOfOpeningHandsOnAnythingButAWebOrMailAddress) {
  // The last few have an accepted scheme or none but lack a host or a recipient, so checking the
  // scheme alone would not be enough.
  for (const char16_t* address : {u"file:///C:/Windows/notepad.exe", u"javascript:alert(1)", u"data:text/html,x",
                                  u"C:\\Windows\\notepad.exe", u"https://", u"http:///x", u"mailto:", u""}) {
    ClearJournal();
    // The launcher is preferred here, so its absence from the journal shows that the address was
    // refused and not merely sent to the shell.
    OpenInUsersBrowser(*app_, address, true);
    ShellPages().OpenUrlViaShell(address);
    EXPECT_EQ(ShellOpened(), Nothing()) << crt::Utf16ToUtf8(address);
    EXPECT_FALSE(Journaled("LaunchChrome(")) << crt::Utf16ToUtf8(address);
  }
  // A complete mail address does pass, which shows that the refusals above are not a blanket one.
  ShellPages().OpenUrlViaShell(u"mailto:info@zemro.com");
  EXPECT_EQ(ShellOpened(), std::vector<std::u16string>{u"mailto:info@zemro.com"});
}

TEST_F(WebPagesTest, RemoteContentElementsOpenByTheirNumberInTheShell) {
  const struct {
    std::u16string_view command;
    // Zero, text and a missing argument open nothing, and the privacy policy is simply element 11
    // under a name of its own.
    std::vector<std::u16string> opened;
  } rows[] = {
      {u"app:open_ipm_url:142", {IpmAddress(142)}}, {u"app:open_ipm_url:0", Nothing()},
      {u"app:open_ipm_url:abc", Nothing()},         {u"app:open_ipm_url", Nothing()},
      {u"app:privacy_policy", {IpmAddress(11)}},
  };
  for (const auto& row : rows) {
    shell::ClearRecordedShellExecutes();
    ClearJournal();
    Run(row.command);
    EXPECT_EQ(ShellOpened(), row.opened) << crt::Utf16ToUtf8(std::u16string(row.command));
    EXPECT_FALSE(Journaled("LaunchChrome(")) << crt::Utf16ToUtf8(std::u16string(row.command));
  }
}

TEST_F(WebPagesTest, OnlyAnInfectionIsSharedOnTwitter) {
  const struct {
    std::u16string_view command;
    // The argument must match exactly: another case, a longer word or no word at all opens
    // nothing.
    bool shared;
  } rows[] = {{u"app:twitter:infection", true},
              {u"app:twitter:Infection", false},
              {u"app:twitter:infection2", false},
              {u"app:twitter", false}};
  for (const auto& row : rows) {
    shell::ClearRecordedShellExecutes();
    Run(row.command);
    const std::vector<std::u16string> opened = ShellOpened();
    ASSERT_EQ(opened.size(), row.shared ? 1u : 0u) << crt::Utf16ToUtf8(std::u16string(row.command));
    if (row.shared) {
      // Only the fixed start is compared, so the tweet's text may change without breaking the
      // test.
      EXPECT_TRUE(opened[0].starts_with(u"https://twitter.com/intent/tweet?text=")) << crt::Utf16ToUtf8(opened[0]);
    }
  }
}

TEST_F(WebPagesTest, LaunchChromeOpensTheOfferPageAndClearsTheOfferOutsideTheBusinessEdition) {
  const struct {
    int32_t edition;
    bool launched;
  } rows[] = {{14, false}, {3, true}};
  for (const auto& row : rows) {
    SetEngineValue(u"zemrocfg://enginesim/State/Edition", row.edition);
    // The product state is refreshed from the engine, so that the command sees the edition just
    // set.
    apptest::Context(*app_).Product().Refresh(*apptest::Context(*app_).Core());
    // Set anew for each row, because a successful launch clears it.
    SetEngineValue(kShowOffer, 1);
    ClearJournal();
    Run(u"app:launch_chrome");
    EXPECT_EQ(Journaled(Launched(IpmAddress(30))), row.launched) << row.edition << "\n" << Journal();
    // Starts at -1, so a read that left the value alone could not pass for a cleared or a standing
    // offer.
    int32_t shown = -1;
    EXPECT_EQ(apptest::Context(*app_).Core()->GetPropertyInt(kShowOffer, &shown), 0u);
    EXPECT_EQ(shown, row.launched ? 0 : 1) << row.edition;
    EXPECT_EQ(ShellOpened(), Nothing());
  }
}

TEST_F(WebPagesTest, InstallChromeAlwaysInstallsTheBrowserAndInstallProductThePagesProduct) {
  // The offers need the program folder before an install command can run.
  app_->Offers().SetUp(apptest::kProgramFolder);
  const struct {
    std::u16string_view command;
    const char* product;
    // The second row names the toolbar but still installs the browser: install_chrome ignores the
    // page's product, while install_product follows it. The browser is opened only after its own
    // installation.
    bool browserLaunched;
  } rows[] = {
      {u"app:install_chrome(silentInstall=1)", "-installChrome", true},
      {u"app:install_chrome(product=gtoolbar,silentInstall=1)", "-installChrome", true},
      {u"app:install_product(product=gtoolbar,silentInstall=1)", "-installGToolbar", false},
  };
  for (const auto& row : rows) {
    ClearJournal();
    Run(row.command);
    // The command returns before the installation is over, so the journal is read only after this
    // wait.
    WaitForTheInstallation();
    EXPECT_TRUE(Journaled(row.product)) << crt::Utf16ToUtf8(std::u16string(row.command)) << "\n" << Journal();
    EXPECT_EQ(Journaled("LaunchChrome(1"), row.browserLaunched) << crt::Utf16ToUtf8(std::u16string(row.command));
  }
}

TEST_F(WebPagesTest, ASecondInstallationWhileOneRunsStartsNothing) {
  app_->Offers().SetUp(apptest::kProgramFolder);
  suite::util::SetAdmin(true);
  const std::filesystem::path folder = HostProgramFolder();
  std::filesystem::copy_file(ZM_OFFER_TOOL_STAND_IN, folder / "kdwOfferTool.exe");
  // The process's first remote-content request asks the tool whether the browser may be offered; it is taken
  // here, so only installations run the tool below.
  std::u16string url;
  BuildIpmRequestUrl(url, 1);
  // Takes away the run left by the request above, so that the file counts installations only.
  std::filesystem::remove(folder / "installer-runs.txt");
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // tool can read it.
  std::ofstream(folder / "installer-stand-in.txt") << "0 wait";
  shell::MachineObjects machine;
  // Both events are named so the tool's process can open them, and manual-reset so a signal stays
  // set. They exist before the command runs, so no signal can be missed.
  HANDLE started = CreateEventW(nullptr, TRUE, FALSE, u"InstallerStandInStarted");
  HANDLE mayEnd = CreateEventW(nullptr, TRUE, FALSE, u"InstallerStandInMayEnd");
  Run(u"app:install_chrome(silentInstall=1)");
  // From here on the tool is certainly running, so the commands below meet an installation in
  // progress and not one about to start.
  ASSERT_EQ(WaitForSingleObject(started, INFINITE), WAIT_OBJECT_0);
  // A wait of 0 returns at once, and false means an installation is still going.
  EXPECT_FALSE(settings::WaitForInstallations(0)) << "the first installation runs";
  Run(u"app:install_chrome(silentInstall=1)");
  Run(u"app:install_product(product=chrome,silentInstall=1)");
  // The tool may end only after both further commands were given; set earlier, this would let them
  // find no installation in their way.
  SetEvent(mayEnd);
  WaitForTheInstallation();
  std::ifstream runs(folder / "installer-runs.txt");
  const std::string text((std::istreambuf_iterator<char>(runs)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "run\n") << "one run of the tool, by the first installation only";
  // The first and the last match are at the same position, so the browser was not launched a
  // second time.
  EXPECT_EQ(Journal().find("LaunchChrome(1"), Journal().rfind("LaunchChrome(1")) << Journal();
  for (HANDLE event : {started, mayEnd}) {
    CloseHandle(event);
  }
}

}  // namespace
