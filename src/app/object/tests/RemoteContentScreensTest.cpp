// The remote-content screens on the running application over the simulated engine: which dialog each command
// shows with what address and arguments, what it queues at the tray window, and which browser window it
// navigates.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/texts/EditionTexts.h"
#include "app/object/AppIpmRequestSource.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/ShieldsTestSupport.h"
#include "app/object/tests/Zm5_AppFixture.h"
#include "browser/ZmChromiumWnd.h"
#include "browser/interfaces/CefWindowParams.h"
#include "crt/Utf.h"
#include "htmlui/dialogs/ZmHtm_DlgRemoteContent.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/resources/ProgramDialogTemplates.h"
#include "htmlui/testing/TrackedEntries.h"
#include "mfc/DialogInitHook.h"
#include "notify/core/TrayWindowMessages.h"
#include "notify/core/ZmRemoteContentDialogParams.h"
#include "remotecontent/requests/IpmRequestSource.h"
#include "remotecontent/requests/IpmRequestUrl.h"
#include "remotecontent/services/Loggers.h"

namespace {

using htmlayout::dom::element;

// The simulated engine's edition. The tests set it to 1, for which the pages are told "free", and
// to 3, for which they are told "paid".
constexpr char16_t kEditionSetting[] = u"zemrocfg://enginesim/State/Edition";

// What each modal run showed; each ends at once with the answer the test chose.
struct ShownDialog {
  // The page's resource name without "IDR_HTM_".
  std::u16string page;
  UINT flags = 0;
  // The remote-content dialog's content address; none for a plain dialog.
  std::optional<std::u16string> content;
  // The remote-content dialog's caption as its page shows it.
  std::u16string caption;
  // Arguments handed to the page. No value means the argument was not passed, which the tests tell
  // apart from one passed empty.
  std::optional<std::u16string> title;
  std::optional<std::u16string> url;
  std::optional<std::u16string> product;
};

class DialogRecorder {
 public:
  // Catches each dialog made from the HTML dialog template as it initializes, notes what it shows
  // and ends it with the given answer. Without that, the modal run would wait for a user and the
  // test would hang.
  explicit DialogRecorder(INT_PTR answer = IDCANCEL)
      : hook_(htmlui::kHtmlDialogTemplate, [this, answer](CDialog& dialog) {
          // The cast to a reference throws for a dialog of any other class, so an unexpected one
          // cannot pass unnoticed.
          auto& html = dynamic_cast<ZmHtm_Dialog&>(dialog);
          ShownDialog seen;
          seen.page = html.LoadedPageName();
          seen.flags = html.WindowFlags();
          seen.title = html.GetArg(u"title");
          seen.url = html.GetArg(u"url");
          seen.product = html.GetArg(u"product");
          // Only this dialog class has a content address and a caption of its own; for others the
          // content stays without a value.
          if (const auto* remote = dynamic_cast<ZmHtm_DlgRemoteContent*>(&html)) {
            seen.content = remote->ContentUrl().Str();
            seen.caption = remote->GetElementW(u"title").text();
          }
          shown.push_back(std::move(seen));
          dialog.EndDialog(answer);
        }) {}

  // Declared before the hook, so the list exists before the first dialog can be reported and is
  // still there when the hook is removed.
  std::vector<ShownDialog> shown;

 private:
  mfc::testing::DialogInitHook hook_;
};

// The popup requests the tray window was sent, kept from the popup manager so nothing shows.
struct QueuedScreen {
  // Copied out of the request while its message is handled, so a test can look at it after the
  // sender has gone on.
  std::u16string page;
  int32_t element;
  int32_t visible;
  BYTE evenInSilentMode;
  bool handler;
};

// A window procedure is a plain function without an object to keep state in, so the list is shared
// by all tests and the fixture empties it at the start of each.
std::vector<QueuedScreen>& QueuedScreens() {
  static std::vector<QueuedScreen> screens;
  return screens;
}

// The procedure the tray window had before the fixture replaced it; needed to pass on everything
// that is not a popup request.
WNDPROC& TrayProcedure() {
  static WNDPROC procedure = nullptr;
  return procedure;
}

// Answers popup requests itself, after copying them, and hands every other message to the earlier
// procedure, so the tray window otherwise works as usual.
LRESULT KeepPopupRequests(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_ZM_SHOW_POPUP) {
    return CallWindowProcW(TrayProcedure(), window, message, wParam, lParam);
  }
  const auto* request = reinterpret_cast<const ZmRemoteContentDialogParams*>(lParam);
  QueuedScreens().push_back({request->url.Str(), request->elementId, request->visible, request->showInSilentMode,
                             request->eventHandler != nullptr});
  return 0;
}

