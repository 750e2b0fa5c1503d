/*
 * Checks which notifications the engine sends its host, in which order and how often: resource
 * loads, behaviour attachment, control windows and finished documents. Most tests install a
 * handler on an EngineWindow, load markup or change the tree, and compare a log of lines with an
 * expected sequence. LoadingHost serves resources from a table, while the lifecycle fixture
 * records what the attached behaviours themselves are told. Handlers must be installed before the
 * load they observe, since a load sends its notifications while it runs.
 */
#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Handles.h"
#include "crt/Utf.h"
#include "hlengine/Document.h"
#include "hlengine/ElementApi.h"
#include "hlengine/EventApi.h"
#include "hlengine/GeometryProvider.h"
#include "hlengine/LoadedResources.h"
#include "hlengine/ResourceLoader.h"
#include "hlengine/testing/EngineWindow.h"
#include "win32/testing/MessagePump.h"

namespace hlengine::testing {
namespace {

using ::testing::ElementsAre;

// One page covers the kinds of request in a single load: a sheet, an image, a frame, and an
// element that names two behaviours. The relative addresses reach the host with the "res:" prefix.
constexpr std::string_view kPage =
    "<html><head><link rel='stylesheet' href='style.css'></head><body>"
    "<img src='logo.png'><div id='host' style='behavior: first second'><button>b</button></div>"
    "<frame src='frame.htm'></frame></body></html>";

// Answering FALSE leaves each event unhandled, so attaching this procedure does not change how the
// page behaves.
BOOL IgnoreEvents(LPVOID, HELEMENT, UINT, LPVOID) { return FALSE; }

// The host's side of a page load: answers every load request from a table, hands a recording handler to
// every behaviour, and keeps a line per notification.
class LoadingHost {
 public:
  // Installs the notification handler at once, so a host made before Load sees the whole load. The
  // table may be filled or changed later, because it is read at each request.
  explicit LoadingHost(EngineWindow& window) : window_(window) {
    window.OnNotification([this](NMHDR& header) { return Notified(header); });
  }
  std::map<std::u16string, std::string> resources;
  std::vector<std::string> log;

