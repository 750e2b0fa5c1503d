// The account portal's window in the running application: the identification headers its client adds to the
// account hosts' requests, the portal's three functions over the simulated engine, the remote-assistance stand-in
// and the tray, and the account page that gives the window its address.

#include "browser/client/ZmChromiumAccountWnd.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/runtime/ProductState.h"
#include "app/base/texts/MyDevicesUrl.h"
#include "app/dialogs/ZmDlg_ControlRemoteComputer.h"
#include "app/object/AppAccountWindowHost.h"
#include "app/object/CTrayWnd.h"
#include "app/object/Zm5_App.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/Zm5_AppTestFixture.h"
#include "browser/ZmChromiumAccountWndOwner.h"
#include "browser/behaviors/ZmBehav_PageAccount.h"
#include "crt/Utf.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"
#include "machine/WindowsPath.h"
#include "modules/Modules.h"
#include "registry/Registry.h"
#include "suite/settings/Settings.h"
#include "suite/zra/ZraExports.h"
#include "tools/remoteassistance/ZmBehav_RemoteAssistance.h"
#include "webview/CefApp.h"
#include "webview/CefResourceHandler.h"
#include "webview/FakeRuntime.h"
#include "win32/testing/MessagePump.h"

namespace {

// Pairing and unpairing change these settings, and the client reads the two ids for its headers.
// The tests reach them by the same names to prepare and to check.
constexpr char16_t kAccountUid[] = u"zemrocfg://zemro5/Common/AccountUID";
constexpr char16_t kAccountUserId[] = u"zemrocfg://zemro5/Common/AccountUserID";
constexpr char16_t kAccountEmail[] = u"zemrocfg://zemro5/Common/AccountEmail";
constexpr char kPortal[] = "https://my.zemro.com/portal";
// Where the relative "portal.js" in the test page leads, so the site must serve it under exactly
// this text.
constexpr char kPortalScript[] = "https://my.zemro.com/portal.js";
// The full set added for an account host. The tests go through it to see that none is missing.
constexpr const char* kIdentificationHeaders[] = {kAccountUidHeader, kAccountUserIdHeader, kInstallationGuidHeader,
                                                  kMidexHeader, kEditionHeader};

// The simulated network's https site: the pages a test serves, and the headers each request arrived with.
class PortalSite final : public CefSchemeHandlerFactory {
 public:
  // Call it before the page is requested, as an unknown URL gets no handler. Serving a URL again
  // replaces its page.
  void Serve(const std::string& url, const std::string& mimeType, const std::string& body) {
    std::lock_guard lock(mutex_);
    pages_[url] = {mimeType, body};
  }
  // Returns a copy made under the lock. A URL that was never requested gives an empty map, which
  // HeaderValue reports as "(none)".
  CefHeaderMap HeadersOf(const std::string& url) const {
    std::lock_guard lock(mutex_);
    const auto found = headers_.find(url);
    return found != headers_.end() ? found->second : CefHeaderMap();
  }

  CefRefPtr<CefResourceHandler> Create(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString&,
                                       CefRefPtr<CefRequest> request) override {
    const std::string url = request->GetURL().ToString();
    // CEF calls handler factories on its own IO thread, so the maps shared with the test are
    // touched under the mutex.
    std::lock_guard lock(mutex_);
    // Recorded before the page is looked up, so the headers can be read even for a URL nobody
    // serves.
    request->GetHeaderMap(headers_[url]);
    const auto page = pages_.find(url);
    if (page == pages_.end()) {
      // A null handler tells CEF that this factory does not answer the request.
      return nullptr;
    }
    return new CefStreamResourceHandler(
        CefString(page->second.first),
        CefStreamReader::CreateForData(page->second.second.data(), page->second.second.size()));
  }