// A service the request builder cannot reach: it falls back to its default address.
class UnreachableService final : public remotecontent::IpmRequestSource {
 public:
  // This answer is what makes the builder give up; the empty values below only complete the
  // interface.
  bool IsEngineConnected() const override { return false; }
  std::u16string GetIpmBaseUrl() const override { return {}; }
  remotecontent::IpmStartValues GetIpmStartValues() const override { return {}; }
};

class RemoteContentScreensTest : public shieldstest::ShieldsTest {
 protected:
  RemoteContentScreensTest() {
    app_->IpmRequests().BaseUrl().Set(u"https://ipm.example/api/");
    QueuedScreens().clear();
    // The call that installs the new procedure also returns the old one, which is stored for
    // passing messages on.
    TrayProcedure() = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(Tray(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&KeepPopupRequests)));
  }
  // The page's window is closed while the application still lives. The application's own source is
  // then put back, because a test may have registered a local one that no longer exists.
  ~RemoteContentScreensTest() override {
    page_.reset();
    remotecontent::SetIpmRequestSource(&app_->IpmRequests());
  }

  // The source is the page element the command came from; commands that look for names or windows
  // on the page start there.
  bool Run(std::u16string_view text, HELEMENT source = nullptr) {
    ZmHtm_Command command(text, source);
    return apptest::Services(*app_).runCommand(command);
  }
  // Asks the same builder the commands use, with the source registered at the moment of the call.
  // It is therefore only useful while the application's own source is in place.
  static std::u16string ElementAddress(int32_t element) {
    std::u16string url;
    EXPECT_EQ(BuildIpmRequestUrl(url, element), 0);
    return url;
  }
  std::u16string EditionName() const {
    return GetEditionDisplayNameForType(kInstalledEdition, apptest::Context(*app_).Core());
  }
  // A page of the test's own in a dialog; its window is the pages' window.
  ZmHtm_Dialog& Show(std::string_view body) {
    page_ = std::make_unique<ZmHtm_Dialog>();
    // The markup is handed over before the page is created; the name given to CreatePage only
    // identifies it.
    page_->SetHtmlText("<html><body>" + std::string(body) + "</body></html>");
    EXPECT_TRUE(page_->CreatePage(u"IDR_HTM_DIALOG_REMOTE_SCREENS_TEST", kTopmostDialogFlags));
    return *page_;
  }
  // Needs a page from Show first; before that there is no dialog to search.
  element Find(std::u16string_view id) const { return page_->GetElementW(id); }
  std::vector<std::u16string> TrackedTexts() {
    std::vector<std::u16string> texts;
    // Taking the entries also removes them, so every call returns only what was tracked since the
    // one before.
    for (const kdw::ui::logs::LogEntry& entry : tracked_.TakeAll()) {
      texts.push_back(entry.text);
    }
    return texts;
  }

  std::unique_ptr<ZmHtm_Dialog> page_;
  htmlui::testing::TrackedEntries tracked_{app_->GetLoggers()};
};

