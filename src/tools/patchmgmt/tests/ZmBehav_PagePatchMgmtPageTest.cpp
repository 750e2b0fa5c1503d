// The software updater's page as the behaviour draws it in an HTML window, from the products of the simulated
// software-health service: the container and state of each box, the data binding, the sections and the top section.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingPatchMgmtHost.h"
#include "SimulatorProcess.h"
#include "hlengine/DomElement.h"
#include "hlengine/EventTypes.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/testing/EnginePrefix.h"
#include "htmlui/testing/RecordingApp.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "machine/WindowsPath.h"
#include "tools/patchmgmt/ZmBehav_PagePatchMgmt.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"
#include "win32/testing/MessagePump.h"

namespace patchmgmt {
namespace {

// The skeleton that the behaviour fills. Its style attaches the behaviour, and the sections,
// containers and top section are found by these ids. Each container sits in a section of its own,
// so that the whole section can collapse when the container has no box.
constexpr char kPage[] =
    "<div id='patch_mgmt' style='behavior: ZmBehav_PagePatchMgmt'>"
    "<div id='topsection'></div>"
    "<div id='scroll_box'>"
    "<div id='active_section'><div id='s_boxes_ctnr' class='s_boxes_ctnr'></div></div>"
    "<div id='ignored_section'><div id='s_boxes_ctnr_ignored' class='s_boxes_ctnr'></div></div>"
    "<div id='uptodate_section'><div id='s_boxes_ctnr_uptodate' class='s_boxes_ctnr'></div></div>"
    "</div></div>";

namespace fs = std::filesystem;

// Where the common resource module is loaded from. The path is a Windows one, so a test has to
// copy the module to the place Host gives for it before loading.
constexpr char16_t kCommonModule[] = u"C:\\Program Files\\ZEMRO Software\\Zemro\\CommonRes.dll";

// Turns a Windows path into the one the C++ file system calls can use. A failed mapping is
// reported but does not stop the test.
fs::path Host(const std::u16string& path) {
  fs::path host;
  EXPECT_EQ(machine::MapWindowsPath(path, host), 0u);
  return host;
}

// The window class is registered once per process and its atom kept, because registering the same
// name again would fail for the second test. The caller has to destroy the window.
HWND MakeOwnerWindow() {
  static const ATOM atom = [] {
    WNDCLASSEXW windowClass{};
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = u"patchmgmt page owner";
    return RegisterClassExW(&windowClass);
  }();
  return CreateWindowExW(0, MAKEINTATOM(atom), u"", 0, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
}

// Counts UI_STATE_CHANGED events in the int that `tag` points to. It returns FALSE so that the
// event is not consumed and still reaches the other handlers.
BOOL RecordStateChanges(LPVOID tag, HELEMENT, UINT group, LPVOID record) {
  const auto* event = static_cast<BEHAVIOR_EVENT_PARAMS*>(record);
  if (group == HANDLE_BEHAVIOR_EVENT && event->cmd == UI_STATE_CHANGED) {
    ++*static_cast<int*>(tag);
  }
  return FALSE;
}

// Tells a flag that is set without a value, "", from one that is missing, "<absent>". An element
// that was not found also reads as "<absent>", so that answer alone does not prove that the
// element exists.
std::u16string AttributeOf(const htmlayout::dom::element& element, const char* name) {
  const char16_t* value = element.is_valid() ? element.get_attribute(name) : nullptr;
  return value != nullptr ? value : u"<absent>";
}

// Reads the visibility from the element's style; an empty string means that none is set. Unlike
// AttributeOf it does not check the element, so pass one that was found.
std::u16string VisibilityOf(const htmlayout::dom::element& element) {
  const char16_t* value = element.get_style_attribute("visibility");
  return value != nullptr ? value : u"";
}

// Runs the behaviour in a real HTML window against a simulated service. The usual order is to add
// products with Service, then call Connect, then ShowAndRender. The host merely records
// broadcasts, so after a later change the test itself sends the window the notification that makes
// it redraw.
class ZmBehav_PagePatchMgmtPageTest : public ::testing::Test {
 protected:
  ZmBehav_PagePatchMgmtPageTest() {
    // With the rights given, a box is marked update_impossible only for the other reasons; the
    // test about missing rights takes them away.
    host_.rights = true;
    // The box and its inner part come from the template pool. A binding 'STATUS;status_text' puts
    // the property into the attribute after the semicolon, and a plain 'NAME' puts it into the
    // element's text.
    host_.pool[u"patchmgmtsftwrbox"] = "<caption template databinding='STATUS;status_text'></caption>";
    host_.pool[u"patchmgmtsftwrbox_capt"] =
        "<span class='iconimg_default'></span><span class='iconimg'></span>"
        "<span class='name' databinding='NAME'></span><span class='titled' databinding='NAME;title'></span>"
        "<div class='actions'><button class='act'></button></div>";
    // The plain pointer is taken before the behaviour is handed to the app, which owns it from
    // then on. It stays usable because app_ lives as long as the fixture.
    auto page = std::make_unique<ZmBehav_PagePatchMgmt>(host_);
    page_ = page.get();
    app_.LinkGlobalBehavior(std::move(page));
  }
  ~ZmBehav_PagePatchMgmtPageTest() override { DestroyWindow(owner_); }

  // Sends the simulator one command, which must be answered with "ok". A failed assertion leaves
  // this helper only, and the test goes on with the failure recorded.
  void Service(const std::string& line) { ASSERT_EQ(service_.command(line), "ok") << line; }
  // Connects the behaviour and lets the service's first discovery find the products added so far.
  void Connect() {
    // Connecting starts a discovery that the simulator holds open until told to end it. The test
    // therefore waits until it is pending, ends it, and then waits for the broadcast that follows.
    page_->Connect(false);
    ASSERT_TRUE(page_->IsConnected());
    Service("wait-pending DiscoverProducts 1");
    Service("discovery-end 0");
    host_.WaitForBroadcasts(1);
  }
  // Shows the page, ends the discovery it starts and draws its boxes as the broadcasts would.
  void ShowAndRender() {
    // Taken before the page is attached, because attaching starts another discovery. If one
    // broadcast has come so far, the wait below is for the second, so the one from Connect cannot
    // satisfy it.
    const size_t rebuilt = host_.Broadcasts().size();
    window_.SetHtmlText(std::string("<html><body>") + kPage + "</body></html>");
    window_.AttachHtml(u"", nullptr, true, owner_);
    // Without a client attaching starts no discovery, and waiting for one would not end.
    if (page_->GetRpuClient()) {
      Service("wait-pending DiscoverProducts 1");
      Service("discovery-end 0");
      Service("wait-journal DiscoverProducts(60000, Rescan2) -> 0");
      // The list the discovery rebuilt, whole.
      host_.WaitForBroadcasts(rebuilt + 1);
    }
    // The first notification draws the boxes, the second sets what depends on the products'
    // states, such as update_impossible. The boxes have to exist before they can be marked.
    window_.SendNotification(AppEvent::kProductsRebuilt, 0);
    window_.SendNotification(AppEvent::kProductStatesChanged, 0);
  }
  htmlayout::dom::element Find(const char16_t* id) const { return window_.FindElementHandle(id); }
  // Each box of the container as "<prodid> <ignored> <update_impossible> <visibility>", "-" for an absent flag.
  std::vector<std::u16string> Boxes(const char16_t* container) const {
    std::vector<std::u16string> boxes;
    for (const htmlayout::dom::element& box : Find(container).find_all("caption")) {
      // A flag counts as set when the attribute exists, even with an empty value.
      boxes.push_back(AttributeOf(box, "prodid") + u" " + (box.get_attribute("ignored") ? u"ignored" : u"-") + u" " +
                      (box.get_attribute("update_impossible") ? u"impossible" : u"-") + u" " + VisibilityOf(box));
    }
    return boxes;
  }
  // Searches the whole page, whichever container the box is in. The element is invalid when the
  // product has no box, or has one that was not given its id.
  htmlayout::dom::element BoxOf(const char* id) const {
    return Find(u"patch_mgmt").find_first((std::string("caption[prodid='") + id + "']").c_str());
  }
  // Goes through the behaviour's own client, so Connect must have come first. It can also carry
  // values with spaces, which separate the fields in the simulator's `product` command.
  void SetProperty(const std::string& id, const std::string& name, const std::string& value) {
    page_->GetRpuClient()->updateProductProperty(id.c_str(), name.c_str(), value.c_str());
  }

  // The order of these members matters, as they are destroyed from the last to the first. The
  // service is started with the prefix's root, and the behaviour owned by app_ refers to host_, so
  // each of these must outlive what uses it.
  htmlui::testing::EnginePrefix prefix_{ZM_ENGINE_MODULE};
  zsp::rpc::testing::SimulatorProcess service_{prefix_.Root().string()};
  testing::RecordingPatchMgmtHost host_;
  htmlui::testing::RecordingApp app_;
  ZmBehav_PagePatchMgmt* page_ = nullptr;
  HWND owner_ = MakeOwnerWindow();
  ZmHtm_Base window_;
};

// Of the eight products six get a box. The hidden failure gets none, and of the two with the
// status UNKNOWN one leaves a collapsed box without an id. IGNORE outweighs the status:
// `currentignored` and `ignoredready` both land in the ignored container, although one is up to
// date and the other is ready to install.
TEST_F(ZmBehav_PagePatchMgmtPageTest, EachProductGoesToTheContainerOfItsStatusWithItsState) {
  for (const char* product : {
           "product ready STATUS=READYTOINSTALL NAME=a",
           "product failed STATUS=FAILED NAME=b",
           "product failedhidden STATUS=FAILED HIDDEN=true NAME=c",
           "product current STATUS=UPTODATE NAME=d",
           "product currentignored STATUS=UPTODATE IGNORE=true NAME=e",
           "product unknownignored STATUS=UNKNOWN IGNORE=true NAME=f",
           "product unknown STATUS=UNKNOWN NAME=g",
           "product ignoredready STATUS=READYTOINSTALL IGNORE=true NAME=h",
       }) {
    Service(product);
  }
  Connect();
  ShowAndRender();
  EXPECT_EQ(Boxes(u"s_boxes_ctnr"), (std::vector<std::u16string>{u"ready - - visible", u"failed - - visible"}));
  // The unknown product's box is collapsed before it gets its id.
  EXPECT_EQ(Boxes(u"s_boxes_ctnr_ignored"),
            (std::vector<std::u16string>{u"currentignored ignored - visible", u"<absent> - - collapse",
                                         u"ignoredready ignored - visible"}));
  EXPECT_EQ(Boxes(u"s_boxes_ctnr_uptodate"), std::vector<std::u16string>{u"current - - visible"});
  // An empty value means that the flag is set; the visible failure sets it.
  EXPECT_EQ(AttributeOf(Find(u"topsection"), "errors"), u"");
}

// The counterpart of the `failed` product above: with HIDDEN set, the same status neither draws a
// box nor sets the `errors` flag.
TEST_F(ZmBehav_PagePatchMgmtPageTest, AHiddenFailureGetsNoBoxAndMarksNoErrors) {
  Service("product failedhidden STATUS=FAILED HIDDEN=true NAME=c");
  Service("product current STATUS=UPTODATE NAME=d");
  Connect();
  ShowAndRender();
  EXPECT_TRUE(Boxes(u"s_boxes_ctnr").empty());
  EXPECT_FALSE(BoxOf("failedhidden").is_valid());
  EXPECT_EQ(AttributeOf(Find(u"topsection"), "errors"), u"<absent>");
}

// One product in the state INSTALLING blocks the others, itself included. `manual` stays updatable
// because its status, UPDATEAVALIABLE, leads to its own update command and not to an install by
// the service.
TEST_F(ZmBehav_PagePatchMgmtPageTest, AnInstallLeavesOnlyProductsWithTheirOwnUpdateCommandUpdatable) {
  for (const char* product : {"product busy STATUS=INSTALLING NAME=a", "product manual STATUS=UPDATEAVALIABLE NAME=b",
                              "product ready STATUS=READYTOINSTALL NAME=c", "product current STATUS=UPTODATE NAME=d"}) {
    Service(product);
  }
  Connect();
  ShowAndRender();
  EXPECT_EQ(AttributeOf(BoxOf("manual"), "update_impossible"), u"<absent>");
  for (const char* id : {"busy", "ready", "current"}) {
    EXPECT_EQ(AttributeOf(BoxOf(id), "update_impossible"), u"") << id;
  }
}

// Both products have the same status, so FLAGS.USERLOCAL alone makes the difference.
TEST_F(ZmBehav_PagePatchMgmtPageTest, WithoutRightsOnlyProgramsOfTheUserAreUpdatable) {
  host_.rights = false;
  Service("product mine STATUS=READYTOINSTALL FLAGS.USERLOCAL=true NAME=a");
  Service("product shared STATUS=READYTOINSTALL NAME=b");
  Connect();
  ShowAndRender();
  EXPECT_EQ(AttributeOf(BoxOf("mine"), "update_impossible"), u"<absent>");
  EXPECT_EQ(AttributeOf(BoxOf("shared"), "update_impossible"), u"");
}

// The open dialog outweighs the exceptions of the two tests above: `manual` belongs to the user
// and has its own update command, and is still blocked.
TEST_F(ZmBehav_PagePatchMgmtPageTest, WhileTheUpdateDialogIsOpenNoProductCanBeUpdated) {
  Service("product manual STATUS=UPDATEAVALIABLE FLAGS.USERLOCAL=true NAME=a");
  Service("product ready STATUS=READYTOINSTALL NAME=b");
  Connect();
  // The dialog takes its resources from the common module, so the module is copied to its Windows
  // path and loaded before the dialog is shown.
  fs::create_directories(Host(kCommonModule).parent_path());
  fs::copy_file(ZM_COMMON_MODULE, Host(kCommonModule), fs::copy_options::overwrite_existing);
  ASSERT_EQ(htmlui::ResourceModules().common.Load(kCommonModule), 0u);
  // The dialog looks its behaviour up by name through the host's services, so the answer has to be
  // set before Show.
  host_.behavior = page_;
  ASSERT_TRUE(page_->UpdateDialog().Show({"ready"}));
  ShowAndRender();
  EXPECT_EQ(AttributeOf(BoxOf("manual"), "update_impossible"), u"");
  EXPECT_EQ(AttributeOf(BoxOf("ready"), "update_impossible"), u"");

  // Closing the dialog broadcasts the change of states. The host only records it, so the window is
  // notified by hand before the flag is read again.
  page_->UpdateDialog().DestroyWindow();
  EXPECT_EQ(host_.Broadcasts().back(), static_cast<int>(AppEvent::kProductStatesChanged));
  window_.SendNotification(AppEvent::kProductStatesChanged, 0);
  EXPECT_EQ(AttributeOf(BoxOf("manual"), "update_impossible"), u"<absent>");
  // The module was loaded outside the fixture, so the test has to free it itself.
  htmlui::ResourceModules().common.Free();
}

// The single product moves from the up-to-date container to the active one, so one section must
// collapse and the other appear in the same redraw.
TEST_F(ZmBehav_PagePatchMgmtPageTest, AnEmptyContainersSectionCollapsesUntilItHasABox) {
  Service("product current STATUS=UPTODATE NAME=d");
  Connect();
  ShowAndRender();
  EXPECT_EQ(VisibilityOf(Find(u"active_section")), u"collapse");
  EXPECT_EQ(VisibilityOf(Find(u"ignored_section")), u"collapse");
  EXPECT_EQ(VisibilityOf(Find(u"uptodate_section")), u"visible");

  SetProperty("current", "STATUS", "READYTOINSTALL");
  // The product list is read again before the redraw, so that the boxes are drawn from the new
  // status.
  page_->LoadProducts();
  window_.SendNotification(AppEvent::kProductsRebuilt, 0);
  EXPECT_EQ(VisibilityOf(Find(u"active_section")), u"visible");
  EXPECT_EQ(VisibilityOf(Find(u"uptodate_section")), u"collapse");
}

// The name contains markup and an ampersand, and must come out unchanged both as an attribute and
// as text.
TEST_F(ZmBehav_PagePatchMgmtPageTest, BoundPropertiesGoInAsTextAndOnlyLocalIconsAreShown) {
  Service("product local STATUS=UPTODATE NAME=a ICON.PATH=C:\\icons\\a.ico");
  Service("product share STATUS=UPTODATE NAME=b ICON.PATH=\\\\server\\icons\\b.ico");
  Connect();
  SetProperty("local", "NAME", "<b>Tools</b> & Co");
  page_->LoadProducts();
  ShowAndRender();

  const htmlayout::dom::element local = BoxOf("local");
  EXPECT_EQ(AttributeOf(local, "status_text"), u"UPTODATE");
  EXPECT_EQ(AttributeOf(local.find_first(".titled"), "title"), u"<b>Tools</b> & Co");
  const htmlayout::dom::element name = local.find_first(".name");
  EXPECT_EQ(name.text(), u"<b>Tools</b> & Co");
  // No child element means that the <b> was inserted as text and not parsed.
  EXPECT_EQ(name.children_count(), 0u);
  // A local icon path hides the default icon and becomes the `filename` of the other one.
  EXPECT_EQ(VisibilityOf(local.find_first(".iconimg_default")), u"collapse");
  EXPECT_EQ(AttributeOf(local.find_first(".iconimg"), "filename"), u"C:\\icons\\a.ico");

  const htmlayout::dom::element share = BoxOf("share");
  EXPECT_EQ(share.find_first(".name").text(), u"b");
  // For an icon on a network share the default icon is left as it was, and no file name is set, so
  // the share is not named to the page.
  EXPECT_EQ(VisibilityOf(share.find_first(".iconimg_default")), u"");
  EXPECT_EQ(AttributeOf(share.find_first(".iconimg"), "filename"), u"<absent>");
}

// The switches come from different places: `errors` from the products, `autoupdate` and
// `show_offer` from the host, and `status` from the service's state. Everything is first set and
// then reversed, to show that a redraw also removes flags.
TEST_F(ZmBehav_PagePatchMgmtPageTest, TheTopSectionShowsTheServiceAndTheSwitches) {
  Service("product failed STATUS=FAILED NAME=a");
  Service("product ready STATUS=READYTOINSTALL NAME=b");
  Connect();
  host_.autoUpdate = true;
  host_.chromeOffer = true;
  ShowAndRender();
  int stateChanges = 0;
  Find(u"patch_mgmt").attach_event_handler(&RecordStateChanges, &stateChanges, HANDLE_BEHAVIOR_EVENT);
  window_.SendNotification(AppEvent::kSoftwareHealthChanged, 0);
  // The state event arrives through the message queue, so the queue is emptied before the count is
  // read. Events left over from the drawing may be counted too, hence at least one and not exactly
  // one.
  win32::testing::DispatchPending();

  const htmlayout::dom::element topSection = Find(u"topsection");
  EXPECT_EQ(AttributeOf(topSection, "status"), u"active");
  for (const char* flag : {"errors", "update_all_possible", "autoupdate", "show_offer"}) {
    EXPECT_EQ(AttributeOf(topSection, flag), u"") << flag;
  }
  EXPECT_EQ(AttributeOf(Find(u"scroll_box"), "update_all_possible"), u"");
  EXPECT_GE(stateChanges, 1);

  // Each source is turned round: the failed product is now ignored, which clears `errors`, and
  // state 4 makes the service inactive. `update_all_possible` goes as well, with both the rights
  // and the service gone.
  host_.rights = false;
  host_.autoUpdate = false;
  host_.chromeOffer = false;
  SetProperty("failed", "IGNORE", "true");
  Service("state 4");
  window_.SendNotification(AppEvent::kSoftwareHealthChanged, 0);
  EXPECT_EQ(AttributeOf(topSection, "status"), u"inactive");
  for (const char* flag : {"errors", "update_all_possible", "autoupdate", "show_offer"}) {
    EXPECT_EQ(AttributeOf(topSection, flag), u"<absent>") << flag;
  }
  EXPECT_EQ(AttributeOf(Find(u"scroll_box"), "update_all_possible"), u"<absent>");
}

// Attaching alone leaves the status unset when there is no client; it takes the notification about
// the service to show it as inactive.
TEST_F(ZmBehav_PagePatchMgmtPageTest, WithoutAClientThePageShowsNoScanAndAnInactiveService) {
  window_.SetHtmlText(std::string("<html><body>") + kPage + "</body></html>");
  window_.AttachHtml(u"", nullptr, true, owner_);
  EXPECT_EQ(AttributeOf(Find(u"topsection"), "status"), u"<absent>");
  window_.SendNotification(AppEvent::kSoftwareHealthChanged, 0);
  EXPECT_EQ(AttributeOf(Find(u"topsection"), "status"), u"inactive");
}

// The simulator holds the discovery open, so "scanning" can be read reliably before it ends. The
// discovery is then ended and its journal line awaited, so that no call is left pending.
TEST_F(ZmBehav_PagePatchMgmtPageTest, AttachingThePageStartsADiscoveryAndShowsTheScan) {
  Service("product current STATUS=UPTODATE NAME=d");
  Connect();
  window_.SetHtmlText(std::string("<html><body>") + kPage + "</body></html>");
  window_.AttachHtml(u"", nullptr, true, owner_);
  EXPECT_EQ(AttributeOf(Find(u"topsection"), "status"), u"scanning");
  Service("wait-pending DiscoverProducts 1");
  Service("discovery-end 0");
  Service("wait-journal DiscoverProducts(60000, Rescan2) -> 0");
}

// A command finds its product through the box around the element it came from, here the button
// inside the caption.
TEST_F(ZmBehav_PagePatchMgmtPageTest, TheBoxesButtonsActOnTheProductOfTheirBox) {
  Service("product viewer STATUS=UPDATEAVALIABLE NAME=Viewer");
  Service("product player STATUS=READYTOINSTALL NAME=Player");
  Connect();
  ShowAndRender();
  const htmlayout::dom::element page = Find(u"patch_mgmt");
  // Updated by itself since the page was drawn.
  SetProperty("viewer", "STATUS", "UPTODATE");
  // The box still shows the old status, but the product's current one decides, so nothing is sent
  // to the service. The click is tracked all the same: kind 1, category "page", an action that
  // ends in the product's name, and an empty label, which leaves the trailing space.
  EXPECT_TRUE(page_->OnCommand(u"fix_now", page, BoxOf("viewer").find_first(".act")));
  EXPECT_EQ(host_.trackedEvents, std::vector<std::string>{"1 page page_patch_mgmtViewer "});
  Service("journal-count 0 SendProductMessage(viewer");

  EXPECT_TRUE(page_->OnCommand(u"ignore_product", page, BoxOf("player").find_first(".act")));
  Service("wait-journal UpdateProductProperty(player, IGNORE, true) -> 0");
  EXPECT_TRUE(page_->OnCommand(u"unignore_product", page, BoxOf("player").find_first(".act")));
  Service("wait-journal UpdateProductProperty(player, IGNORE, false) -> 0");
  EXPECT_TRUE(page_->OnCommand(u"install_now", page, BoxOf("player").find_first(".act")));
  Service("wait-journal SendProductMessage(player, Install) -> 0");

  EXPECT_TRUE(page_->OnCommand(u"fix_now", page, Find(u"topsection"))) << "outside a box: nothing";
  // The two events are from `fix_now` on the viewer and `install_now` on the player. Ignoring,
  // unignoring and the command outside a box are not tracked.
  EXPECT_EQ(host_.trackedEvents.size(), 2u);
  EXPECT_FALSE(page_->OnCommand(u"start_scan", page, Find(u"topsection")));
}

TEST_F(ZmBehav_PagePatchMgmtPageTest, ARescanLooksForProductsAgainAndShowsTheScan) {
  Service("product current STATUS=UPTODATE NAME=d");
  Connect();
  ShowAndRender();
  const htmlayout::dom::element page = Find(u"patch_mgmt");
  // Set by hand, so that "scanning" below must come from the rescan and cannot be left over from
  // attaching the page.
  Find(u"topsection").set_attribute("status", u"active");
  EXPECT_TRUE(page_->OnCommand(u"rescan", page, Find(u"topsection")));
  EXPECT_EQ(AttributeOf(Find(u"topsection"), "status"), u"scanning");
  Service("wait-pending DiscoverProducts 1");
  Service("discovery-end 0");
  // One of the two lines is from attaching the page in ShowAndRender, the other from the rescan.
  Service("journal-count 2 DiscoverProducts(60000, Rescan2) -> 0");
  EXPECT_TRUE(host_.Messages().empty());
}

// The start must show its face with a single state event, so the queue is emptied before the
// counter is attached, and again before it is read.
TEST_F(ZmBehav_PagePatchMgmtPageTest, StartingTheServiceShowsTheStartingFaceOnce) {
  Service("product current STATUS=UPTODATE NAME=d");
  Connect();
  ShowAndRender();
  // The drawing's own state events go first.
  win32::testing::DispatchPending();
  int stateChanges = 0;
  Find(u"patch_mgmt").attach_event_handler(&RecordStateChanges, &stateChanges, HANDLE_BEHAVIOR_EVENT);
  // The service is put into state 4, which the page shows as inactive, so that there is something
  // to start.
  Service("state 4");
  page_->StartService();
  win32::testing::DispatchPending();
  EXPECT_EQ(AttributeOf(Find(u"topsection"), "status"), u"starting");
  EXPECT_EQ(stateChanges, 1);
}

}  // namespace
}  // namespace patchmgmt