 private:
  LRESULT Notified(NMHDR& header) {
    switch (header.code) {
      case HLN_LOAD_DATA: {
        auto& record = reinterpret_cast<NMHL_LOAD_DATA&>(header);
        // The request is logged before the lookup, so an address without an entry in the table
        // still leaves a line.
        log.push_back("load " + crt::Utf16ToUtf8(record.uri));
        const auto found = resources.find(record.uri);
        if (found != resources.end()) {
          // The data is handed over while the request is still being made, under the address
          // exactly as the engine gave it. The engine then counts the resource as arrived and does
          // not fetch it by itself.
          HTMLayoutDataReady(window_.Hwnd(), record.uri, reinterpret_cast<LPCBYTE>(found->second.data()),
                             static_cast<DWORD>(found->second.size()));
        }
        // The answer is the same with or without data. An address missing from the table is left
        // to the engine, which may still ask the data loader.
        return LOAD_OK;
      }
      case HLN_DATA_LOADED:
        log.push_back("loaded " + crt::Utf16ToUtf8(reinterpret_cast<NMHL_DATA_LOADED&>(header).uri));
        return 0;
      case HLN_ATTACH_BEHAVIOR: {
        auto& record = reinterpret_cast<NMHL_ATTACH_BEHAVIOR&>(header);
        log.push_back(std::string("attach ") + record.behaviorName);
        // IgnoreEvents reads no tag, so the procedure and the event mask are all this behaviour
        // needs.
        record.elementProc = &IgnoreEvents;
        record.elementEvents = HANDLE_ALL;
        return 0;
      }
      case HLN_DOCUMENT_LOADED:
      case HLN_DOCUMENT_COMPLETE: {
        // Both document notifications are read through the same record type, because the root
        // element is all that is needed from either.
        auto& record = reinterpret_cast<NMHL_DOCUMENT_COMPLETE&>(header);
        HELEMENT parent = nullptr;
        HTMLayoutGetParentElement(record.root, &parent);
        // A frame's page hangs below the frame element, so its root has a parent; the root of the
        // top page has none.
        const std::string which = parent ? "frame" : "top";
        log.push_back((header.code == HLN_DOCUMENT_LOADED ? "document loaded " : "document complete ") + which);
        return 0;
      }
      default:
        return 0;
    }
  }
  EngineWindow& window_;
};

// Turns a view into a string, so that a literal can be compared with a log line as the same type.
std::string Quote(std::string_view text) { return std::string(text); }

TEST(NotificationsTest, PageWithResourcesBehavioursAndFrameReportsInOrder) {
  EngineWindow window;
  LoadingHost host(window);
  host.resources = {{u"res:style.css", ".x { color: red }"},
                    {u"res:logo.png", "PNG"},
                    {u"res:frame.htm", "<html><body><p style='behavior: third'>in frame</p></body></html>"}};
  window.Load(kPage);
  // Loads come first, in document order, and then behaviours, with the frame's "third" after the
  // outer page's two. The top document is reported loaded and complete before the frame's. No
  // "loaded" line appears, because each resource arrived inside its request.
  EXPECT_THAT(host.log, ElementsAre("load res:style.css", "load res:logo.png", "load res:frame.htm", "attach first",
                                    "attach second", "attach third", "document loaded top", "document complete top",
                                    "document loaded frame", "document complete frame"));
}

// Global because the loader is a plain function without a tag through which a test could pass its
// own list.
std::vector<std::u16string> loaderAsked;

BOOL RecordingLoader(LPCWSTR uri, UINT dataType, HTMLAYOUT_DATA_WRITER* writer) {
  loaderAsked.emplace_back(uri);
  // Static storage keeps the bytes alive after the call returns, whatever the writer does with the
  // pointer.
  static const std::string kData = "from the loader";
  return writer(uri, dataType, reinterpret_cast<LPCBYTE>(kData.data()), static_cast<UINT>(kData.size()));
}

// Installs the recording loader for one test at a time. The setter takes no window, so the loader
// is shared by the windows a test makes and has to be taken out again afterwards.
class DataLoaderTest : public ::testing::Test {
 protected:
  DataLoaderTest() {
    // The list outlives each test, so what an earlier test recorded is dropped before the loader
    // can be called.
    loaderAsked.clear();
    HTMLayoutSetDataLoader(&RecordingLoader);
  }
  // Without the reset the loader would stay in place for the tests that follow and add "loaded"
  // lines to their logs.
  ~DataLoaderTest() override { HTMLayoutSetDataLoader(nullptr); }
};

TEST_F(DataLoaderTest, DataReadyInsideTheRequestIsNotLoadedAgain) {
  EngineWindow window;
  LoadingHost host(window);
  // The table has a.png but not b.png. The first is answered inside its request, so the loader is
  // asked for b.png alone, and that is also the one address reported as loaded.
  host.resources = {{u"res:a.png", "PNG"}};
  window.Load("<html><body><img src='a.png'><img src='b.png'></body></html>");
  EXPECT_THAT(loaderAsked, ElementsAre(u"res:b.png"));
  EXPECT_THAT(host.log, ElementsAre("load res:a.png", "load res:b.png", "loaded res:b.png", "document loaded top",
                                    "document complete top"));
}

TEST(NotificationsTest, StyleImagesAndCursorsAreRequestedOnce) {
  EngineWindow window;
  LoadingHost host(window);
  window.Load(
      "<html><head><style>p { background-image: url('dot.png') } .c { cursor: url(hand.cur) }</style>"
      "</head><body><p>1</p><p class='c'>2</p></body></html>");
  // Two paragraphs match the rule with the background image, yet dot.png is requested a single
  // time, and the cursor of the second paragraph likewise.
  EXPECT_THAT(host.log,
              ElementsAre("load res:dot.png", "load res:hand.cur", "document loaded top", "document complete top"));
}

TEST(NotificationsTest, AnImageAStyleGivesAfterLoadingIsAskedForOnceWhenTheRendererNeedsIt) {
  EngineWindow window;
  LoadingHost host(window);
  window.Load(
      "<html><head><style>#i { width: 8px; height: 8px } #i[icon] { background-image: url(sign.png) }</style>"
      "</head><body><div id='i'></div></body></html>");
  // The rule with the image needs the "icon" attribute, so it starts to match here, after the load
  // has finished. Changing the attribute sends no request by itself; asking the image loader does.
  HTMLayoutSetAttributeByName(window.Find(u"#i"), "icon", u"info");
  ResourceLoader* images = ArrivedImagesOf(*ToElement(window.Root())->OwnerDocument());
  ASSERT_NE(images, nullptr);
  EXPECT_EQ(images->Load(u"res:sign.png", ResourceType::kImage), std::nullopt);
  // The host had no data the first time. The second call gives the same empty answer without a new
  // request, which is why sign.png stands once in the log.
  EXPECT_EQ(images->Load(u"res:sign.png", ResourceType::kImage), std::nullopt);
  // The table is filled only now and with another address, because a repeated call for sign.png
  // would not reach the host again.
  host.resources = {{u"res:late.png", "PNG"}};
  EXPECT_EQ(images->Load(u"res:late.png", ResourceType::kImage), "PNG");
  EXPECT_THAT(host.log,
              ElementsAre("document loaded top", "document complete top", "load res:sign.png", "load res:late.png"));
}

TEST(NotificationsTest, EngineControlsAreNotOfferedToTheHost) {
  EngineWindow window;
  LoadingHost host(window);
  window.Load(
      "<html><body><button/><input type='checkbox'><select><option>1</option></select>"
      "<a href='x' style='behavior: hyperlink'>l</a></body></html>");
  // The button, the checkbox and the select produce no attach line. A behaviour named by the
  // page's own style is offered, even when its name is "hyperlink".
  EXPECT_THAT(host.log, ElementsAre("attach hyperlink", "document loaded top", "document complete top"));
}

// Records the initialisation calls a behaviour gets.
std::vector<std::string> lifecycle;

// The tag is the behaviour's name as a C string, set by the fixture's handler when the behaviour
// is attached. Calls of other groups are ignored, and an initialisation command other than
// BEHAVIOR_ATTACH is logged as a detachment.
BOOL LifecycleProc(LPVOID tag, HELEMENT, UINT group, LPVOID record) {
  if (group == HANDLE_INITIALIZATION) {
    lifecycle.push_back(
        std::string(static_cast<const char*>(tag)) +
        (static_cast<INITIALIZATION_PARAMS*>(record)->cmd == BEHAVIOR_ATTACH ? " attached" : " detached"));
  }
  return FALSE;
}

// Loads a page with "alpha" on the outer element and "beta" on the span inside it. Each test
// therefore begins with the lines "alpha attached" and "beta attached", and checks what its own
// change adds.
class BehaviourLifecycleTest : public ::testing::Test {
 protected:
  BehaviourLifecycleTest() {
    // Cleared before the load, as the load itself records the first two attachments.
    lifecycle.clear();
    window_.OnNotification([](NMHDR& header) -> LRESULT {
      if (header.code != HLN_ATTACH_BEHAVIOR) {
        return 0;
      }
      auto& record = reinterpret_cast<NMHL_ATTACH_BEHAVIOR&>(header);
      // The names are static because the tag points into them and is read again at detachment,
      // long after this callback has returned.
      static const std::string kNames[] = {"alpha", "beta"};
      for (const std::string& name : kNames) {
        // A tag is set for these two names alone. Styles used with this fixture should keep to
        // them, since LifecycleProc reads the tag as a string.
        if (name == record.behaviorName) {
          record.elementTag = const_cast<char*>(name.c_str());
        }
      }
      record.elementProc = &LifecycleProc;
      return 0;
    });
    window_.Load(
        "<html><head><style>.a { behavior: alpha } .b { behavior: beta }</style></head>"
        "<body><div id='x' class='a'><span class='b'>t</span></div></body></html>");
  }
  EngineWindow window_;
};

TEST_F(BehaviourLifecycleTest, DetachesWhenTheElementLeavesTheTree) {
  HTMLayoutDetachElement(window_.Find(u"#x"));
  // Taking out the outer element detaches the behaviour of the span inside it too, and the outer
  // one is told first.
  EXPECT_THAT(lifecycle, ElementsAre("alpha attached", "beta attached", "alpha detached", "beta detached"));
}

TEST_F(BehaviourLifecycleTest, DetachesWhenTheNameGoesAndAttachesANewOne) {
  // The class change makes the first rule stop matching and the second start, on the same element.
  // The span keeps its own beta, so a single new attachment follows the detachment.
  HTMLayoutSetAttributeByName(window_.Find(u"#x"), "class", u"b");
  EXPECT_THAT(lifecycle, ElementsAre("alpha attached", "beta attached", "alpha detached", "beta attached"));
}

TEST_F(BehaviourLifecycleTest, AStyleSetAtRunTimeAttachesItsNewNamesAtOnce) {
  // Alpha is named both before and after, so it stays attached and only beta is added. The third
  // line of the log is thus the outer element's beta, the second being the span's.
  HTMLayoutSetStyleAttribute(window_.Find(u"#x"), "behavior", u"beta alpha");
  // Dropping alpha from the list detaches it and leaves beta alone, without attaching it again.
  HTMLayoutSetStyleAttribute(window_.Find(u"#x"), "behavior", u"beta");
  EXPECT_THAT(lifecycle, ElementsAre("alpha attached", "beta attached", "beta attached", "alpha detached"));
}

TEST_F(BehaviourLifecycleTest, DetachesWhenSwappedOutOfTheDocument) {
  HELEMENT outside = nullptr;
  HELEMENT stranger = nullptr;
  ASSERT_EQ(HTMLayoutCreateElement("div", nullptr, &outside), HLDOM_OK);
  ASSERT_EQ(HTMLayoutCreateElement("p", u"s", &stranger), HLDOM_OK);
  ASSERT_EQ(HTMLayoutInsertElement(stranger, outside, 0), HLDOM_OK);
  // The span takes the stranger's place under an element that belongs to no document, so its beta
  // detaches. The outer element stays in the page and keeps alpha.
  ASSERT_EQ(HTMLayoutSwapElements(window_.Find(u".b"), stranger), HLDOM_OK);
  EXPECT_THAT(lifecycle, ElementsAre("alpha attached", "beta attached", "beta detached"));
  // The two elements were created by this test, which gives up its hold on them once the swap has
  // been checked.
  HTMLayout_UnuseElement(stranger);
  HTMLayout_UnuseElement(outside);
}

// The content a call replaces is gone, and the new not yet there, when the element is looked at the first time.
TEST_F(BehaviourLifecycleTest, ContentReplacedByMarkupLeavesThenComes) {
  // This load replaces the fixture's page, so the log is cleared after it. The element holds text
  // at first and does not match ":empty"; alpha is therefore not attached when the replacement
  // starts.
  window_.Load(
      "<html><head><style>#x:empty { behavior: alpha } .b { behavior: beta }</style></head>"
      "<body><div id='x'>t</div></body></html>");
  lifecycle.clear();
  const std::string_view html = "<i class='b'>u</i>";
  HTMLayoutSetElementHtml(window_.Find(u"#x"), reinterpret_cast<const BYTE*>(html.data()),
                          static_cast<DWORD>(html.size()), SIH_REPLACE_CONTENT);
  // The element is empty for a moment, which attaches alpha. The new content ends the match and
  // detaches it, and then the inserted element brings beta.
  EXPECT_THAT(lifecycle, ElementsAre("alpha attached", "alpha detached", "beta attached"));
}

// Styles are worked out for the behaviours of the elements a change brings, not kept for each of them.
TEST_F(BehaviourLifecycleTest, ElementsWithoutBehavioursKeepNoStyle) {
  const std::string_view html = "<p><i>plain</i></p>";
  HTMLayoutSetElementHtml(window_.Find(u"#x"), reinterpret_cast<const BYTE*>(html.data()),
                          static_cast<DWORD>(html.size()), SIH_APPEND_AFTER_LAST);
  // The extras are looked up without being created, so null shows that working out the styles left
  // nothing behind on the new elements.
  EXPECT_EQ(ToElement(window_.Find(u"#x i"))->FindExtras(), nullptr);
  EXPECT_EQ(ToElement(window_.Find(u"#x p"))->FindExtras(), nullptr);
  // Only the two lines of the fixture's load are there, so the appended markup attached nothing
  // and left the existing behaviours alone.
  EXPECT_THAT(lifecycle, ElementsAre("alpha attached", "beta attached"));
}

TEST(NotificationsTest, WindowedControlIsCreatedAndDestroyed) {
  EngineWindow window;
  // The test makes the window itself, so the handle can be recognised when the engine asks for the
  // control to be destroyed.
  const HWND child = CreateWindowExW(0, u"STATIC", u"", 0, 0, 0, 1, 1, window.Hwnd(), nullptr, nullptr, nullptr);
  std::vector<std::string> log;
  window.OnNotification([&](NMHDR& header) -> LRESULT {
    if (header.code == HLN_CREATE_CONTROL) {
      auto& record = reinterpret_cast<NMHL_CREATE_CONTROL&>(header);
      LPCWSTR type = nullptr;
      HTMLayoutGetAttributeByName(record.helement, "type", &type);
      log.push_back("create " + crt::Utf16ToUtf8(type));
      EXPECT_EQ(record.inHwndParent, window.Hwnd());
      // Giving a window back is what makes the element a windowed control, and the "created" and
      // "destroy" notifications follow from it.
      record.outControlHwnd = child;
      // Changes the element while its control is still being made; the log must nevertheless show
      // a single "create".
      HTMLayoutSetAttributeByName(record.helement, "p", u"1");
    }
    if (header.code == HLN_CONTROL_CREATED) {
      log.push_back("created");
    }
    if (header.code == HLN_DESTROY_CONTROL) {
      // The question mark would show that the notification carried a window other than the one
      // handed out.
      log.push_back(reinterpret_cast<NMHL_DESTROY_CONTROL&>(header).inoutControlHwnd == child ? "destroy" : "?");
    }
    return 0;
  });
  window.Load(
      "<html><body><widget type='ZmHtm_Child' id='w'/><widget type='select-dropdown'/>"
      "<script type='text/javascript'></script></body></html>");
  // Deleting the element sends the destroy notification, whose line completes the log.
  HTMLayoutDeleteElement(window.Find(u"#w"));
  // The second widget, of type "select-dropdown", and the script also have a "type" attribute, but
  // the host is not asked for a window for either.
  EXPECT_THAT(log, ElementsAre("create ZmHtm_Child", "created", "destroy"));
  DestroyWindow(child);
}

// Styles are resolved in document order: a page's behaviour is attached before the controls inside it are made,
// so what it gives a control's element at its attachment is there when the control is made.
TEST(NotificationsTest, BehavioursAndControlsComeInDocumentOrder) {
  EngineWindow window;
  std::vector<std::string> log;
  window.OnNotification([&](NMHDR& header) -> LRESULT {
    if (header.code == HLN_ATTACH_BEHAVIOR) {
      auto& record = reinterpret_cast<NMHL_ATTACH_BEHAVIOR&>(header);
      log.push_back(std::string("attach ") + record.behaviorName);
      record.elementProc = &IgnoreEvents;
      record.elementEvents = HANDLE_ALL;
    }
    if (header.code == HLN_CREATE_CONTROL) {
      log.push_back("create");
    }
    return 0;
  });
  window.Load(
      "<html><body><div style='behavior: page'><p><widget type='Chromium'/></p></div>"
      "<p style='behavior: later'>x</p></body></html>");
  // The widget lies inside the first element and before the second, so its "create" falls between
  // the two attachments.
  EXPECT_THAT(log, ElementsAre("attach page", "create", "attach later"));
}

// The host may take an element away while making its control: nothing is offered for it then.
TEST(NotificationsTest, AnElementTheHostTakesAwayForItsControlIsOfferedNoBehaviour) {
  EngineWindow window;
  std::vector<std::string> log;
  window.OnNotification([&](NMHDR& header) -> LRESULT {
    if (header.code == HLN_CREATE_CONTROL) {
      log.push_back("create");
      // The element leaves the tree while the engine is still working on it and before its own
      // behaviour is offered.
      HTMLayoutDetachElement(reinterpret_cast<NMHL_CREATE_CONTROL&>(header).helement);
    }
    if (header.code == HLN_ATTACH_BEHAVIOR) {
      log.push_back(std::string("attach ") + reinterpret_cast<NMHL_ATTACH_BEHAVIOR&>(header).behaviorName);
    }
    return 0;
  });
  window.Load(
      "<html><body><widget type='ZmHtm_Child' style='behavior: inner'/>"
      "<p style='behavior: after'>x</p></body></html>");
  // "inner" is missing, while "after" shows that the walk through the rest of the page goes on.
  EXPECT_THAT(log, ElementsAre("create", "attach after"));
}

TEST(NotificationsTest, AControlWindowTakesItsElementsBorderBoxAtEachPaint) {
  EngineWindow window;
  const HWND child = CreateWindowExW(0, u"STATIC", u"", 0, 0, 0, 1, 1, window.Hwnd(), nullptr, nullptr, nullptr);
  window.OnNotification([&](NMHDR& header) -> LRESULT {
    if (header.code == HLN_CREATE_CONTROL) {
      reinterpret_cast<NMHL_CREATE_CONTROL&>(header).outControlHwnd = child;
    }
    return 0;
  });
  window.Load("<html><body><p>above</p><widget type='ZmHtm_Child' id='w'/></body></html>");
  // Gives the control's rectangle in the engine window's client coordinates. GetWindowRect answers
  // in screen coordinates, so the corner is mapped and the size added back. With a client origin
  // at x 100, a control from 110 to 310 becomes 10 to 210.
  const auto placed = [&] {
    RECT box{};
    GetWindowRect(child, &box);
    POINT corner{box.left, box.top};
    MapWindowPoints(nullptr, window.Hwnd(), &corner, 1);
    return RECT{corner.x, corner.y, corner.x + box.right - box.left, corner.y + box.bottom - box.top};
  };
  // The box is read without a check for an empty answer, so the element must be laid out when this
  // is called.
  const auto laidOut = [&] { return *hlengine::Geometry().BorderBox(*hlengine::ToElement(window.Find(u"#w"))); };
  // SendMessageW returns after the paint has been handled, so the position can be read on the next
  // line.
  SendMessageW(window.Hwnd(), WM_PAINT, 0, 0);
  const RECT first = placed();
  const RECT box = laidOut();
  EXPECT_EQ(first.left, box.left);
  EXPECT_EQ(first.top, box.top);
  EXPECT_EQ(first.right, box.right);
  EXPECT_EQ(first.bottom, box.bottom);
  // The window was made one pixel high, so this shows that the paint really resized it and that
  // the equal edges are no accident.
  EXPECT_NE(first.bottom - first.top, 1) << "the window left its first size";
  // The window is put back to one pixel at the origin while the layout stays as it was, so the
  // next paint must place it even though its element has not moved.
  SetWindowPos(child, nullptr, 0, 0, 1, 1, 0);
  SendMessageW(window.Hwnd(), WM_PAINT, 0, 0);
  EXPECT_EQ(placed().top, box.top) << "each paint places it again";
  EXPECT_EQ(placed().right, box.right);
  DestroyWindow(child);
}

// A shown child window of a pixel that the window's host gives as the control of the next element asking for one.
HWND ShownControlOf(EngineWindow& window) {
  const HWND child =
      CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, window.Hwnd(), nullptr, nullptr, nullptr);
  // The handle is captured by value, since the handler is called after this function has returned.
  window.OnNotification([child](NMHDR& header) -> LRESULT {
    if (header.code == HLN_CREATE_CONTROL) {
      reinterpret_cast<NMHL_CREATE_CONTROL&>(header).outControlHwnd = child;
    }
    return 0;
  });
  return child;
}

// The control has the size of the border box of the element "#w", no longer its first pixel.
void ExpectSizedAsElementW(HWND control, EngineWindow& window) {
  // A client rectangle starts at 0,0, so its right and bottom are the width and height to compare
  // with those of the border box.
  RECT placed{};
  GetClientRect(control, &placed);
  const RECT box = *hlengine::Geometry().BorderBox(*hlengine::ToElement(window.Find(u"#w")));
  EXPECT_EQ(placed.right, box.right - box.left);
  EXPECT_EQ(placed.bottom, box.bottom - box.top);
  EXPECT_GT(placed.bottom, 1) << "the control left its first size";
}

// As the main window changes its page: the window is shown and painted, and the next page, which brings a
// control, is pictured without any paint of the window; the control still leaves its first size for its element's
// box once the window's messages have run.
TEST(NotificationsTest, AControlOfAPageLoadedIntoAShownWindowIsPlacedOnceTheMessagesRun) {
  EngineWindow window;
  ShowWindow(window.Hwnd(), SW_SHOW);
  window.Load("<html><body><p>first page</p></body></html>");
  // Lets the shown window handle the messages of its first page before a control exists.
  win32::testing::DispatchPending();
  // Made before the second load, because the engine asks for the control while that page loads.
  const HWND child = ShownControlOf(window);
  window.Load("<html><body><p>above</p><widget type='ZmHtm_Child' id='w'/></body></html>");
  win32::testing::DispatchPending();
  ExpectSizedAsElementW(child, window);
  DestroyWindow(child);
}

// As the smart scan's slider: its element is hidden when its control is made, shown by a later change, and hidden
// again; the control follows once the window's messages have run.
TEST(NotificationsTest, AControlFollowsItsElementShownLaterAndHiddenAgain) {
  EngineWindow window;
  ShowWindow(window.Hwnd(), SW_SHOW);
  const HWND child = ShownControlOf(window);
  window.Load(
      "<html><head><style>#view { display: none } #view[shown] { display: block }</style></head><body>"
      "<p>above</p><div id='view'><widget type='ZmHtm_Child' id='w'/></div></body></html>");
  // At this point the control has been made for an element without a box, as its container is not
  // displayed.
  win32::testing::DispatchPending();
  const HELEMENT view = window.Find(u"#view");
  HTMLayoutSetAttributeByName(view, "shown", u"");
  // The update follows the attribute change, and the control's new size is looked at once the
  // messages have been dispatched.
  HTMLayoutUpdateElement(view, TRUE);
  win32::testing::DispatchPending();
  ExpectSizedAsElementW(child, window);
  // A null value removes the attribute, so the rule that displays the container stops matching.
  HTMLayoutSetAttributeByName(view, "shown", nullptr);
  HTMLayoutUpdateElement(view, TRUE);
  win32::testing::DispatchPending();
  RECT hidden{};
  GetClientRect(child, &hidden);
  // The product is zero as soon as either side is, so the control may lose its width, its height
  // or both.
  EXPECT_EQ(hidden.right * hidden.bottom, 0) << "a control does not stand over what replaced its element";
  // Shows the element a second time, so that hiding is known not to end the link between control
  // and element.
  HTMLayoutSetAttributeByName(view, "shown", u"");
  HTMLayoutUpdateElement(view, TRUE);
  win32::testing::DispatchPending();
  ExpectSizedAsElementW(child, window);
  DestroyWindow(child);
}

TEST(NotificationsTest, FramePageStylesNameBehavioursAndTopSheetsAreNotAskedAgain) {
  EngineWindow window;
  LoadingHost host(window);
  host.resources = {{u"res:top.css", "#t { behavior: topmost }"},
                    {u"res:inner.htm",
                     "<html><head><style>.in { behavior: framed }</style></head>"
                     "<body><p class='in'>x</p></body></html>"}};
  window.Load(
      "<html><head><link rel='stylesheet' href='top.css'></head><body id='t'>"
      "<frame src='inner.htm'></frame></body></html>");
  // The top sheet is requested once although a frame's page arrives after it. The frame's own
  // style element names "framed", and that attachment follows the one of the outer page.
  EXPECT_THAT(host.log, ElementsAre("load res:top.css", "load res:inner.htm", "attach topmost", "attach framed",
                                    "document loaded top", "document complete top", "document loaded frame",
                                    "document complete frame"));
}

TEST(NotificationsTest, FrameLoadedOnRequestReportsItsDocument) {
  EngineWindow window;
  LoadingHost host(window);
  host.resources = {{u"res:later.htm", "<html><body>later</body></html>"}};
  window.Load("<html><body><frame id='f'></frame></body></html>");
  // Drops the lines of the first load, so the log holds what the request causes and nothing else.
  host.log.clear();
  // The relative address is completed as it is in markup, so the host is asked for
  // "res:later.htm". The data arrives inside the request, and the frame's page is there when the
  // call returns.
  ASSERT_EQ(HTMLayoutRequestElementData(window.Find(u"#f"), u"later.htm", HLRT_DATA_HTML, nullptr), HLDOM_OK);
  EXPECT_THAT(host.log, ElementsAre("load res:later.htm", "document loaded frame", "document complete frame"));
  EXPECT_NE(window.Find(u"#f body"), nullptr);
}

// A page loaded into a frame on request, with a frame of its own: the rules of both pages name their behaviours, and
// the document's own sheets, which the renderer's whole mirror is built from, are not collected again.
TEST(NotificationsTest, PageLoadedIntoAFrameTakesItsSheetsAndLeavesTheDocumentsOwn) {
  EngineWindow window;
  LoadingHost host(window);
  host.resources = {{u"res:outer.htm",
                     "<html><head><style>.out { behavior: framed }</style></head>"
                     "<body><p class='out'>x</p><frame src='inner.htm'></frame></body></html>"},
                    {u"res:inner.htm",
                     "<html><head><style>.in { behavior: nested }</style></head>"
                     "<body><p class='in'>y</p></body></html>"}};
  window.Load("<html><body><frame id='f'></frame></body></html>");
  const Document& document = *ToElement(window.Find(u"#f"))->OwnerDocument();
  // Taken after the first load and compared after the request; an equal number shows that the
  // document's own sheets were not collected again.
  const uint64_t sheets = document.SheetsEpoch();
  host.log.clear();

  ASSERT_EQ(HTMLayoutRequestElementData(window.Find(u"#f"), u"outer.htm", HLRT_DATA_HTML, nullptr), HLDOM_OK);
  // The inner frame is found while the outer page is being built, so both loads come before the
  // attachments. The two frame documents are then reported as pairs of loaded and complete.
  EXPECT_THAT(host.log, ElementsAre("load res:outer.htm", "load res:inner.htm", "attach framed", "attach nested",
                                    "document loaded frame", "document complete frame", "document loaded frame",
                                    "document complete frame"));
  EXPECT_EQ(document.SheetsEpoch(), sheets);
}

TEST(NotificationsTest, RequestAnsweredLaterFillsTheFrame) {
  EngineWindow window;
  LoadingHost host(window);
  window.Load("<html><body><frame id='f' src='slow.htm'></frame></body></html>");
  // The host has no entry for slow.htm, so the load ends with the frame still without content.
  EXPECT_EQ(window.Find(u"#f p"), nullptr);
  const std::string page = "<html><body><p>arrived</p></body></html>";
  // The late answer must carry the full address of the request, because that is what links it to
  // the waiting frame.
  HTMLayoutDataReady(window.Hwnd(), u"res:slow.htm", reinterpret_cast<LPCBYTE>(page.data()),
                     static_cast<DWORD>(page.size()));
  EXPECT_NE(window.Find(u"#f p"), nullptr);
  EXPECT_EQ(host.log.back(), Quote("document complete frame"));
}

}  // namespace
}  // namespace hlengine::testing