TEST_F(RemoteContentScreensTest, TheNagScreenShowsOnlyAnElementWhoseAddressWasBuilt) {
  // An empty name would let the caption check below pass for a dialog without a caption.
  ASSERT_FALSE(EditionName().empty());
  {
    // Confined to a block, so its hook is gone before the second recorder below is installed and
    // starts with an empty list.
    DialogRecorder dialogs;
    EXPECT_TRUE(Run(u"app:show_nagscreen(element=59)"));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].page, u"DIALOG_NAG_SCREEN");
    EXPECT_EQ(dialogs.shown[0].content, ElementAddress(59));
    EXPECT_EQ(dialogs.shown[0].caption, EditionName());
    EXPECT_EQ(dialogs.shown[0].flags, 0x81u);
  }
  DialogRecorder dialogs;
  EXPECT_TRUE(Run(u"app:show_nagscreen"));
  // The element counts only as a named parameter; the same number as a plain argument shows
  // nothing, just like no argument.
  EXPECT_TRUE(Run(u"app:show_nagscreen:59"));
  UnreachableService unreachable;
  remotecontent::SetIpmRequestSource(&unreachable);
  // The same command that showed a dialog above, so only the unreachable service can make the
  // difference.
  EXPECT_TRUE(Run(u"app:show_nagscreen(element=59)"));
  EXPECT_TRUE(dialogs.shown.empty()) << "the builder's fall-back page is not shown";
}

struct OverlayCase {
  const char* name;
  std::u16string_view text;
  // The dialog's result, which the command returns as unsigned 32-bit decimal text: IDOK gives
  // "1", and -1 gives "4294967295".
  INT_PTR answer;
  bool shown;
  // The address shown: an element's, or the text.
  std::optional<int32_t> element;
  std::u16string address;
  // Null where no dialog is shown and so no answer is stored.
  const char16_t* answerText;
};

// An element is used before a url, wherever it stands among the parameters. A url of 12 stays the
// text "12" and is not taken as an element number. With neither parameter the screen still opens,
// on an empty address; script and file addresses open nothing.
TEST_F(RemoteContentScreensTest, TheConsentScreenAnswersUnderReturn) {
  const OverlayCase cases[] = {
      {"element", u"app:overlay_screen(element=12)", IDOK, true, 12, u"", u"1"},
      {"element before url", u"app:overlay_screen(url=https://consent.example/,element=12)", IDCANCEL, true, 12, u"",
       u"2"},
      {"url", u"app:overlay_screen(url=https://consent.example/)", 7, true, std::nullopt, u"https://consent.example/",
       u"7"},
      {"element number as url", u"app:overlay_screen(url=12)", IDOK, true, std::nullopt, u"12", u"1"},
      {"neither", u"app:overlay_screen", -1, true, std::nullopt, u"", u"4294967295"},
      {"script url", u"app:overlay_screen(url=javascript:void)", IDOK, false, std::nullopt, u"", nullptr},
      {"file url", u"app:overlay_screen(url=file:///C:/secret.htm)", IDOK, false, std::nullopt, u"", nullptr},
  };
  for (const OverlayCase& item : cases) {
    DialogRecorder dialogs(item.answer);
    ZmHtm_Command command(item.text);
    // An earlier value makes both outcomes visible: an answer has to overwrite it, while a refused
    // address has to leave it alone.
    command.Results().Set(u"return", u"earlier");
    EXPECT_TRUE(apptest::Services(*app_).runCommand(command)) << item.name;
    if (!item.shown) {
      EXPECT_TRUE(dialogs.shown.empty()) << item.name;
      EXPECT_EQ(command.Results().Get(u"return"), u"earlier") << item.name;
      continue;
    }
    ASSERT_EQ(dialogs.shown.size(), 1u) << item.name;
    EXPECT_EQ(dialogs.shown[0].page, u"DIALOG_CONSENT_ONLINE") << item.name;
    EXPECT_EQ(dialogs.shown[0].flags, 0xC1u) << item.name;
    EXPECT_EQ(dialogs.shown[0].caption, EditionName()) << item.name;
    EXPECT_EQ(dialogs.shown[0].content, item.element ? ElementAddress(*item.element) : item.address) << item.name;
    EXPECT_EQ(command.Results().Get(u"return"), item.answerText) << item.name;
  }
}