 private:
  // Mutable, so that the const HeadersOf can lock it too.
  mutable std::mutex mutex_;
  // URL to MIME type and body, matched by the whole text.
  std::map<std::string, std::pair<std::string, std::string>> pages_;
  std::map<std::string, CefHeaderMap> headers_;
  IMPLEMENT_REFCOUNTING(PortalSite);
};

// The value of the header of that name; "(none)" when the map has none.
std::string HeaderValue(const CefHeaderMap& headers, const std::string& name) {
  // An absent header and an empty one must stay apart, because an empty account id is still sent.
  const auto found = headers.find(CefString(name));
  return found != headers.end() ? found->second.ToString() : "(none)";
}

// Runs a complete portal window: connected engine, browser runtime, the simulated site for https
// and a plain window as the page around it. Tests either call the owner's functions directly or
// let the browser load a page.
class ZmChromiumAccountWndTest : public apptest::Zm5_AppTest {
 protected:
  static constexpr const char16_t* kPageClass = u"ZmChromiumAccountWndTestPage";

  ZmChromiumAccountWndTest() {
    // EXPECT is used throughout, because the fatal assertions of googletest cannot be used in a
    // constructor.
    EXPECT_TRUE(app_->ConnectEngine());
    // The account page and the remote-control dialog are the packed ones.
    const std::u16string commonModule = std::u16string(apptest::kProgramFolder) + u"\\CommonRes.dll";
    EXPECT_EQ(htmlui::ResourceModules().common.Load(commonModule.c_str()), 0u);
    EXPECT_TRUE(CefInitialize(CefMainArgs(), CefSettings(), nullptr, nullptr));
    // After CefInitialize, which registration needs. The empty domain covers all https hosts, so
    // the tests' foreign hosts are answered by the same site.
    EXPECT_TRUE(CefRegisterSchemeHandlerFactory(CefString("https"), CefString(), site_));
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = kPageClass;
    // The result is not checked, since a class registered by an earlier test in the process serves
    // as well.
    RegisterClassExW(&windowClass);
    // Stands for the page's window: visible, because the portal is made as its visible child.
    page_ = CreateWindowExW(0, kPageClass, u"Page", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                            nullptr);
  }
  ~ZmChromiumAccountWndTest() override {
    // The order matters. Destroying the page takes the portal's child windows along, Settle lets
    // their browsers finish closing, and only then may the factories and the runtime go. Messages
    // still queued are dropped so that the next test does not get them.
    DestroyWindow(page_);
    Settle();
    CefClearSchemeHandlerFactories();
    CefShutdown();
    win32::testing::DiscardPending();
  }

  // Browser tasks first, window messages second, so messages posted by those tasks are handled in
  // the same call.
  static void Settle() {
    webview::fake::RunUntilIdle();
    win32::testing::DispatchPending();
  }
  // A failed ASSERT here ends only this helper, though the test is still reported as failed.
  void SetSetting(const char16_t* url, const char16_t* value) const {
    ASSERT_EQ(apptest::Context(*app_).Core()->SetPropertyString(url, value), 0u);
  }
  std::u16string Setting(const char16_t* url) const {
    // Zero-filled, so a read that writes nothing gives an empty text. The size passed covers the
    // terminator, which leaves 255 characters.
    std::array<char16_t, 256> text{};
    apptest::Context(*app_).Core()->GetPropertyString(url, text.data(), static_cast<DWORD>(text.size()));
    return text.data();
  }

  // The portal's window in the page's window, showing `url` (served by the site) in its main frame.
  ZmChromiumAccountWndOwner* OpenPortal(const std::string& url,
                                        const std::string& body = "<html><body><p>portal</p></body></html>") {
    // Served first, because creating the window starts the load.
    site_->Serve(url, "text/html", body);
    CefWindowParams params;
    params.url = crt::Utf8ToUtf16(url);
    params.id = kAccountBrowserElement;
    params.parent = page_;
    // Kept by the unique_ptr until Create and the first load are over.
    auto owner = std::make_unique<ZmChromiumAccountWndOwner>(params, host_);
    EXPECT_TRUE(
        owner->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, CWnd::FromHandle(page_), 10000));
    Settle();
    // From here the unique_ptr no longer deletes the owner, and the test works with the bare
    // pointer while the window stands under page_.
    return owner.release();
  }

