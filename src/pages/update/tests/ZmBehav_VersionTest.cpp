/*
 * Shows a single element for a named fact and compares its text with the engine state set
 * beforehand. The fact is written while the element attaches, so state has to be set before the
 * element is shown; a later change appears only after the refresh event or the components
 * broadcast. Expected versions and dates go through the program's own formatters, while the
 * sentences around them are spelled out in English.
 */
#include "pages/update/ZmBehav_Version.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "UpdatePageTesting.h"
#include "app/base/texts/LocalDateTimeText.h"
#include "engine/VersionFormat.h"

namespace update::testing {
namespace {

// The manual clock's start, 1 January 2025 00:00:00 UTC, in seconds since 1970.
constexpr int32_t kNow = 1735689600;
// Program version words a build apart.
constexpr int32_t kProgram = (5 << 24) | (1 << 16) | 2;
constexpr int32_t kLatestProgram = (5 << 24) | (1 << 16) | 3;
// The low byte of a definitions word is the number after the dash and the bits above it are shown
// in hex: 0x123456 << 8 reads "123456-0", and 0x123457 << 8 with 2 added reads "123457-2".
constexpr int32_t kDefinitions = 0x123456 << 8;
constexpr int32_t kLatestDefinitions = (0x123457 << 8) | 2;

class ZmBehav_VersionTest : public UpdatePageTest {
 protected:
  // Gives each test a full set of facts with newer versions on offer; a test overrides just the
  // values it is about.
  ZmBehav_VersionTest() {
    auto behavior = std::make_unique<ZmBehav_Version>(app_);
    version_ = behavior.get();
    app_.LinkGlobalBehavior(std::move(behavior));
    SetEngineState(u"VersionWord", kProgram);
    SetEngineState(u"LatestProgramVersion", kLatestProgram);
    SetEngineState(u"DefinitionsVersion", kDefinitions);
    SetEngineState(u"LatestDefinitionsVersion", kLatestDefinitions);
    SetEngineState(u"DefinitionsDate", kNow - 86400);
    SetEngineState(u"Detections", 1234567);
    SetEngineState(u"LastUpdateAttempt", kNow - 59 * 60);
    SetEngineState(u"ProgramDate", kNow - 7 * 86400);
  }

  // Each call loads a new page, so the fact is computed afresh. The element starts with "stale",
  // which makes an empty result count as written and not as left alone. The type is narrowed unit
  // by unit, which suits plain ASCII names only.
  std::u16string Shown(const char16_t* type) {
    Show("<span id='fact' version_type='" + std::string(type, type + std::char_traits<char16_t>::length(type)) +
         "' style='behavior: ZmBehav_Version'>stale</span>");
    return Text("#fact");
  }
  // Formats the expected time as the page does, so the tests do not depend on the machine's time
  // zone.
  static std::u16string DateTime(int64_t time) {
    std::u16string text;
    JoinTwoStringsWithSpace(text, time);
    return text;
  }