// The nag screen stays away when the address cannot be built, but this one opens on the builder's
// default address and returns its answer as usual.
TEST_F(RemoteContentScreensTest, TheConsentScreenShowsTheBuildersFallBackAddress) {
  UnreachableService unreachable;
  remotecontent::SetIpmRequestSource(&unreachable);
  DialogRecorder dialogs(IDOK);
  ZmHtm_Command command(u"app:overlay_screen(element=12)");
  EXPECT_TRUE(apptest::Services(*app_).runCommand(command));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].content, kIpmDefaultUrl);
  EXPECT_EQ(command.Results().Get(u"return"), u"1");
}

struct QueueCase {
  std::u16string_view text;
  std::optional<int32_t> element;
  // Set by the mere presence of the parameter: "=0" gives 1 just as the bare name does.
  BYTE evenInSilentMode;
};

// Once named parameters are given, the plain argument no longer counts, so ":12(foo=1)" queues
// nothing. The plain argument is read up to its first character that is not a digit: "7x" gives 7
// and "abc" gives 0, which is still queued, while -3 is refused.
TEST_F(RemoteContentScreensTest, ARemoteContentScreenIsQueuedThroughTheTrayWindow) {
  const QueueCase cases[] = {
      {u"app:remote_content_screen:12", 12, 0},
      {u"app:remote_content_screen(element=12,suppress_slilent_mode)", 12, 1},
      {u"app:remote_content_screen(element=12,suppress_slilent_mode=0)", 12, 1},
      {u"app:remote_content_screen(element=12)", 12, 0},
      {u"app:remote_content_screen(foo=1)", std::nullopt, 0},
      {u"app:remote_content_screen:12(foo=1)", std::nullopt, 0},
      {u"app:remote_content_screen", std::nullopt, 0},
      {u"app:remote_content_screen:-3", std::nullopt, 0},
      {u"app:remote_content_screen:abc", 0, 0},
      {u"app:remote_content_screen:7x", 7, 0},
  };
  for (const QueueCase& item : cases) {
    // The list is shared, so without this the count of one could come from an earlier row.
    QueuedScreens().clear();
    EXPECT_TRUE(Run(item.text));
    const std::string name = crt::Utf16ToUtf8(item.text);
    if (!item.element) {
      EXPECT_TRUE(QueuedScreens().empty()) << name;
      continue;
    }
    ASSERT_EQ(QueuedScreens().size(), 1u) << name;
    const QueuedScreen& screen = QueuedScreens()[0];
    EXPECT_EQ(screen.page, u"IDR_HTM_DIALOG_NAG_SCREEN") << name;
    EXPECT_EQ(screen.element, *item.element) << name;
    EXPECT_EQ(screen.visible, 1) << name;
    EXPECT_EQ(screen.evenInSilentMode, item.evenInSilentMode) << name;
    EXPECT_FALSE(screen.handler) << name;
  }
}

struct BrowserCase {
  const char* name;
  std::u16string_view text;
  bool shown;
  // Set where the dialog gets an element's address; otherwise the url below is expected as it
  // stands.
  std::optional<int32_t> element;
  std::u16string url;
  std::u16string title;
  // Whether the page is told the edition's product. The black header leaves it out.
  bool product;
};