  // What ExecuteFunction returned, and the texts it put into the result list, in their order.
  struct Outcome {
    bool handled = false;
    std::vector<std::string> results;
  };
  // Calls the function the way the bridge would, without a script. The owner still judges the call
  // by the page it shows, which is why the tests choose the portal's URL.
  static Outcome Call(ZmChromiumAccountWndOwner& owner, const std::u16string& name,
                      const std::vector<std::u16string>& arguments) {
    CefRefPtr<CefListValue> list = CefListValue::Create();
    for (size_t index = 0; index < arguments.size(); ++index) {
      list->SetString(index, CefString(arguments[index]));
    }
    CefRefPtr<CefListValue> results = CefListValue::Create();
    Outcome outcome;
    // The list is filled in place. A function that answers nothing leaves it empty, which the
    // tests tell apart from `handled`.
    outcome.handled = owner.ExecuteFunction(name, list, results);
    for (size_t index = 0; index < results->GetSize(); ++index) {
      outcome.results.push_back(results->GetString(index).ToString());
    }
    return outcome;
  }

  CefRefPtr<PortalSite> site_{new PortalSite};
  // The one application fills both roles. It belongs to the base fixture and so exists before this
  // member is initialised.
  AppAccountWindowHost host_{*app_, *app_};
  HWND page_ = nullptr;
};

// The client's hook alone, on requests the general policy lets through when every host is friendly.
class AccountHeadersTest : public ZmChromiumAccountWndTest {
 protected:
  AccountHeadersTest() {
    // Lets the general policy pass all hosts, so a missing header in the table is the account
    // hook's decision.
    EXPECT_EQ(kdw::settings::SetProperty(2, u"Common", u"CefFriendlyDomains", u".*"), 0u);
    EXPECT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/Edition", 2), 0u);
    // Reads the product state again after the edition was written, so the header can carry the 2
    // set above.
    apptest::Context(*app_).Product().Refresh(*apptest::Context(*app_).Core());
  }
  // The request's headers after the hook, and whether it was cancelled.
  struct Hooked {
    bool cancelled = false;
    CefHeaderMap headers;
  };
  // Sends a request through the hook without browser or frame. It already carries one ordinary
  // header and one identity header with a made-up value, so both keeping and replacing can be
  // seen.
  Hooked Hook(const std::string& url) {
    CefRefPtr<CefRequest> request = CefRequest::Create();
    request->SetURL(CefString(url));
    request->SetResourceType(RT_SUB_RESOURCE);
    request->SetHeaderMap(
        {{CefString("Content-Type"), CefString("application/json")}, {CefString("x-zmx-auid"), CefString("forged")}});
    Hooked hooked;
    hooked.cancelled = client_->OnBeforeResourceLoad(nullptr, nullptr, request);
    // Read back after the hook whatever it answered, so a cancelled request can be checked as
    // well.
    request->GetHeaderMap(hooked.headers);
    return hooked;
  }
  // An installation in the prefix whose setup files hold that GUID and Midex.
  static void InstallProduct(const std::string& guid, const std::string& midex) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::u16string folder = apptest::kProgramFolder;
    const std::u16string dataFolder = u"C:\\ProgramData\\ZEMRO Software\\Zemro";
    // Pointers, not copies, are paired with the names, and both strings outlive the loop.
    for (const auto& [name, value] : {std::pair{u"ProgramFolder", &folder}, std::pair{u"DataFolder", &dataFolder}}) {
      EXPECT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value->c_str()),
                               static_cast<DWORD>((value->size() + 1) * sizeof(char16_t))),
                ERROR_SUCCESS);
    }
    RegCloseKey(key);
    std::filesystem::path setup;
    // Turns the Windows path into the one on the host's disk, which std::filesystem needs.
    ASSERT_EQ(machine::MapWindowsPath(folder + u"\\setup", setup), 0u);
    std::filesystem::create_directories(setup);
    // Binary mode keeps the line ends exactly as written, and the temporary stream is closed at
    // the end of the statement, before anything reads the file.
    std::ofstream(setup / "setup.ini", std::ios::binary) << "[Common]\r\nGUID=" << guid << "\r\n";
    std::ofstream(setup / "Stats.ini", std::ios::binary) << "[Common]\r\nMidex=" << midex << "\r\n";
  }

  // The client on its own, with no window or loaded page, since the hook needs only the request.
  CefRefPtr<ZmChromiumAccountWnd> client_{new ZmChromiumAccountWnd(CefWindowCreateParams(), host_)};
};