  ZmBehav_Version* version_ = nullptr;
};

// A fact's type with its text while the service runs and while it is stopped.
struct FactRow {
  const char16_t* type;
  std::u16string running;
  std::u16string stopped;
};

TEST_F(ZmBehav_VersionTest, EachTypeShowsItsFactWithTheEngineRunningAndStopped) {
  SetEngineState(u"RestartPending", 1);
  SetEngineState(u"CloudConnected", 1);
  ASSERT_EQ(engine_.Core().SetPropertyString(u"zemrocfg://zemro5/Common/AccountEmail", u"ann@example.com"), 0u);
  ASSERT_EQ(engine_.Core().SetPropertyInt(u"zemrocfg://zemro5/Common/StreamingUpdates", 1), 0u);
  const std::u16string unknown = u"Hidden item";
  // With the service stopped, the current definitions facts turn into the "Hidden item" text, and
  // the latest versions, restart hints and last attempt become empty. The program's own version
  // and date, the streaming facts and the e-mail stay the same.
  const FactRow rows[] = {
      {u"program_version_current", FormatProgramVersion(kProgram), FormatProgramVersion(kProgram)},
      {u"izms_version_current", u"123456-0", unknown},
      {u"program_version_latest", FormatProgramVersion(kLatestProgram), u""},
      {u"izms_version_latest", u"123457-2", u""},
      {u"izms_date_current", DateTime(kNow - 86400), unknown},
      {u"izms_detection_current", u"1,234,567", unknown},
      {u"program_version_latest_info",
       u"Version " + FormatProgramVersion(kLatestProgram) + u" is available.\r\nLast checked: " +
           DateTime(kNow - 59 * 60),
       u""},
      {u"program_version_current_date", DateTime(kNow - 7 * 86400), DateTime(kNow - 7 * 86400)},
      {u"program_version_restart", u"Restart your computer to finish the update.", u""},
      {u"izms_version_restart", u"Restart your computer to finish the update.", u""},
      {u"latest_update_attempt", u"Last attempt: 59 minutes ago", u""},
      {u"izms_version_latest_info", u"Newer virus definitions are available.   Latest version: 123457-2", u""},
      {u"streaming_updates_status", u"Connected", u"Connected"},
      {u"streaming_updates_latest", u"---", u"---"},
      {u"streaming_updates_connection", u"On", u"On"},
      {u"account_email", u"ann@example.com", u"ann@example.com"},
      {u"no_such_fact", u"", u""},
  };
  for (const int32_t stopped : {0, 1}) {
    SetEngineState(u"ServiceStopped", stopped);
    for (const FactRow& row : rows) {
      SCOPED_TRACE(std::string(row.type, row.type + std::char_traits<char16_t>::length(row.type)) +
                   (stopped != 0 ? " stopped" : " running"));
      EXPECT_EQ(Shown(row.type), stopped != 0 ? row.stopped : row.running);
    }
  }
}

TEST_F(ZmBehav_VersionTest, TheLatestAttemptCountsMinutesWithinTheHourAndShowsTheTimeAfterIt) {
  EXPECT_EQ(Shown(u"latest_update_attempt"), u"Last attempt: 59 minutes ago");
  // 61 minutes is past the hour, so the date and time replace the count of minutes.
  SetEngineState(u"LastUpdateAttempt", kNow - 61 * 60);
  EXPECT_EQ(Shown(u"latest_update_attempt"), u"Last attempt: " + DateTime(kNow - 61 * 60));
  // The clock advances in milliseconds: 2 * 60 * 1000 is two minutes, the age of an attempt made
  // at kNow.
  clock_.Advance(2 * 60 * 1000);
  SetEngineState(u"LastUpdateAttempt", kNow);
  EXPECT_EQ(Shown(u"latest_update_attempt"), u"Last attempt: 2 minutes ago") << "the manual clock moved on";
}

TEST_F(ZmBehav_VersionTest, EqualVersionsLeaveTheLatestInfoEmpty) {
  SetEngineState(u"LatestDefinitionsVersion", kDefinitions);
  SetEngineState(u"LatestProgramVersion", kProgram);
  EXPECT_EQ(Shown(u"izms_version_latest_info"), u"");
  EXPECT_EQ(Shown(u"program_version_latest_info"), u"");
  // One less than the current word borrows from the upper bits and gives 0x123455FF, an older
  // version.
  SetEngineState(u"LatestDefinitionsVersion", kDefinitions - 1);
  EXPECT_EQ(Shown(u"izms_version_latest_info"), u"") << "an older latest version is no news";
}

TEST_F(ZmBehav_VersionTest, TheRefreshEventAndTheComponentsBroadcastShowTheFactAnew) {
  EXPECT_EQ(Shown(u"izms_detection_current"), u"1,234,567");
  // The element is not shown again from here on, so each new number must come from the event or
  // broadcast that follows.
  SetEngineState(u"Detections", 42);
  BEHAVIOR_EVENT_PARAMS event;
  event.cmd = kRefreshEvent;
  EXPECT_TRUE(version_->handle_event(Find("#fact"), event));
  EXPECT_EQ(Text("#fact"), u"42");
  SetEngineState(u"Detections", 43);
  window_.SendNotification(AppEvent::kStatusChanged, 0);
  EXPECT_EQ(Text("#fact"), u"43");
}

}  // namespace
}  // namespace update::testing
