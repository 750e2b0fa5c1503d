// The software updater's dialog on its packed page, over the simulated software-health service: the address it asks
// for, its product boxes in the content, the hosted windows' messages and script methods, and its journal lines.

#include "tools/softwareupdater/ZmDlg_PatchMgmt_Update.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SimulatorProcess.h"
#include "app/base/testing/OfflineContext.h"
#include "app/base/testing/OfflineServices.h"
#include "crt/Clock.h"
#include "crt/Utf.h"
#include "engine/rpc/IEngineClient.h"
#include "hlengine/DomElement.h"
#include "hlengine/Value.h"
#include "hlengine/WindowApi.h"
#include "htmlui/elements/GlobalBehavior.h"
#include "htmlui/resources/RequestedUrlRegistry.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/testing/EnginePrefix.h"
#include "htmlui/testing/RecordingApp.h"
#include "machine/WindowsPath.h"
#include "mfc/CWnd.h"
#include "registry/Registry.h"
#include "suite/common/SuiteFolders.h"
#include "tools/softwareupdater/UpdateListText.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"
#include "win32/testing/MessagePump.h"

namespace {

namespace fs = std::filesystem;

constexpr char16_t kCommonModule[] = u"C:\\Program Files\\ZEMRO Software\\Zemro\\CommonRes.dll";
// Not an http address: the engine leaves its load for the test to answer.
constexpr char16_t kWizardUrl[] = u"ipm://content/wizard";
// The journal lines expected below carry this second, so the clock is held at it.
constexpr int64_t kNow = 1700000000;
constexpr uint64_t kSecondsFrom1601To1970 = 11644473600ULL;
// The provider turns up at the end of the journal lines, and the label's text in each box made
// from the template.
constexpr char kContent[] =
    "<html><body offer_provider='Partner'><div id='product_template'><span class='label'>Product</span></div>"
    "<div id='product_container'></div></body></html>";

constexpr char16_t kProgramFolder[] = u"C:\\Program Files\\ZEMRO Software\\Zemro";
constexpr char16_t kDataFolder[] = u"C:\\ProgramData\\ZEMRO Software\\Zemro";

// The installation's folders, as the suite's set-up records them.
void RecordFolders() {
  HKEY key = nullptr;
  // A failed assertion leaves only this function; the constructor that called it goes on.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  for (const auto& [name, folder] :
       {std::pair{u"ProgramFolder", kProgramFolder}, std::pair{u"DataFolder", kDataFolder}}) {
    const std::u16string value = folder;
    // The size is in bytes and includes the terminator: the data folder's 35 characters give (35 +
    // 1) * 2 = 72.
    EXPECT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>((value.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
  }
  RegCloseKey(key);
}

json::value Text(std::u16string_view text) { return json::value(text); }

// Gives the host's path for a Windows path, so that std::filesystem can work on the file the
// dialog sees. A result other than 0 is recorded as a failure, but the test runs on.
fs::path Host(const std::u16string& path) {
  fs::path host;
  EXPECT_EQ(machine::MapWindowsPath(path, host), 0u);
  return host;
}

// The page behaviour as the dialog finds it by name: a product client, or none.
class FakePage final : public htmlui::GlobalBehavior, public ProductClientSource {
 public:
  // Must be the name the dialog looks up, or Show finds no page.
  FakePage() : GlobalBehavior("ZmBehav_PagePatchMgmt") {}
  boost::shared_ptr<zsp::rpc::IEngineClient> GetRpuClient() const override { return client; }

  // The tests set product properties through the same client the dialog queries, and reset it to
  // act as a page without a connection.
  boost::shared_ptr<zsp::rpc::IEngineClient> client;
};

// The application as the dialog sees it: the broadcasts kept, the page found by name, no icons.
class RecordingDialogHost final : public apptest::OfflineContext,
                                  public apptest::OfflineServices,
                                  public ProgramIcons,
                                  public UpdateDialogTexts {
 public:
  // Only recorded, not passed on to the dialog, so tests that need a refresh call SendNotification
  // themselves. A closing dialog shows up here as 30.
  int BroadcastNotification(AppEvent event, LPARAM) override {
    broadcasts.push_back(static_cast<int>(event));
    return 0;
  }
  // Answers one name only. With page left null the application behaves as if it had no such
  // behaviour.
  htmlui::GlobalBehavior* FindBehavior(const char* name, HELEMENT) override {
    return std::string_view(name) == "ZmBehav_PagePatchMgmt" ? page : nullptr;
  }
  std::u16string LoadText(UINT) override { return u"Software Updater"; }
  HICON ForSize(WPARAM) const override { return nullptr; }
  // What the dialog is made with.
  operator UpdateDialogHost&() { return host_; }

  FakePage* page = nullptr;
  std::vector<int> broadcasts;

 private:
  // One object fills all four roles. The struct holds references to it, so a copy of this host
  // would still point at the first one.
  UpdateDialogHost host_{*this, *this, *this, *this};
};

// A hosted window of the content that keeps the commands it is sent.
class HostedWindow final : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kUpdateDialogCommandMessage) {
      // The text is copied because its address is good only while the sender waits for the message
      // to return.
      commands.emplace_back(reinterpret_cast<const char16_t*>(wParam));
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<std::u16string> commands;
};

class ZmDlg_PatchMgmt_UpdateTest : public ::testing::Test {
 protected:
  ZmDlg_PatchMgmt_UpdateTest() {
    // File time counts steps of 100 nanoseconds from 1601, so the Unix seconds are shifted by the
    // years between and multiplied by 10,000,000.
    clock_.SetSystemFileTime((kNow + kSecondsFrom1601To1970) * 10000000);
    // Comes before the first use of the suite's folder functions, which need the installation's
    // folders on record.
    RecordFolders();
    fs::create_directories(Host(kCommonModule).parent_path());
    // Overwriting lets the set-up succeed when the module is already there.
    fs::copy_file(ZM_COMMON_MODULE, Host(kCommonModule), fs::copy_options::overwrite_existing);
    EXPECT_EQ(htmlui::ResourceModules().common.Load(kCommonModule), 0u);
    fs::create_directories(Host(fsGetZemroDataPath()));
    page_.client = zsp::rpc::CreateEngineClient();
    host_.page = &page_;
    dialog_ = std::make_unique<ZmDlg_PatchMgmt_Update>(host_);
  }
  ~ZmDlg_PatchMgmt_UpdateTest() override {
    // The dialog goes first: its destructor may still have a window to destroy, and as a member it
    // would otherwise outlive the module freed on the next line.
    dialog_.reset();
    htmlui::ResourceModules().common.Free();
    // Messages still queued would otherwise be left for the next test.
    win32::testing::DiscardPending();
  }