TEST_F(AccountHeadersTest, OnlyTheAccountHostsGetTheFiveHeadersBesideTheirOwn) {
  SetSetting(kAccountUid, u"auid-1");
  SetSetting(kAccountUserId, u"user-2");
  InstallProduct("{guid-3}", "midex-4");
  // Names below zemro.com count, at one level or more, but not the bare domain. The domain inside
  // a longer host, in the path or after a hyphen does not. Plain http is cancelled even for an
  // account host.
  const struct {
    const char* url;
    bool cancelled;
    bool identified;
  } rows[] = {
      {"https://my.zemro.com/devices", false, true},  {"https://a.b.zemro.com/x", false, true},
      {"https://zemro.com/x", false, false},          {"https://zemro.com.evil.net/x", false, false},
      {"https://evil.net/zemro.com/x", false, false}, {"https://my-zemro.com/x", false, false},
      {"http://my.zemro.com/", true, false},
  };
  for (const auto& row : rows) {
    const Hooked hooked = Hook(row.url);
    EXPECT_EQ(hooked.cancelled, row.cancelled) << row.url;
    EXPECT_EQ(HeaderValue(hooked.headers, "Content-Type"), "application/json") << row.url;
    if (!row.identified) {
      // The account id is left out of this list, as the request brought that header itself. It is
      // checked separately and must have kept its made-up value.
      for (const char* name : {kAccountUserIdHeader, kInstallationGuidHeader, kMidexHeader, kEditionHeader}) {
        EXPECT_EQ(HeaderValue(hooked.headers, name), "(none)") << row.url << " " << name;
      }
      EXPECT_EQ(HeaderValue(hooked.headers, "x-zmx-auid"), "forged") << row.url;
      continue;
    }
    // Content-Type and the five identification headers make six. Adding the account id beside the
    // made-up one would give seven.
    EXPECT_EQ(hooked.headers.size(), 6u) << row.url << ": a page's own identity header is replaced";
    EXPECT_EQ(HeaderValue(hooked.headers, kAccountUidHeader), "auid-1") << row.url;
    EXPECT_EQ(HeaderValue(hooked.headers, kAccountUserIdHeader), "user-2") << row.url;
    EXPECT_EQ(HeaderValue(hooked.headers, kInstallationGuidHeader), "{guid-3}") << row.url;
    EXPECT_EQ(HeaderValue(hooked.headers, kMidexHeader), "midex-4") << row.url;
    EXPECT_EQ(HeaderValue(hooked.headers, kEditionHeader), "2") << row.url;
  }
}

TEST_F(AccountHeadersTest, EachRequestReadsTheValuesAfreshAndAnEmptyIdIsStillSent) {
  SetSetting(kAccountUid, u"");
  Hooked hooked = Hook("https://my.zemro.com/devices");
  // An empty text, not "(none)": the header is there with no value.
  EXPECT_EQ(HeaderValue(hooked.headers, kAccountUidHeader), "");
  // Changed between two requests of the same client, so a value kept from the first would show
  // below.
  SetSetting(kAccountUid, u"auid-9");
  hooked = Hook("https://my.zemro.com/devices");
  EXPECT_EQ(HeaderValue(hooked.headers, kAccountUidHeader), "auid-9");
}