// As on the consent screen an element goes before a url, but here one of the two is required: a
// title alone opens nothing. Script and data addresses are refused.
TEST_F(RemoteContentScreensTest, TheBrowserDialogLoadsAWebAddressOrAnElementWithTheEditionsProduct) {
  const BrowserCase cases[] = {
      {"url and title", u"app:chromium_nag(url=https://shop.example/,title=Shop)", true, std::nullopt,
       u"https://shop.example/", u"Shop", true},
      {"black header", u"app:chromium_nag(url=https://shop.example/,HeaderColorAlwaysBlack)", true, std::nullopt,
       u"https://shop.example/", u"", false},
      {"element", u"app:chromium_nag(element=15)", true, 15, u"", u"", true},
      {"element before url", u"app:chromium_nag(element=15,url=https://shop.example/)", true, 15, u"", u"", true},
      {"title only", u"app:chromium_nag(title=Shop)", false, std::nullopt, u"", u"", false},
      {"no parameters", u"app:chromium_nag", false, std::nullopt, u"", u"", false},
      {"script url", u"app:chromium_nag(url=javascript:void)", false, std::nullopt, u"", u"", false},
      {"data url", u"app:chromium_nag(url=data:text/html;base64)", false, std::nullopt, u"", u"", false},
  };
  // Every row runs under both editions, so the product is seen to follow the engine's current
  // state and not a value read once.
  for (const int32_t edition : {1, 3}) {
    SetEngineValue(kEditionSetting, edition);
    for (const BrowserCase& item : cases) {
      DialogRecorder dialogs;
      EXPECT_TRUE(Run(item.text)) << item.name;
      if (!item.shown) {
        EXPECT_TRUE(dialogs.shown.empty()) << item.name;
        continue;
      }
      ASSERT_EQ(dialogs.shown.size(), 1u) << item.name;
      const ShownDialog& shown = dialogs.shown[0];
      EXPECT_EQ(shown.page, u"APPSTORE_CHROMIUM") << item.name;
      EXPECT_EQ(shown.flags, 0x81u) << item.name;
      // This dialog gets its address as the page argument "url" and is not a remote-content
      // dialog, so it has no content address.
      EXPECT_EQ(shown.content, std::nullopt) << item.name;
      EXPECT_EQ(shown.url, item.element ? ElementAddress(*item.element) : item.url) << item.name;
      EXPECT_EQ(shown.title, item.title) << item.name;
      const std::optional<std::u16string> product =
          item.product ? std::optional<std::u16string>(edition == 1 ? u"free" : u"paid") : std::nullopt;
      EXPECT_EQ(shown.product, product) << item.name << " " << edition;
    }
  }
}

// The command takes no parameters: element 43 and the title are its own, and the product is passed
// as for the other browser dialogs.
TEST_F(RemoteContentScreensTest, TheVirusDefinitionsDetailsShowTheirElementWithTheirTitle) {
  SetEngineValue(kEditionSetting, 3);
  DialogRecorder dialogs;
  EXPECT_TRUE(Run(u"app:vps_details"));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].page, u"APPSTORE_CHROMIUM");
  EXPECT_EQ(dialogs.shown[0].url, ElementAddress(43));
  EXPECT_EQ(dialogs.shown[0].title, u"Zemro");
  EXPECT_EQ(dialogs.shown[0].product, u"paid");
}

TEST_F(RemoteContentScreensTest, TheDetectionDetailsCarryTheRowsNamesEncoded) {
  // The first row's names lie at different depths, one inside a further div, so the search must
  // cover everything in the row. The second row has no "proc". The HTML parser turns "&amp;" into
  // "&", so the file name holds a plain ampersand when the command reads it.
  Show(
      "<div><span id=file_name>C:\\a b&amp;c=d.exe</span><div><span id=vir_name>EICAR/Test #1</span></div>"
      "<span id=proc>caf\xc3\xa9.exe</span><button id=details>Details</button></div>"
      "<div><span id=file_name>C:\\x.exe</span><span id=vir_name>EICAR</span><button id=partial>x</button></div>");
  DialogRecorder dialogs;
  EXPECT_TRUE(Run(u"app:virus_details", Find(u"details")));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].page, u"APPSTORE_CHROMIUM");
  // Each name is encoded from its UTF-8 bytes, so the accented letter becomes the two codes
  // %C3%A9. In the file name the colon becomes %3A, the backslash %5C, the space %20, the
  // ampersand %26 and the equals sign %3D, so none of them can end the parameter early.
  EXPECT_EQ(dialogs.shown[0].url,
            ElementAddress(7) + u"&p_vir=EICAR%2FTest%20%231&p_prc=caf%C3%A9%2Eexe&p_obj=C%3A%5Ca%20b%26c%3Dd%2Eexe")
      << "the reserved characters, the dot among them, are encoded too";
  EXPECT_EQ(dialogs.shown[0].title, u"");
  EXPECT_EQ(dialogs.shown[0].product, std::nullopt);
  // Neither of these two commands may add a dialog, so the count stays at the one from the
  // complete row.
  EXPECT_TRUE(Run(u"app:virus_details", Find(u"partial")));
  EXPECT_TRUE(Run(u"app:virus_details"));
  EXPECT_EQ(dialogs.shown.size(), 1u) << "a row without \"proc\", or no row, shows nothing";
}

