/*
 * Follows a command from an element's event through ZmBehav to the host window. A named click or
 * menu item click is tracked, offered to OnCommand and, if refused there, sent to the window as a
 * record; a selection change goes straight to the window. The recording behaviour, the recording
 * application and the host's command list each keep one stage, and the tests compare them.
 */
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "BehaviorTestHost.h"
#include "RecordingBehavior.h"
#include "behaviors/ZmBehav.h"
#include "hlengine/EventApi.h"
#include "hlengine/testing/TestInput.h"
#include "htmlui/commands/ZmBehavCommandRecord.h"
#include "htmlui/testing/EnginePrefix.h"
#include "htmlui/testing/RecordingApp.h"

namespace behaviors::testing {
namespace {

using ::testing::ElementsAre;

class ZmBehavCommandRoutingTest : public ::testing::Test {
 protected:
  // The behaviour sits on the box around the content, so OnCommand receives the box as element and
  // the clicked control as target. The style must name test_behavior, the default name of
  // RecordingBehavior.
  void Load(const std::string& content) {
    host_.Load("<html><body><div id='box' style='behavior: test_behavior'>" + content + "</div></body></html>");
  }
  HELEMENT Box() const { return host_.Find(u"#box"); }

  BOOL Send(HELEMENT target, UINT code) {
    // Starts as FALSE, so a send that fails reads as not handled.
    BOOL handled = FALSE;
    HTMLayoutSendEvent(target, code, target, 0, &handled);
    return handled;
  }