TEST_F(ZmChromiumAccountWndTest, ThePortalsScriptIsRequestedWithTheInstallationsHeaders) {
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/Edition", 3), 0u);
  // The edition header follows the refreshed product state, so this comes after the setting and
  // before the page loads.
  apptest::Context(*app_).Product().Refresh(*apptest::Context(*app_).Core());
  SetSetting(kAccountUid, u"acc-7");
  // Both the script and the id are in place before OpenPortal, which requests the script while it
  // loads the page.
  site_->Serve(kPortalScript, "application/javascript", "var portal = 1;");
  OpenPortal(kPortal, "<html><head><script src=\"portal.js\"></script></head><body><p>portal</p></body></html>");
  // Here the headers come from a request the browser made for the page, through the client to the
  // site, where the tests above call the hook alone.
  const CefHeaderMap headers = site_->HeadersOf(kPortalScript);
  for (const char* name : kIdentificationHeaders) {
    EXPECT_NE(HeaderValue(headers, name), "(none)") << name;
  }
  EXPECT_EQ(HeaderValue(headers, kAccountUidHeader), "acc-7");
  EXPECT_EQ(HeaderValue(headers, kEditionHeader), "3");
}

TEST_F(ZmChromiumAccountWndTest, ThePortalsFunctionsFollowTheGeneralOnes) {
  ZmChromiumAccountWndOwner* owner = OpenPortal(kPortal);
  std::vector<std::u16string> names;
  owner->GetFunctionNames(names);
  std::vector<std::u16string> general;
  // The qualified call passes by the override and gives the general list alone, from the same
  // object.
  static_cast<ZmChromiumWnd*>(owner)->ZmChromiumWnd::GetFunctionNames(general);
  // Stops the test when the sizes differ, because the iterators below reach general.size() from
  // the front and 3 from the back.
  ASSERT_EQ(names.size(), general.size() + 3);
  EXPECT_EQ(std::vector<std::u16string>(names.begin(), names.begin() + static_cast<ptrdiff_t>(general.size())),
            general);
  EXPECT_EQ(std::vector<std::u16string>(names.end() - 3, names.end()),
            (std::vector<std::u16string>{u"AccountPairDevice", u"StartRemoteControl", u"UnpairDevice"}));
}

TEST_F(ZmChromiumAccountWndTest, PairingAnswersTheStoredIdAndTheEnginesCode) {
  ZmChromiumAccountWndOwner* owner = OpenPortal(kPortal);
  SetSetting(kAccountEmail, u"old@example.com");
  ClearJournal();
  // One argument instead of the two needed: the call counts as handled, but the answer carries
  // error 87 and the engine is not asked.
  Outcome outcome = Call(*owner, u"AccountPairDevice", {u"acc-1"});
  EXPECT_TRUE(outcome.handled);
  EXPECT_EQ(outcome.results, std::vector<std::string>{R"({"auid":"","error":"87"})"});
  EXPECT_EQ(JournalText().find("SetAccountUid"), std::string::npos) << "nothing called";

  // The id goes to the engine and the e-mail is stored beside it. The answer gives the id as
  // stored afterwards.
  outcome = Call(*owner, u"AccountPairDevice", {u"acc-1", u"ann@example.com"});
  EXPECT_TRUE(outcome.handled);
  EXPECT_EQ(outcome.results, std::vector<std::string>{R"({"auid":"acc-1","error":"0"})"});
  EXPECT_EQ(Setting(kAccountEmail), u"ann@example.com");

  // Makes the next SetAccountUid fail with 5. The answer then names acc-1, the id still stored,
  // and not the acc-2 that was asked for.
  InjectFailure("SetAccountUid", 5);
  outcome = Call(*owner, u"AccountPairDevice", {u"acc-2", u"bob@example.com"});
  EXPECT_EQ(outcome.results, std::vector<std::string>{R"({"auid":"acc-1","error":"5"})"});
  EXPECT_EQ(Setting(kAccountEmail), u"ann@example.com") << "a refused pairing keeps the e-mail";

  // Succeeds again, so the injected failure was used up by one call. The quotation mark in the id
  // has to be escaped in the JSON answer.
  outcome = Call(*owner, u"AccountPairDevice", {u"a\"b", u"ann@example.com"});
  EXPECT_EQ(outcome.results, std::vector<std::string>{R"({"auid":"a\"b","error":"0"})"});
}

