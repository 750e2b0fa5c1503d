/*
 * Checks how a behaviour attached to an element of a loaded page receives engine events and script
 * calls, and how it sends named command records to the window. The fixture wraps test content in a
 * div carrying the behaviour, then aims an event or a method call at an element. What the
 * behaviour was given is read back from behavior_, what the window was sent from host_.commands.
 * Load has to come before any element is looked up.
 */
#include <memory>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "BehaviorTestHost.h"
#include "RecordingBehavior.h"
#include "behaviors/ZmBehav.h"
#include "hlengine/EventApi.h"
#include "htmlui/commands/ZmBehavCommandRecord.h"
#include "htmlui/testing/EnginePrefix.h"
#include "htmlui/testing/RecordingApp.h"
#include "notify/core/CMessage.h"

namespace behaviors::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

class ZmBehavPageTest : public ::testing::Test {
 protected:
  void Load(const std::string& content) {
    host_.Load("<html><body><div id='box' style='behavior: test_behavior'>" + content + "</div></body></html>");
  }
  HELEMENT Box() const { return host_.Find(u"#box"); }

  // Sends the event with the target as both receiver and source. handled starts as FALSE, so an
  // event that no handler takes comes back as FALSE.
  BOOL Send(HELEMENT target, UINT code, UINT_PTR reason) {
    BOOL handled = FALSE;
    HTMLayoutSendEvent(target, code, target, reason, &handled);
    return handled;
  }

  // Calls the scripting method on the behaviour's element; true when a handler took it.
  bool CallScript(const char* method, std::vector<json::value> arguments) {
    XCALL_PARAMS call;
    call.methodID = XCALL;
    call.method_name = method;
    std::vector<VALUE> raw;
    for (const json::value& argument : arguments) {
      raw.push_back(argument.raw());
    }
    // argv points into raw, so the vector must be complete by now and must outlive the call.
    call.argc = static_cast<UINT>(raw.size());
    call.argv = raw.data();
    const HLDOM_RESULT result = HTMLayoutCallBehaviorMethod(Box(), &call);
    // The returned value is released whether or not a handler took the call; the result code alone
    // decides what the test sees.
    ValueClear(&call.retval);
    return result == HLDOM_OK;
  }

  // Members are destroyed in reverse order, so host_ goes first, while the behaviour, the app and
  // the engine prefix still exist.
  htmlui::testing::EnginePrefix prefix_{ZM_ENGINE_MODULE};
  htmlui::testing::RecordingApp app_;
  RecordingBehavior behavior_;
  BehaviorTestHost host_;
};

TEST_F(ZmBehavPageTest, GroupNotificationForTheElementItselfIsTaken) {
  Load("");
  EXPECT_TRUE(Send(Box(), kGroupNotificationEvent, 16));
  EXPECT_THAT(behavior_.notified, ElementsAre(Pair(Box(), 16)));
}

TEST_F(ZmBehavPageTest, GroupNotificationForAnotherElementIsNotTaken) {
  Load("<span id='inner'></span>");
  // The span lies inside the box, so this shows that being an ancestor of the target is not enough
  // for the behaviour to take the event.
  EXPECT_FALSE(Send(host_.Find(u"#inner"), kGroupNotificationEvent, 16));
  EXPECT_TRUE(behavior_.notified.empty());
}

TEST_F(ZmBehavPageTest, NotificationWithDataReachesTheElementWithItsMessage) {
  Load("");
  const CMessage message(21, std::u16string(u"payload"));
  // The message's address travels as the reason. A local object is enough because
  // HTMLayoutSendEvent returns only after the handlers have run.
  EXPECT_TRUE(Send(Box(), kGroupMessageEvent, reinterpret_cast<UINT_PTR>(&message)));
  EXPECT_THAT(behavior_.data, ElementsAre(Pair(Box(), 21)));
}

TEST_F(ZmBehavPageTest, NotificationWithoutDataIsTakenButNotDelivered) {
  Load("");
  EXPECT_TRUE(Send(Box(), kGroupMessageEvent, 0));
  EXPECT_TRUE(behavior_.data.empty());
}

struct PressCase {
  const char* method;
  std::vector<json::value> arguments;
  const char16_t* targetId;  // null: nothing offered
};

class ButtonPressTest : public ZmBehavPageTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(ButtonPressTest, OffersTheCommandForTheTargetAndSendsNothing) {
  Load("<div><button id='inner'>a</button></div><button id='second'>b</button>");
  // With commands refused the script call fails in each row, so whether an offer was made has to
  // be read from offered.
  behavior_.takesCommands = false;
  const PressCase& row = GetParam();
  EXPECT_FALSE(CallScript(row.method, row.arguments));
  if (row.targetId == nullptr) {
    EXPECT_TRUE(behavior_.offered.empty());
  } else {
    ASSERT_EQ(behavior_.offered.size(), 1u);
    EXPECT_EQ(behavior_.offered[0].name, u"scan_now");
    EXPECT_EQ(behavior_.offered[0].element, Box());
    EXPECT_EQ(behavior_.offered[0].target, host_.Find(std::u16string(u"#") + row.targetId));
  }
  EXPECT_TRUE(host_.commands.empty());
}

// The inner button sits a level below the box's children, so finding it shows that the id search
// goes deeper than direct children. The last three rows offer nothing: no argument, a number in
// place of the name, and a method name that differs in case.
INSTANTIATE_TEST_SUITE_P(
    Calls, ButtonPressTest,
    ::testing::Values(
        PressCase{"button_press", {json::value(std::u16string_view(u"scan_now"))}, u"box"},
        PressCase{"button_press",
                  {json::value(std::u16string_view(u"scan_now")), json::value(std::u16string_view(u"second"))},
                  u"second"},
        PressCase{"button_press",
                  {json::value(std::u16string_view(u"scan_now")), json::value(std::u16string_view(u"inner"))},
                  u"inner"},
        // An id no descendant has leaves the behaviour's own element as the target.
        PressCase{"button_press",
                  {json::value(std::u16string_view(u"scan_now")), json::value(std::u16string_view(u"nosuch"))},
                  u"box"},
        PressCase{"button_press", {}, nullptr}, PressCase{"button_press", {json::value(5)}, nullptr},
        PressCase{"Button_press", {json::value(std::u16string_view(u"scan_now"))}, nullptr}));

TEST_F(ZmBehavPageTest, ButtonPressAnswersWhatTheBehaviourAnswers) {
  Load("");
  behavior_.takesCommands = true;
  EXPECT_TRUE(CallScript("button_press", {json::value(std::u16string_view(u"scan_now"))}));
}

struct NameCase {
  const char* attributes;
  const char16_t* name;  // null: nothing is sent
  const char16_t* command;
};

class SendCommandToWindowTest : public ZmBehavPageTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(SendCommandToWindowTest, NamesTheRecordAfterTheFirstNamingAttribute) {
  // An id wins over the other attributes, name wins over type, and zm_command names the record
  // when it stands alone. The command is zm_command if present, otherwise the same text as the
  // name. An empty id still ends the search: id='' with name='b' sends nothing.
  Load(std::string("<span ") + GetParam().attributes + ">x</span>");
  HELEMENT span = host_.Find(u"span");
  const bool sent = behavior_.SendCommandToWindow(span, kCommandCodeButton, 3);
  if (GetParam().name == nullptr) {
    EXPECT_FALSE(sent);
    EXPECT_TRUE(host_.commands.empty());
    return;
  }
  EXPECT_TRUE(sent);
  ASSERT_EQ(host_.commands.size(), 1u);
  EXPECT_EQ(host_.commands[0].wParam, kCommandCodeButton);
  EXPECT_EQ(host_.commands[0].name, GetParam().name);
  EXPECT_EQ(host_.commands[0].command, GetParam().command);
  EXPECT_EQ(host_.commands[0].data, 3u);
  EXPECT_EQ(host_.commands[0].element, span);
}

INSTANTIATE_TEST_SUITE_P(Attributes, SendCommandToWindowTest,
                         ::testing::Values(NameCase{"id='a' name='b' type='c' zm_command='app:d'", u"a", u"app:d"},
                                           NameCase{"name='b' type='c'", u"b", u"b"}, NameCase{"type='c'", u"c", u"c"},
                                           NameCase{"zm_command='app:d'", u"app:d", u"app:d"},
                                           NameCase{"id='' name='b'", nullptr, nullptr},
                                           NameCase{"class='plain'", nullptr, nullptr}));

TEST_F(ZmBehavPageTest, LongNameArrivesCutToTheRecordsField) {
  // 3000 characters do not fit: name and command each keep the first 2047, and the send still
  // succeeds. Without a zm_command the command is the same long id.
  const std::string id(3000, 'n');
  Load("<span id='" + id + "'>x</span>");
  EXPECT_TRUE(behavior_.SendCommandToWindow(host_.Find(u"span"), kCommandCodeDefaultRoute, 0));
  ASSERT_EQ(host_.commands.size(), 1u);
  EXPECT_EQ(host_.commands[0].name, std::u16string(2047, u'n'));
  EXPECT_EQ(host_.commands[0].command, std::u16string(2047, u'n'));
}

TEST_F(ZmBehavPageTest, WindowThatRefusesTheRecordMakesTheSendFail) {
  Load("<span id='a'>x</span>");
  // An answer of 0 from the window makes the send return false although the record did arrive, so
  // false does not prove that nothing was sent.
  host_.answer = 0;
  EXPECT_FALSE(behavior_.SendCommandToWindow(host_.Find(u"span"), kCommandCodeDefaultRoute, 0));
  EXPECT_EQ(host_.commands.size(), 1u);
}

}  // namespace
}  // namespace behaviors::testing