  void Service(const std::string& line) { ASSERT_EQ(service_.command(line), "ok") << line; }
  // May be called again for the same id to change its status in the middle of a test; the dialog
  // notices only at its next refresh.
  void Product(const std::string& id, const std::string& databaseId, const std::string& status) {
    page_.client->updateProductProperty(id.c_str(), ".SPMDBID", databaseId.c_str());
    page_.client->updateProductProperty(id.c_str(), "STATUS", status.c_str());
  }
  static void UseWizardUrl() {
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before Show reads it.
    std::ofstream(Host(std::u16string(fsGetZemroProgramPath()) + u"\\swhealth.ini"))
        << "[App]\r\nRemoteWizardUrl=" << crt::Utf16ToUtf8(kWizardUrl) << "\r\n";
  }
  // Shows the dialog on the wizard's address and answers it with the content.
  void ShowWithContent(const std::vector<std::string>& ids, const std::string& content = kContent) {
    // Fixes the address in advance, since the content below has to be delivered under the very
    // address the dialog asked for.
    UseWizardUrl();
    ASSERT_TRUE(dialog_->Show(ids));
    ASSERT_TRUE(HTMLayoutDataReady(dialog_->GetHwnd(), kWizardUrl, reinterpret_cast<LPCBYTE>(content.data()),
                                   static_cast<DWORD>(content.size())));
    // Runs what the delivery has queued, so that callers find the content loaded and its boxes
    // filled.
    win32::testing::DispatchPending();
  }
  htmlayout::dom::element Body() const { return dialog_->GetElementW(u"remote_content").find_first("body"); }
  // Each box of the content as "<id>:<status>".
  std::vector<std::u16string> Boxes() const {
    std::vector<std::u16string> boxes;
    for (const htmlayout::dom::element& box : Body().find_all("#product_container > .product_box")) {
      const char16_t* status = box.get_attribute("status");
      // The label's text follows as a third part, as in first:UPTODATE:Product, and shows that the
      // template's markup was copied. A box never refreshed reads <absent>, which differs from an
      // empty status.
      boxes.push_back(std::u16string(box.get_attribute("id")) + u":" + (status ? status : u"<absent>") + u":" +
                      box.find_first(".label").text());
    }
    return boxes;
  }
  bool UpdateDone() const { return Body().get_attribute("update_done") != nullptr; }
  // The method's answer; `handled_` tells whether the dialog took the call.
  std::u16string Call(const char* method, std::vector<json::value> arguments) {
    // These values are borrowed from the arguments, which live until the method returns, so they
    // are not cleared here.
    std::vector<VALUE> raw;
    for (const json::value& argument : arguments) {
      raw.push_back(argument.raw());
    }
    XCALL_PARAMS call;
    call.method_name = method;
    call.argc = static_cast<UINT>(raw.size());
    call.argv = raw.data();
    handled_ = dialog_->handle_scripting_call(dialog_->GetRootElement(), call) != FALSE;
    const json::value answer = json::value::from(call.retval);
    // The dialog put a copy into retval, and the caller has to release it once the answer has been
    // taken.
    ValueClear(&call.retval);
    return answer.get_string();
  }
  static std::string Journal() {
    // Binary mode keeps the \r\n line ends as written. A journal that does not exist yet reads as
    // empty text.
    std::ifstream in(Host(std::u16string(fsGetZemroDataPath()) + u"\\clickstream.log"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // The order of the members matters: the simulator starts in the prefix's folder, the scoped
  // clock refers to the manual one, and the dialog, declared after the host, is destroyed before
  // it.
  htmlui::testing::EnginePrefix prefix_{ZM_ENGINE_MODULE};
  zsp::rpc::testing::SimulatorProcess service_{prefix_.Root().string()};
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  htmlui::testing::RecordingApp app_;
  FakePage page_;
  RecordingDialogHost host_;
  std::unique_ptr<ZmDlg_PatchMgmt_Update> dialog_;
  bool handled_ = false;
};

TEST(UpdateListTextTest, ListsTheDatabaseIdsQuotedWithTheirQuotesEscaped) {
  EXPECT_EQ(BuildUpdateListText({"A", "B"}), "{[\"A\",\"B\"]}");
  EXPECT_EQ(BuildUpdateListText({}), "{[]}");
  // An empty id keeps its place as a pair of quotation marks and is not dropped.
  EXPECT_EQ(BuildUpdateListText({""}), "{[\"\"]}");
  // The quotation mark and the backslash each gain a backslash, so the id's five characters become
  // seven.
  EXPECT_EQ(BuildUpdateListText({"a\"b\\c"}), "{[\"a\\\"b\\\\c\"]}");
}

TEST_F(ZmDlg_PatchMgmt_UpdateTest, TheAddressCarriesTheProductsDatabaseIdsAndIsNeverCached) {
  Product("first", "A", "READYTOINSTALL");
  Product("second", "B", "READYTOINSTALL");
  Product("quoted", "x\"y", "READYTOINSTALL");
  Product("unknown", "", "READYTOINSTALL");
  ASSERT_TRUE(dialog_->Show({"first", "second"}));
  const std::u16string url = dialog_->RequestUrl();
  // No swhealth.ini is written in this test, so the address is the built one. Braces, brackets and
  // quotation marks are encoded, the comma is not.
  EXPECT_TRUE(url.ends_with(u"&p_asup=%7B%5B%22A%22,%22B%22%5D%7D")) << crt::Utf16ToUtf8(url);
  EXPECT_TRUE(htmlui::GetRequestedUrlRegistry().Contains(url));
  EXPECT_EQ(Call("GetUrl", {}), url);
  EXPECT_TRUE(dialog_->IsOpen());
  CString title;
  dialog_->GetWindowText(title);
  EXPECT_EQ(title, u"Software Updater");

  // Open already: brought to the front, nothing built anew.
  EXPECT_FALSE(dialog_->Show({"quoted"}));
  EXPECT_EQ(dialog_->RequestUrl(), url);

  // Closing makes the next Show start afresh. If the old database ids were kept, A and B would
  // stand before the new ones and the ending checked below would not match.
  dialog_->DestroyWindow();
  ASSERT_TRUE(dialog_->Show({"quoted", "unknown"}));
  // The escaped quotation mark travels as %5C%22, and the empty database id as %22%22.
  EXPECT_TRUE(dialog_->RequestUrl().ends_with(u"&p_asup=%7B%5B%22x%5C%22y%22,%22%22%5D%7D"));
}

TEST_F(ZmDlg_PatchMgmt_UpdateTest, TheWizardAddressReplacesTheWholeAddress) {
  Product("first", "A", "READYTOINSTALL");
  UseWizardUrl();
  ASSERT_TRUE(dialog_->Show({"first"}));
  // Compared as a whole, which shows that no product list is appended to the wizard's address.
  EXPECT_EQ(dialog_->RequestUrl(), kWizardUrl);
}

TEST_F(ZmDlg_PatchMgmt_UpdateTest, WithoutThePageOrItsClientNothingIsShown) {
  // The page is found here but has no client; further down the page itself is missing. Both must
  // stop Show before a window is made.
  page_.client.reset();
  EXPECT_FALSE(dialog_->Show({"first"}));
  host_.page = nullptr;
  EXPECT_FALSE(dialog_->Show({"first"}));
  EXPECT_FALSE(dialog_->IsOpen());
}

TEST_F(ZmDlg_PatchMgmt_UpdateTest, TheContentGetsABoxPerProductAndIsDoneWhenEveryProductIs) {
  // One product is done and one is not, so the first refresh must not set the mark.
  Product("first", "A", "UPTODATE");
  Product("second", "B", "INSTALLING");
  ShowWithContent({"first", "second"});
  EXPECT_EQ(Boxes(), (std::vector<std::u16string>{u"first:UPTODATE:Product", u"second:INSTALLING:Product"}));
  EXPECT_FALSE(UpdateDone());

  // A failure ends the wait just as a success does. The change becomes visible only through the
  // notification that follows.
  Product("second", "B", "FAILED");
  dialog_->SendNotification(AppEvent::kProductStatesChanged, 0);
  EXPECT_EQ(Boxes(), (std::vector<std::u16string>{u"first:UPTODATE:Product", u"second:FAILED:Product"}));
  EXPECT_TRUE(UpdateDone());

  // A product that is busy again leaves the mark.
  Product("second", "B", "INSTALLING");
  dialog_->SendNotification(AppEvent::kProductsRebuilt, 0);
  EXPECT_EQ(Boxes().back(), u"second:INSTALLING:Product");
  EXPECT_TRUE(UpdateDone());
}

TEST_F(ZmDlg_PatchMgmt_UpdateTest, ContentWithoutProductContainerHasNoBoxesAndIsDoneAtTheNextNotification) {
  Product("first", "A", "INSTALLING");
  ShowWithContent({"first"}, "<html><body><div id='product_template'></div></body></html>");
  // The template is there but the container is not, so filling stops before its refresh and
  // nothing has set the mark yet.
  EXPECT_FALSE(UpdateDone());
  dialog_->SendNotification(AppEvent::kProductStatesChanged, 0);
  // The refresh finds no boxes and so nothing unfinished, although the product is still
  // INSTALLING.
  EXPECT_TRUE(UpdateDone());
}

TEST_F(ZmDlg_PatchMgmt_UpdateTest, HostedWindowsReportTheOffersProgress) {
  Product("first", "A", "INSTALLING");
  ShowWithContent({"first"});
  // Named variables keep the texts alive while their addresses travel in wParam.
  const std::u16string ready = u"OfferReady";
  const std::u16string selected = u"OfferSelected";
  const std::u16string failed = u"OfferFailed";
  dialog_->SendMessage(kUpdateDialogCommandMessage, reinterpret_cast<WPARAM>(ready.c_str()), 0);
  dialog_->SendMessage(kUpdateDialogCommandMessage, reinterpret_cast<WPARAM>(selected.c_str()), 3);
  dialog_->SendMessage(kUpdateDialogCommandMessage, reinterpret_cast<WPARAM>(failed.c_str()), 5);
  const htmlayout::dom::element body = Body();
  EXPECT_EQ(std::u16string(body.get_attribute("offer_ready")), u"");
  // The number in lParam arrives as decimal text: 3 as "3", and below 5 as "5".
  EXPECT_EQ(std::u16string(body.get_attribute("offer_selected")), u"3");
  EXPECT_EQ(std::u16string(body.get_attribute("offer_failed")), u"5");
}

TEST_F(ZmDlg_PatchMgmt_UpdateTest, ScriptMethodsReachTheServiceAndTheHostedWindows) {
  Product("first", "A", "INSTALLING");
  ShowWithContent({"first"});
  EXPECT_EQ(Call("QueryProductProperty", {Text(u"first"), Text(u"STATUS")}), u"INSTALLING");
  // USERFIX was never set for this product, so its own name comes back.
  EXPECT_EQ(Call("QueryProductProperty", {Text(u"first"), Text(u"USERFIX")}), u"USERFIX");

  // A hosted window of the dialog with its own child, one level further down.
  HostedWindow direct;
  HostedWindow nested;
  ASSERT_TRUE(direct.CreateEx(0, nullptr, u"", WS_CHILD, 0, 0, 10, 10, dialog_->GetSafeHwnd(), nullptr));
  ASSERT_TRUE(nested.CreateEx(0, nullptr, u"", WS_CHILD, 0, 0, 5, 5, direct.GetSafeHwnd(), nullptr));
  // The 0 keeps "first" to the dialog's direct children. The call after it leaves the argument
  // out, so "second" reaches the nested window as well.
  Call("SendToDescendants", {Text(u"first"), json::value(0)});
  Call("SendToDescendants", {Text(u"second")});
  EXPECT_EQ(direct.commands, (std::vector<std::u16string>{u"first", u"second"}));
  EXPECT_EQ(nested.commands, std::vector<std::u16string>{u"second"});

  // Only a window of the dialog's own counts as the element's; any other address goes to the base.
  htmlayout::dom::element widget = Body().find_first("#product_template");
  // The attribute holds the window object's address as a decimal number. The nested window is used
  // to show that the search goes below direct children.
  widget.set_attribute("p", crt::Utf8ToUtf16(std::to_string(reinterpret_cast<uintptr_t>(&nested))).c_str());
  Call("SendCommand", {Text(u"product_template"), Text(u"play")});
  EXPECT_TRUE(handled_);
  EXPECT_EQ(nested.commands.back(), u"play");
  // Never created as a window, so no child of the dialog matches its address: SendCommand returns
  // false, and the base does not take the call either.
  HostedWindow stranger;
  widget.set_attribute("p", crt::Utf8ToUtf16(std::to_string(reinterpret_cast<uintptr_t>(&stranger))).c_str());
  Call("SendCommand", {Text(u"product_template"), Text(u"play")});
  EXPECT_FALSE(handled_);
  EXPECT_TRUE(stranger.commands.empty());
  // The objects are locals and would be gone before the dialog's window. The nested window goes
  // first, because destroying its parent would take it along.
  nested.DestroyWindow();
  direct.DestroyWindow();
}

TEST_F(ZmDlg_PatchMgmt_UpdateTest, OkIsJournaledOncePerShowingAndEveryCancelAndCloseBroadcasts) {
  Product("first", "A", "UPTODATE");
  Product("second", "B", "UPTODATE");
  ShowWithContent({"first", "second"});
  dialog_->OnOK();
  // Ignored because the first OK set the flag, so the journal holds a single line.
  dialog_->OnOK();
  win32::testing::DispatchPending();
  // The fields are the entry's number, the time, the database id and the provider. Two products
  // were shown, but only the first one's id, A, is written.
  EXPECT_EQ(Journal(), "10;1700000000;A;Partner\r\n");
  EXPECT_FALSE(dialog_->IsOpen());
  EXPECT_EQ(host_.broadcasts, std::vector<int>{30});

  ShowWithContent({"second"});
  dialog_->OnCancel();
  win32::testing::DispatchPending();
  // The cancel is added behind the earlier line with its own number, 12. It names B because this
  // showing has only the second product.
  EXPECT_EQ(Journal(), "10;1700000000;A;Partner\r\n12;1700000000;B;Partner\r\n");
  EXPECT_EQ(host_.broadcasts, (std::vector<int>{30, 30}));

  // A showing without products writes nothing.
  ShowWithContent({});
  // OnOK works again since Show cleared its flag. Both clicks get as far as LogClick, which stops
  // at the empty product list.
  dialog_->OnOK();
  dialog_->OnCancel();
  EXPECT_EQ(Journal(), "10;1700000000;A;Partner\r\n12;1700000000;B;Partner\r\n");
}

}  // namespace