TEST_F(ZmChromiumAccountWndTest, UnpairingAnswersAtOnceAndTheTrayDisconnectsLater) {
  // The disconnecting is done by the tray window, so owner and tray must exist before the call.
  ASSERT_TRUE(app_->OwnerWindow().CreateHidden());
  ASSERT_TRUE(app_->TrayIcon().Create(&app_->OwnerWindow(), nullptr, u"", u"", u"", false));
  ZmChromiumAccountWndOwner* owner = OpenPortal(kPortal);
  SetSetting(kAccountUid, u"acc-1");
  SetSetting(kAccountUserId, u"user-2");
  SetSetting(kAccountEmail, u"ann@example.com");
  const Outcome outcome = Call(*owner, u"UnpairDevice", {});
  EXPECT_TRUE(outcome.handled);
  EXPECT_TRUE(outcome.results.empty());
  // The function only posts a message. The settings change when the queue is worked off on the
  // next line.
  EXPECT_EQ(Setting(kAccountUid), u"acc-1") << "not before the tray got the message";
  win32::testing::DispatchPending();
  EXPECT_EQ(Setting(kAccountUid), u"");
  EXPECT_EQ(Setting(kAccountUserId), u"");
  EXPECT_EQ(Setting(kAccountEmail), u"");
}

TEST_F(ZmChromiumAccountWndTest, OnlyTheExactNamesFromAnAccountHostsPageRunThePortalsFunctions) {
  ZmChromiumAccountWndOwner* portal = OpenPortal(kPortal);
  // Cleared once for the whole test, so the check at the end covers the refused calls of both
  // parts.
  ClearJournal();
  // Only the first letter differs, and the page is a genuine account host's, so the name alone
  // causes the refusal.
  const Outcome otherCase = Call(*portal, u"accountPairDevice", {u"acc-1", u"ann@example.com"});
  EXPECT_FALSE(otherCase.handled) << "the general bridge has no such function";
  EXPECT_TRUE(otherCase.results.empty());

  for (const char* url : {"https://evil.net/zemro.com/portal", "https://zemro.com/portal"}) {
    ZmChromiumAccountWndOwner* other = OpenPortal(url);
    for (const char16_t* name : {u"AccountPairDevice", u"StartRemoteControl", u"UnpairDevice"}) {
      // Three arguments are enough for each of the functions, so a refusal cannot come from a
      // missing one.
      const Outcome outcome = Call(*other, name, {u"acc-1", u"ann@example.com", u"PC"});
      EXPECT_FALSE(outcome.handled) << url;
      EXPECT_TRUE(outcome.results.empty()) << url;
    }
  }
  EXPECT_EQ(JournalText().find("SetAccountUid"), std::string::npos);
  EXPECT_EQ(Setting(kAccountUid), u"");
}

// The remote-assistance stand-in in the program folder, with the application's behaviours made.
class RemoteControlTest : public ZmChromiumAccountWndTest {
 protected:
  void InstallLibrary() {
    // Call InstallLibrary once per test, since copy_file fails when the target exists. The copy
    // goes to the host's folder, and the next line loads the same file by its Windows path.
    std::filesystem::copy_file(ZM_ZRA_MODULE, HostProgramFolder() / "kdwZra.dll");
    // Loading a path that is already loaded gives the same module, so the journal read here is the
    // one written by the application's calls.
    library_ = LoadLibraryW((std::u16string(apptest::kProgramFolder) + u"\\kdwZra.dll").c_str());
    ASSERT_NE(library_, nullptr);
    Control<ZraClearJournal>(zra::kClearJournalExport)();
  }
  // The caller names the export's function type, and the cast does not check it. library_ must be
  // set, so InstallLibrary comes first.
  template <typename Function>
  Function Control(const char* name) const {
    return reinterpret_cast<Function>(GetProcAddress(library_, name));
  }
  std::string LibraryJournal() const {
    const auto journal = Control<ZraJournal>(zra::kJournalExport);
    // Asked twice: without a buffer the export gives the size including the terminator, then it
    // fills the text. An empty journal has size 1, and dropping the terminator leaves "".
    std::string text(journal(nullptr, 0), '\0');
    journal(text.data(), static_cast<uint32_t>(text.size()));
    text.pop_back();
    return text;
  }
  // Null when the behaviour was not made or has another type, so tests that use it check the
  // pointer first.
  ZmBehav_RemoteAssistance* Assistance() const {
    return dynamic_cast<ZmBehav_RemoteAssistance*>(app_->FindBehavior(kRemoteAssistanceBehavior));
  }
  // Installed when the engine lists it, whatever its value.
  static void SetComponent(int32_t extra) {
    ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/Components/zis_cmp_zra", extra), 0u);
  }

  HMODULE library_ = nullptr;
};

TEST_F(RemoteControlTest, WithoutTheComponentNothingStarts) {
  InstallLibrary();
  app_->InitBehaviors();
  ZmChromiumAccountWndOwner* owner = OpenPortal(kPortal);
  // Making the behaviours and opening the portal come before the call under test, so whatever they
  // may have journalled is dropped.
  Control<ZraClearJournal>(zra::kClearJournalExport)();
  const Outcome outcome = Call(*owner, u"StartRemoteControl", {u"a0", u"a1", u"PC"});
  EXPECT_TRUE(outcome.handled);
  EXPECT_TRUE(outcome.results.empty());
  EXPECT_EQ(LibraryJournal(), "");
  // The behaviour does exist here. The empty dialog text therefore shows that the missing
  // component stopped the call.
  ASSERT_NE(Assistance(), nullptr);
  EXPECT_EQ(Assistance()->ControlDialogText(), u"");
}

TEST_F(RemoteControlTest, WithoutTheBehaviourNothingFollowsTheCheck) {
  InstallLibrary();
  SetComponent(1);
  // InitBehaviors is left out on purpose. The component check passes, yet there is no behaviour to
  // hand the session to.
  ZmChromiumAccountWndOwner* owner = OpenPortal(kPortal);
  const Outcome outcome = Call(*owner, u"StartRemoteControl", {u"a0", u"a1", u"PC"});
  EXPECT_TRUE(outcome.handled);
  EXPECT_EQ(Assistance(), nullptr);
  EXPECT_EQ(LibraryJournal(), "");
}