TEST_F(RemoteContentScreensTest, ThePagesBrowserWindowIsTrackedAndNavigatedOnlyWhenItIsOne) {
  Show(
      "<widget id=web type=\"Chromium\" url=\"https://shop.example/\"></widget><div id=plain>text</div>"
      "<div id=forged>text</div><button id=source>go</button>");
  // The widget's object is read back as a CWnd and only then cast down. A null result here would
  // mean that the page made no browser window, and the checks below would prove nothing.
  auto* browser = dynamic_cast<ZmChromiumWnd*>(static_cast<CWnd*>(GetElementObject(Find(u"web"))));
  ASSERT_NE(browser, nullptr);
  // A live browser window of another page that the page names as if it were its own.
  CefWindowParams elsewhere;
  elsewhere.url = u"https://elsewhere.example/";
  auto other = std::make_unique<ZmChromiumWnd>(elsewhere);
  const std::u16string otherAddress =
      crt::Utf8ToUtf16(std::to_string(reinterpret_cast<uintptr_t>(static_cast<CWnd*>(other.get()))));
  // The element now names a window that exists and is a browser, but that is not the page's own;
  // the command must leave it alone.
  Find(u"forged").set_attribute("p", otherAddress.c_str());
  // Throws away what loading the page has tracked, so the empty list expected below speaks of the
  // commands only.
  TrackedTexts();
  const HELEMENT source = Find(u"source");
  // In turn: an element without a window, one that names another page's window, an unknown
  // element, no address, a script address and a file address. Each command counts as handled, yet
  // none may navigate or track.
  for (std::u16string_view text :
       {u"app:load_chromium:plain:`https://a.example/`", u"app:load_chromium:forged:`https://a.example/`",
        u"app:load_chromium:missing:`https://a.example/`", u"app:load_chromium:web",
        u"app:load_chromium:web:`javascript:void`", u"app:load_chromium:web:`file:///C:/secret.htm`"}) {
    EXPECT_TRUE(Run(text, source)) << crt::Utf16ToUtf8(text);
  }
  EXPECT_TRUE(TrackedTexts().empty());
  EXPECT_EQ(browser->GetUrl(), u"https://shop.example/");
  EXPECT_EQ(other->GetUrl(), u"https://elsewhere.example/");
  // The only differences from the refused commands are the right element and a web address, which
  // shows that the refusals above were not due to the setup.
  EXPECT_TRUE(Run(u"app:load_chromium:web:`https://b.example/next`", source));
  EXPECT_EQ(TrackedTexts(), std::vector<std::u16string>{u"/page/https://b.example/next"});
  EXPECT_EQ(browser->GetUrl(), u"https://b.example/next");
  // A number is taken as an element: the tracked entry keeps the bare number, while the browser is
  // sent to the address built for it.
  EXPECT_TRUE(Run(u"app:load_chromium:web:15", source));
  EXPECT_EQ(TrackedTexts(), std::vector<std::u16string>{u"/page/15"});
  EXPECT_EQ(browser->GetUrl(), ElementAddress(15));
}

using RemoteContentScreensWithoutEngineTest = apptest::Zm5_AppFixture;

// Even a plain web address opens nothing without the engine, although no element address has to be
// built for it. The commands still count as handled.
TEST_F(RemoteContentScreensWithoutEngineTest, TheBrowserDialogNeedsTheEngine) {
  // Makes sure the fixture really starts without an engine; otherwise the empty list at the end
  // would have another cause.
  ASSERT_EQ(apptest::Context(*app_).Core(), nullptr);
  DialogRecorder dialogs;
  for (std::u16string_view text :
       {u"app:chromium_nag(url=https://shop.example/)", u"app:chromium_nag(element=15)", u"app:vps_details"}) {
    ZmHtm_Command command(text);
    EXPECT_TRUE(apptest::Services(*app_).runCommand(command)) << crt::Utf16ToUtf8(text);
  }
  EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace
