/*
 * Checks how a password group shows whether a password is stored and whether its two entries
 * agree. Tests write engine settings, show a group whose id picks the settings or the
 * remote-control password, and read the attributes and message the behavior left on the page. Text
 * is entered either by setting values and refreshing by hand, or by real typing and clicking,
 * which must bring the refresh about by itself.
 */
#include "pages/password/ZmBehav_Password.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "hlengine/testing/TestInput.h"
#include "pages/testing/GatedPageTest.h"

namespace {

constexpr const char16_t* kNoPassword = u"No password set";
constexpr const char16_t* kStoredPassword = u"A password is stored; type a new one to change it";
constexpr const char16_t* kMismatch = u"The two passwords are not the same.";
// Stands for an attribute that is not there, which must be told apart from one present with an
// empty value: "nopassword" and "invalid_value" are both set empty.
constexpr const char16_t* kAbsent = u"<absent>";

// The switch starts ticked, so a single click turns it off. The two hidden spans carry the numbers
// of the placeholder texts, and the message starts with a text of its own, so a refresh that did
// not touch it would show.
std::string Group(const char* id, bool withMessage = true) {
  return std::string("<div id='") + id +
         "' style='behavior: ZmBehav_Password'>"
         "<input type='checkbox' id='pwdon' checked>"
         "<input type='password' id='pwd_1'><input type='password' id='pwd_2'>"
         "<span id='no_pass' IDS='1314' hidden></span><span id='stored_pass' IDS='1315' hidden></span>" +
         (withMessage ? "<div id='pwd_message'>unchanged</div>" : "") + "</div>";
}

struct Fields {
  std::u16string nopassword1;
  std::u16string novalue1;
  std::u16string nopassword2;
  std::u16string novalue2;
  bool operator==(const Fields&) const = default;
};

// GoogleTest finds this by argument lookup and uses it to print both sides of a failed comparison.
void PrintTo(const Fields& fields, std::ostream* out) {
  *out << crt::Utf16ToUtf8(fields.nopassword1) << "|" << crt::Utf16ToUtf8(fields.novalue1) << "|"
       << crt::Utf16ToUtf8(fields.nopassword2) << "|" << crt::Utf16ToUtf8(fields.novalue2);
}

// With nothing stored the attribute is present and empty on both entries; with a password it is
// gone from both.
const Fields kShowsNone{u"", kNoPassword, u"", kNoPassword};
const Fields kShowsStored{kAbsent, kStoredPassword, kAbsent, kStoredPassword};

class ZmBehav_PasswordTest : public pagetest::GatedPageTest {
 protected:
  ZmBehav_PasswordTest() {
    auto behavior = std::make_unique<ZmBehav_Password>(app_);
    behavior_ = behavior.get();
    app_.LinkGlobalBehavior(std::move(behavior));
  }
  Fields Shown() const {
    return {Attribute("#pwd_1", "nopassword"), Attribute("#pwd_1", "novalue"), Attribute("#pwd_2", "nopassword"),
            Attribute("#pwd_2", "novalue")};
  }
  void Enter(const char16_t* first, const char16_t* second) {
    Find("#pwd_1").set_value(json::value(std::u16string_view(first)));
    Find("#pwd_2").set_value(json::value(std::u16string_view(second)));
    // The selector yields the first div with an id, which is the group itself; the message div
    // also has one but comes later in the page.
    behavior_->RefreshPasswordFields(Find("div[id]"));
  }
  std::u16string Entered(const char* selector) const { return Find(selector).get_value().get_string(); }
  std::u16string Message() const { return Find("#pwd_message").text(); }

  ZmBehav_Password* behavior_ = nullptr;
};

TEST_F(ZmBehav_PasswordTest, TheSettingsGroupShowsWhetherTheEngineHasASettingsPassword) {
  Show(Group("zemro_password"));
  EXPECT_EQ(Shown(), kShowsNone);
  SetText(u"zemrocfg://zemro5/Common/Password", u"secret");
  // Shown again after each change of the setting, so that a fresh attach reads it. An empty
  // password counts as none.
  Show(Group("zemro_password"));
  EXPECT_EQ(Shown(), kShowsStored);
  EXPECT_EQ(Entered("#pwd_1"), u"") << "the entries never load the password";
  SetText(u"zemrocfg://zemro5/Common/Password", u"");
  Show(Group("zemro_password"));
  EXPECT_EQ(Shown(), kShowsNone);
}

TEST_F(ZmBehav_PasswordTest, TheRemoteControlGroupCountsAStoredTextOnlyWhileItsPasswordIsOn) {
  struct Row {
    const char* what;
    const char16_t* enabled;  // null: never written
    const char16_t* stored;   // null: never written
    const Fields* shown;
  };
  // Settings carry over from row to row and null writes nothing, so the rows with null have to
  // come first: the second one needs the switch still unwritten.
  const Row rows[] = {
      {"nothing written", nullptr, nullptr, &kShowsNone},
      {"a text but never switched on", nullptr, u"zrc-s3cret", &kShowsNone},
      {"switched off", u"0", u"zrc-s3cret", &kShowsNone},
      {"on with a text", u"1", u"zrc-s3cret", &kShowsStored},
      {"any nonzero number is on", u"7", u"zrc-s3cret", &kShowsStored},
      {"on with no number", u"yes", u"zrc-s3cret", &kShowsNone},
      {"on with an empty text", u"1", u"", &kShowsNone},
  };
  for (const Row& row : rows) {
    if (row.enabled != nullptr) {
      SetText(u"zemrocfg://zemro5/Common/ZRCPasswordEnabled", row.enabled);
    }
    if (row.stored != nullptr) {
      SetText(u"zemrocfg://zemro5/Common/ZRCPassword", row.stored);
    }
    // Cleared after the writes above, which carry the password themselves, so the search below
    // covers just what showing the page put in the journal.
    engine_.ClearJournal();
    Show(Group("zrc_password"));
    EXPECT_EQ(Shown(), *row.shown) << row.what;
    EXPECT_EQ(engine_.Journal().find("s3cret"), std::string::npos) << row.what;
  }
  // The switch is still "1" from the last row, so giving back the text is enough to count as
  // stored, even with the settings password empty.
  SetText(u"zemrocfg://zemro5/Common/ZRCPassword", u"zrc-s3cret");
  SetText(u"zemrocfg://zemro5/Common/Password", u"");
  Show(Group("zrc_password"));
  EXPECT_EQ(Shown(), kShowsStored) << "the settings password has no say here";
}

TEST_F(ZmBehav_PasswordTest, WithoutTheEngineNoPasswordCountsAsStored) {
  SetText(u"zemrocfg://zemro5/Common/Password", u"secret");
  // Removed before the page is shown, so attaching already runs without the engine and must not
  // report the password written above.
  app_.core = nullptr;
  Show(Group("zemro_password"));
  EXPECT_EQ(Shown(), kShowsNone);
}

TEST_F(ZmBehav_PasswordTest, TheMessageSaysWhetherTheEntriesDiffer) {
  Show(Group("zemro_password"));
  EXPECT_EQ(Message(), u" ") << "two empty entries match";
  struct Row {
    const char16_t* first;
    const char16_t* second;
    bool differ;
  };
  // The rows cover a longer text, a difference in case alone and either side left empty. The last
  // row matches after three that differ, so it also shows that the error marks are taken away
  // again.
  const Row rows[] = {
      {u"Op3n", u"Op3n", false}, {u"Op3n", u"Op3n!", true}, {u"Op3n", u"op3n", true},
      {u"", u"x", true},         {u"x", u"", true},         {u"Op3n-sesame", u"Op3n-sesame", false},
  };
  for (const Row& row : rows) {
    Enter(row.first, row.second);
    EXPECT_EQ(Message(), row.differ ? kMismatch : u" ") << crt::Utf16ToUtf8(row.second);
    EXPECT_EQ(Attribute("#pwd_2", "invalid_value"), row.differ ? u"" : kAbsent) << crt::Utf16ToUtf8(row.second);
    EXPECT_EQ(Attribute("#pwd_2", "error_message"), row.differ ? kMismatch : kAbsent)
        << crt::Utf16ToUtf8(row.second) << ": the dialog's OK stops only at an invalid field with a message";
    // Just the confirmation is marked; the first entry stays valid even when the two differ.
    EXPECT_EQ(Attribute("#pwd_1", "invalid_value"), kAbsent);
  }
}

TEST_F(ZmBehav_PasswordTest, TypingInAnEntryRefreshesTheMessage) {
  Show(Group("zemro_password"));
  // Once "ab" is in the first entry it differs from the empty confirmation; typing the same there
  // brings the match back. No refresh is called by hand.
  hlengine::testing::Focus(Find("#pwd_1"));
  hlengine::testing::TypeText(window_.GetHwnd(), u"ab");
  EXPECT_EQ(Message(), kMismatch);
  hlengine::testing::Focus(Find("#pwd_2"));
  hlengine::testing::TypeText(window_.GetHwnd(), u"ab");
  EXPECT_EQ(Message(), u" ");
  EXPECT_EQ(Attribute("#pwd_2", "invalid_value"), kAbsent);
}

TEST_F(ZmBehav_PasswordTest, TurningTheSwitchOffEmptiesBothEntriesWhichThenMatch) {
  Show(Group("zemro_password"));
  // Starts from a mismatch, so an entry left filled or a message left standing would be noticed.
  Enter(u"Op3n", u"Op3n!");
  hlengine::testing::Click(Find("#pwdon"));
  ASSERT_FALSE(Checked("#pwdon"));
  EXPECT_EQ(Entered("#pwd_1"), u"");
  EXPECT_EQ(Entered("#pwd_2"), u"");
  EXPECT_EQ(Message(), u" ");
  EXPECT_EQ(Attribute("#pwd_2", "invalid_value"), kAbsent);
}

TEST_F(ZmBehav_PasswordTest, NoCommandIsReportedHandledAndOnlyTheSwitchTurnedOffEmptiesTheEntries) {
  Show(Group("zemro_password"));
  const HELEMENT group = Find("#zemro_password");
  Enter(u"Op3n", u"Op3n!");
  // Called directly to see the answer itself: false each time, whether or not the entries are
  // emptied.
  EXPECT_FALSE(behavior_->OnCommand(u"pwdon", group, Find("#pwdon"))) << "the switch is still on";
  EXPECT_EQ(Entered("#pwd_1"), u"Op3n");
  EXPECT_FALSE(behavior_->OnCommand(u"other", group, Find("#pwd_1")));
  EXPECT_EQ(Entered("#pwd_2"), u"Op3n!");
  // The state is changed without a click, so the command call below is what has to empty the
  // entries.
  Find("#pwdon").set_state(0, STATE_CHECKED);
  EXPECT_FALSE(behavior_->OnCommand(u"pwdon", group, Find("#pwdon")));
  EXPECT_EQ(Entered("#pwd_1"), u"");
  EXPECT_EQ(Message(), u" ");
}

TEST_F(ZmBehav_PasswordTest, WithoutAMessageLineOnlyThePlaceholdersChange) {
  Show(Group("zemro_password", false));
  // Differing texts would mark the confirmation if there were a message line; here the refresh
  // ends before comparing them.
  Enter(u"Op3n", u"Op3n!");
  EXPECT_EQ(Shown(), kShowsNone);
  EXPECT_EQ(Attribute("#pwd_2", "invalid_value"), kAbsent);
}

}  // namespace