TEST_F(RemoteControlTest, ThreeArgumentsShowTheThirdAndStartTheSessionInTheLibrarysOrder) {
  InstallLibrary();
  SetComponent(1);
  app_->InitBehaviors();
  ZmChromiumAccountWndOwner* owner = OpenPortal(kPortal);
  Control<ZraClearJournal>(zra::kClearJournalExport)();
  Outcome outcome = Call(*owner, u"StartRemoteControl", {u"a0", u"a1", u"Office PC"});
  // The dialog and the session follow in queued work, so they are looked for only after it has
  // run.
  Settle();
  EXPECT_TRUE(outcome.handled);
  EXPECT_TRUE(outcome.results.empty());
  ZmBehav_RemoteAssistance* assistance = Assistance();
  ASSERT_NE(assistance, nullptr);
  EXPECT_EQ(assistance->ControlDialogText(), u"Office PC");
  // The behaviour hands out the dialog by a general type. The checks on visibility and on its
  // element use the concrete one.
  auto* dialog = dynamic_cast<ZmDlg_ControlRemoteComputer*>(&assistance->GetControlDialog());
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(dialog->GetSafeHwnd(), nullptr);
  EXPECT_TRUE(dialog->IsWindowVisible());
  EXPECT_EQ(dialog->GetElementW(u"workstation").text(), u"Office PC");
  const std::string journal = LibraryJournal();
  // The library takes the second argument before the first: a0, a1 arrive as "a1", "a0". The text
  // after them is empty because no fourth argument was given.
  EXPECT_NE(journal.find("ZRADllStartZRCSession2(notifier, \"a1\", \"a0\", \"\", 0)"), std::string::npos) << journal;

  // Again, with a fourth text and another computer: the dialog is made anew with the new text, and the library is
  // set up once only.
  outcome = Call(*owner, u"StartRemoteControl", {u"b0", u"b1", u"Home PC", u"b3"});
  Settle();
  EXPECT_TRUE(outcome.handled);
  // The pointer from the first session is still good: the dialog object stays the same and only
  // its window is made anew.
  EXPECT_EQ(dialog->GetElementW(u"workstation").text(), u"Home PC");
  // The journal was not cleared in between, so this text covers both sessions and the count below
  // includes the first.
  const std::string second = LibraryJournal();
  EXPECT_NE(second.find("ZRADllStartZRCSession2(notifier, \"b1\", \"b0\", \"b3\", 0)"), std::string::npos) << second;
  size_t inits = 0;
  // Continues one character after each hit, and so finds all occurrences of the call.
  for (size_t at = second.find("ZRADllInit("); at != std::string::npos; at = second.find("ZRADllInit(", at + 1)) {
    ++inits;
  }
  EXPECT_EQ(inits, 1u) << second;
  // Closed while the application and the browser are still running, ahead of the fixture's
  // teardown.
  dialog->DestroyWindow();
}

// The account page as the main window shows it: its portal element gets the address the page was opened with.
TEST(AccountPageAddressTest, HttpsGoesInFrontUnlessTheTextBeginsWithIt) {
  const struct {
    const char16_t* parameter;
    const char16_t* address;
  } rows[] = {
      {u"my.zemro.com/x", u"https://my.zemro.com/x"},
      {u"https://my.zemro.com/x", u"https://my.zemro.com/x"},
      {u"http://x", u"https://http://x"},
      {u"HTTPS://x", u"https://HTTPS://x"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(AccountPageAddress(row.parameter), row.address) << crt::Utf16ToUtf8(row.parameter);
  }
}

// Shows the packed account page in a dialog of its own and reads back the address given to its
// portal element.
class AccountPageTest : public ZmChromiumAccountWndTest {
 protected:
  // The portal element's address once the page is shown with that first parameter.
  std::u16string ShownAddress(const std::u16string& parameter) {
    // The behaviours must exist before the page is created, because the page's own one fills in
    // the address.
    app_->InitBehaviors();
    ZmHtm_Dialog page;
    // Set ahead of CreatePage, which is when the page takes its parameters.
    page.SetInitPageParams(parameter, u"");
    EXPECT_TRUE(page.CreatePage(u"IDR_HTM_PAGE_ACCOUNT", 0));
    Settle();
    const char16_t* url = page.GetElementW(kAccountBrowserElement).get_attribute("url");
    // Copied into a string before the page is destroyed, since the attribute's text belongs to the
    // element. "(none)" marks an element without the attribute.
    const std::u16string address = url != nullptr ? url : u"(none)";
    page.DestroyWindow();
    Settle();
    return address;
  }
};

TEST_F(AccountPageTest, ThePageParameterOrTheDevicesPageOpensInThePortal) {
  EXPECT_EQ(ShownAddress(u"my.zemro.com/x"), u"https://my.zemro.com/x");
  EXPECT_EQ(ShownAddress(u"https://my.zemro.com/y"), u"https://my.zemro.com/y");
  // Without a parameter the devices page opens. The expected text is built by the same function
  // from the same core, so it follows the current settings.
  EXPECT_EQ(ShownAddress(u""), BuildMyDevicesUrl(apptest::Context(*app_).Core(), false));
}

}  // namespace