  htmlui::testing::EnginePrefix prefix_{ZM_ENGINE_MODULE};
  htmlui::testing::RecordingApp app_;
  // Declared before host_, so that the page is destroyed before the behaviour it uses.
  RecordingBehavior behavior_;
  BehaviorTestHost host_;
};

TEST_F(ZmBehavCommandRoutingTest, ClickOnButtonWithIdIsTrackedOfferedThenSentToTheWindow) {
  Load("<button id='btn_go'>Go</button>");
  HELEMENT button = host_.Find(u"#btn_go");
  size_t trackedWhenOffered = 0;
  // Samples the tracking calls at the moment of the offer. The 1 expected below proves that
  // tracking comes first; a count taken after the click could not show the order.
  behavior_.onCommand = [&] { trackedWhenOffered = app_.Calls(u"TrackHtmlCommand").size(); };

  hlengine::testing::Click(button);

  ASSERT_EQ(behavior_.offered.size(), 1u);
  EXPECT_EQ(behavior_.offered[0].name, u"btn_go");
  EXPECT_EQ(behavior_.offered[0].element, Box());
  EXPECT_EQ(behavior_.offered[0].target, button);
  EXPECT_EQ(trackedWhenOffered, 1u);
  EXPECT_THAT(app_.Calls(u"TrackHtmlCommand"), ElementsAre(u"btn_go"));
  ASSERT_EQ(host_.commands.size(), 1u);
  const ReceivedCommand& record = host_.commands[0];
  EXPECT_EQ(record.wParam, kCommandCodeDefaultRoute);
  EXPECT_EQ(record.code, kCommandCodeDefaultRoute);
  EXPECT_EQ(record.window, host_.Hwnd());
  EXPECT_EQ(record.controlId, BehaviorTestHost::kControlId);
  // Without a zm_command attribute the id serves as both command and name.
  EXPECT_EQ(record.command, u"btn_go");
  EXPECT_EQ(record.name, u"btn_go");
  EXPECT_EQ(record.target, u"");
  EXPECT_EQ(record.data, 0u);
  EXPECT_EQ(record.element, button);
}

TEST_F(ZmBehavCommandRoutingTest, ButtonWithItsOwnCommandIsNotTrackedAndSendsThatCommand) {
  Load("<button id='btn_go' zm_command='app:start_scan'>Go</button>");
  hlengine::testing::Click(host_.Find(u"#btn_go"));
  // The element's own command switches tracking off, yet the behaviour is still offered the id.
  // Only the record sent to the window carries zm_command, with the id kept as its name.
  EXPECT_TRUE(app_.Calls(u"TrackHtmlCommand").empty());
  ASSERT_EQ(behavior_.offered.size(), 1u);
  EXPECT_EQ(behavior_.offered[0].name, u"btn_go");
  ASSERT_EQ(host_.commands.size(), 1u);
  EXPECT_EQ(host_.commands[0].command, u"app:start_scan");
  EXPECT_EQ(host_.commands[0].name, u"btn_go");
}

TEST_F(ZmBehavCommandRoutingTest, CommandTheBehaviourTakesGoesNoFurther) {
  behavior_.takesCommands = true;
  Load("<button id='btn_go'>Go</button>");
  // A behaviour that answers true makes the click handled, and no record reaches the window.
  EXPECT_TRUE(hlengine::testing::Click(host_.Find(u"#btn_go")));
  EXPECT_EQ(behavior_.offered.size(), 1u);
  EXPECT_TRUE(host_.commands.empty());
}

TEST_F(ZmBehavCommandRoutingTest, ClickOnlyInTheSinkingPhaseIsACommand) {
  Load("<button id='btn_go'>Go</button>");
  // Makes the window refuse the record, since a handled click would not reach the bubbling phase
  // that is tested here.
  host_.answer = 0;
  hlengine::testing::Click(host_.Find(u"#btn_go"));
  // The window refused the record, so the click bubbles on; its bubbling phase is no command.
  EXPECT_EQ(behavior_.offered.size(), 1u);
  EXPECT_EQ(host_.commands.size(), 1u);
}

TEST_F(ZmBehavCommandRoutingTest, SelectionChangeGoesToTheWindowWithoutTheBehaviour) {
  Load("<select id='choice'><option>a</option></select>");
  HELEMENT choice = host_.Find(u"#choice");
  EXPECT_TRUE(Send(choice, SELECT_SELECTION_CHANGED));
  EXPECT_TRUE(behavior_.offered.empty());
  EXPECT_TRUE(app_.Calls(u"TrackHtmlCommand").empty());
  ASSERT_EQ(host_.commands.size(), 1u);
  EXPECT_EQ(host_.commands[0].code, kCommandCodeDefaultRoute);
  EXPECT_EQ(host_.commands[0].name, u"choice");
  EXPECT_EQ(host_.commands[0].element, choice);
}

TEST_F(ZmBehavCommandRoutingTest, MenuItemClickIsOfferedByItsName) {
  Load("<menu><li name='open_log'>Open</li></menu>");
  // The item has no id, so its name attribute is used for tracking, for the offer and in the
  // record.
  Send(host_.Find(u"li"), MENU_ITEM_CLICK);
  ASSERT_EQ(behavior_.offered.size(), 1u);
  EXPECT_EQ(behavior_.offered[0].name, u"open_log");
  EXPECT_THAT(app_.Calls(u"TrackHtmlCommand"), ElementsAre(u"open_log"));
  ASSERT_EQ(host_.commands.size(), 1u);
  EXPECT_EQ(host_.commands[0].name, u"open_log");
}

TEST_F(ZmBehavCommandRoutingTest, ClickWithoutIdOrNameSkipsTheBehaviour) {
  Load("<button zm_command='app:update_program'>Update</button>");
  hlengine::testing::Click(host_.Find(u"button"));
  EXPECT_TRUE(behavior_.offered.empty());
  EXPECT_TRUE(app_.Calls(u"TrackHtmlCommand").empty());
  ASSERT_EQ(host_.commands.size(), 1u);
  EXPECT_EQ(host_.commands[0].command, u"app:update_program");
  // With neither id nor name, the command text fills the name field too; the behaviour has nothing
  // to be offered by and is passed over.
  EXPECT_EQ(host_.commands[0].name, u"app:update_program");
}

TEST_F(ZmBehavCommandRoutingTest, ClickOnElementWithoutAnyNameSendsNothing) {
  Load("<button>Nothing</button>");
  hlengine::testing::Click(host_.Find(u"button"));
  EXPECT_TRUE(behavior_.offered.empty());
  EXPECT_TRUE(host_.commands.empty());
}

TEST_F(ZmBehavCommandRoutingTest, OtherEventCodesAndPhasesAreLeftAlone) {
  Load("<button id='btn_go'>Go</button>");
  HELEMENT button = host_.Find(u"#btn_go");
  // A click counts only while sinking, a selection change or menu item click only while bubbling,
  // and none of them once marked HANDLED. The list holds each code in a phase that does not count,
  // besides codes that are not commands at all. Calling handle_event directly shows the
  // behaviour's own answer.
  for (const UINT code : {UINT{BUTTON_CLICK}, UINT{BUTTON_STATE_CHANGED}, UINT{EDIT_VALUE_CHANGED},
                          UINT{SELECT_SELECTION_CHANGED | SINKING}, UINT{SELECT_SELECTION_CHANGED | HANDLED},
                          UINT{MENU_ITEM_CLICK | SINKING}, UINT{BUTTON_CLICK | SINKING | HANDLED}}) {
    BEHAVIOR_EVENT_PARAMS event;
    event.cmd = code;
    event.heTarget = button;
    event.he = button;
    EXPECT_FALSE(behavior_.handle_event(Box(), event)) << code;
  }
  BEHAVIOR_EVENT_PARAMS withoutTarget;
  // The code and phase would make this a command; the absent target alone rules it out.
  withoutTarget.cmd = BUTTON_CLICK | SINKING;
  EXPECT_FALSE(behavior_.handle_event(Box(), withoutTarget));
  EXPECT_TRUE(behavior_.offered.empty());
  EXPECT_TRUE(host_.commands.empty());
}

}  // namespace
}  // namespace behaviors::testing
