/*
 * Shows a small page with the firewall switch, sends it command words and compares the page and
 * the commands run afterwards. Shown gathers what one change touches, so a single comparison
 * catches both a missing and an unwanted effect. Guest state, the stored password and the prompt's
 * answer are set before a word is sent, because the switch asks for permission first. Send calls
 * the behaviour directly, while the click test goes through the engine's events.
 */
#include "pages/network/ZmBehav_FwSwitch.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hlengine/testing/TestInput.h"
#include "htmlui/elements/GlobalBehavior.h"
#include "pages/testing/GatedPageTest.h"
#include "suite/util/UtilControl.h"

namespace {

constexpr const char16_t* kGuestRefused = u"The administrator limited what guest accounts may do here.";
constexpr const char16_t* kWrongPassword = u"The password is not correct.";

// The table's status and the friends' visibility start with values the switch does not write, so a
// skipped change can be told from one that wrote the same state. A null mode leaves the attribute
// out.
std::string SwitchPage(const char* nestMode) {
  const std::string mode = nestMode != nullptr ? std::string(" mode='") + nestMode + "'" : "";
  return "<div id='fw' style='behavior: ZmBehav_FwSwitch'>"
         "<div id='mode_nest'" +
         mode +
         "><div id='mode_table' status='unchanged'></div></div>"
         "<button id='fw_switch'>switch</button></div>"
         "<div id='friends' style='visibility: collapse'></div>";
}

struct Shown {
  std::u16string mode;
  std::u16string status;
  std::u16string friends;
  std::vector<std::u16string> commands;
  bool operator==(const Shown&) const = default;
};

// GoogleTest finds this by argument type and prints a mismatch as text, for example
// private/off/visible followed by the commands.
void PrintTo(const Shown& shown, std::ostream* out) {
  *out << crt::Utf16ToUtf8(shown.mode) << "/" << crt::Utf16ToUtf8(shown.status) << "/"
       << crt::Utf16ToUtf8(shown.friends);
  for (const std::u16string& command : shown.commands) {
    *out << " " << crt::Utf16ToUtf8(command);
  }
}

// The switch's behaviour comes from the style sheet, and a mark before it adds a probe that only the switch's own
// update can attach: setting the mark re-reads the styles of the mark's subtree, not of its later siblings.
constexpr const char* kSwitchPageWithUpdateProbe =
    "<style>#fw { behavior: ZmBehav_FwSwitch } #mark[set] ~ #fw { behavior: ZmBehav_FwSwitch update_probe }</style>"
    "<div id='mark'></div>"
    "<div id='fw'><div id='mode_nest' mode='public'><div id='mode_table' status='on'></div></div></div>"
    "<div id='friends' style='visibility: hidden'></div>";

// Remembers each element the engine attaches it to.
class UpdateProbe : public htmlayout::event_handler, public htmlui::GlobalBehavior {
 public:
  UpdateProbe() : event_handler(HANDLE_BEHAVIOR_EVENT), GlobalBehavior("update_probe") {}
  void attached(HELEMENT element) override { elements.push_back(element); }
  std::vector<HELEMENT> elements;
};

const Shown kBecamePrivate{u"private", u"off", u"visible", {u"app:set_fw_mode:private"}};
const Shown kBecamePublic{u"public", u"on", u"hidden", {u"app:set_fw_mode:public"}};

class ZmBehav_FwSwitchTest : public pagetest::GatedPageTest {
 protected:
  ZmBehav_FwSwitchTest() {
    // The application takes ownership when the behaviour is linked, so the raw pointer is taken
    // before the move and stays usable as long as the application keeps the object.
    auto behavior = std::make_unique<ZmBehav_FwSwitch>(app_);
    switch_ = behavior.get();
    app_.LinkGlobalBehavior(std::move(behavior));
  }
  bool Send(const char16_t* word) { return switch_->OnCommand(word, Find("#fw"), Find("#fw_switch")); }
  Shown Now() const {
    // A missing style gives a null pointer, which must not be turned into a string, so it is
    // replaced by a marker below.
    const char16_t* friends = Find("#friends").get_style_attribute("visibility");
    return {Attribute("#mode_nest", "mode"), Attribute("#mode_table", "status"),
            friends != nullptr ? friends : u"<none>", app_.Calls(u"runCommand")};
  }
  Shown Unchanged(const char* nestMode) const {
    return {nestMode != nullptr ? crt::Utf8ToUtf16(nestMode) : u"<absent>", u"unchanged", u"collapse", {}};
  }

  ZmBehav_FwSwitch* switch_ = nullptr;
};

TEST_F(ZmBehav_FwSwitchTest, EachWordGivesItsModeFromEachShownState) {
  struct Row {
    const char16_t* word;
    const char* nestMode;
    const Shown* expected;  // null: nothing changes
  };
  // The direct words set their mode from whichever state is shown, and even repeat the command
  // when that mode is already on. The toggle needs a known state, and names match with their case,
  // so ON changes nothing.
  const Row rows[] = {
      {u"on", "public", &kBecamePrivate},
      {u"on", "private", &kBecamePrivate},
      {u"private", "public", &kBecamePrivate},
      {u"private", nullptr, &kBecamePrivate},
      {u"fw_switch", "public", &kBecamePrivate},
      {u"off", "private", &kBecamePublic},
      {u"off", "public", &kBecamePublic},
      {u"public", "private", &kBecamePublic},
      {u"public", nullptr, &kBecamePublic},
      {u"fw_switch", "private", &kBecamePublic},
      {u"fw_switch", nullptr, nullptr},
      {u"fw_switch", "other", nullptr},
      {u"switch", "public", nullptr},
      {u"ON", "public", nullptr},
      {u"", "private", nullptr},
  };
  for (const Row& row : rows) {
    Show(SwitchPage(row.nestMode));
    const size_t before = app_.Calls(u"runCommand").size();
    EXPECT_TRUE(Send(row.word)) << "always handled";
    Shown now = Now();
    // The commands of earlier rows are cut off, leaving those of this word for the comparison.
    now.commands.erase(now.commands.begin(), now.commands.begin() + static_cast<std::ptrdiff_t>(before));
    EXPECT_EQ(now, row.expected != nullptr ? *row.expected : Unchanged(row.nestMode))
        << crt::Utf16ToUtf8(row.word) << " from " << (row.nestMode != nullptr ? row.nestMode : "no mode");
  }
  EXPECT_TRUE(app_.boxes.empty());
  EXPECT_TRUE(app_.prompts.empty()) << "no firewall password is set";
}

TEST_F(ZmBehav_FwSwitchTest, APressOnTheSwitchTurnsItOverAndBack) {
  Show(SwitchPage("public"));
  hlengine::testing::Click(Find("#fw_switch"));
  EXPECT_EQ(Attribute("#mode_nest", "mode"), u"private");
  hlengine::testing::Click(Find("#fw_switch"));
  // Both commands are listed because nothing clears the record between the clicks.
  EXPECT_EQ(Now(), (Shown{u"public", u"on", u"hidden", {u"app:set_fw_mode:private", u"app:set_fw_mode:public"}}));
}

TEST_F(ZmBehav_FwSwitchTest, ARefusedGuestOrAWrongOrCancelledPasswordChangesNothingForAnyWord) {
  struct Row {
    const char* what;
    bool guest;
    const char16_t* password;
    const char16_t* verb;
    std::vector<std::u16string> boxes;
  };
  // Nothing in the loop takes a password away again, so the protection set for the second row also
  // holds for the third. The cancelled prompt carries the same password that opens the firewall in
  // the last test, so its refusal comes from the answer no and not from a wrong text.
  const Row rows[] = {
      {"a limited guest", true, nullptr, u"yes", {kGuestRefused}},
      {"a wrong password", false, u"guess", u"yes", {kWrongPassword}},
      {"a cancelled prompt", false, u"secret", u"no", {}},
  };
  for (const Row& row : rows) {
    suite::util::SetGuest(row.guest);
    SetInt(u"zemrocfg://zemro5/Common/LimitAccessForGuestAccount", row.guest ? 1 : 0);
    if (row.password != nullptr) {
      Protect(u"PasswordFirewall");
      app_.password = row.password;
    }
    app_.promptVerb = row.verb;
    for (const char16_t* word : {u"on", u"off", u"private", u"public", u"fw_switch", u"other"}) {
      for (const char* nestMode : {"public", "private"}) {
        Show(SwitchPage(nestMode));
        // Emptied for each attempt, so one box is expected per refused word, or none after a
        // cancelled prompt.
        app_.boxes.clear();
        const size_t before = app_.Calls(u"runCommand").size();
        EXPECT_TRUE(Send(word));
        EXPECT_EQ(app_.Calls(u"runCommand").size(), before) << row.what;
        Shown now = Now();
        now.commands.clear();
        EXPECT_EQ(now, Unchanged(nestMode)) << row.what << ": " << crt::Utf16ToUtf8(word);
        EXPECT_EQ(app_.boxes, row.boxes) << row.what << ": asked before the word is looked at";
      }
    }
    // A refusal must leave no area open, or a later word would pass without a prompt.
    EXPECT_EQ(app_.unlockedAreas, 0u) << row.what;
  }
}

TEST_F(ZmBehav_FwSwitchTest, ARefusedGuestOrAWrongPasswordStillUpdatesTheElementLikeAnAllowedUser) {
  auto probe = std::make_unique<UpdateProbe>();
  UpdateProbe* updates = probe.get();
  app_.LinkGlobalBehavior(std::move(probe));
  struct Row {
    const char* what;
    bool guest;
    const char16_t* password;
    bool refused;
  };
  const Row rows[] = {
      {"an allowed user", false, nullptr, false},
      {"a limited guest", true, nullptr, true},
      {"a wrong password", false, u"guess", true},
  };
  for (const Row& row : rows) {
    suite::util::SetGuest(row.guest);
    SetInt(u"zemrocfg://zemro5/Common/LimitAccessForGuestAccount", row.guest ? 1 : 0);
    if (row.password != nullptr) {
      Protect(u"PasswordFirewall");
      app_.password = row.password;
    }
    for (const char16_t* word : {u"on", u"off", u"private", u"public", u"fw_switch", u"other"}) {
      Show(kSwitchPageWithUpdateProbe);
      ASSERT_TRUE(Find("#fw").is_valid());
      Find("#mark").set_attribute("set", u"");
      // The list is emptied after the mark is set, so an entry can only come from the word sent
      // next.
      updates->elements.clear();
      EXPECT_TRUE(Send(word));
      if (row.refused) {
        EXPECT_EQ(Attribute("#mode_nest", "mode"), u"public") << row.what << ": " << crt::Utf16ToUtf8(word);
      }
      // One entry is expected even for a refused or unknown word; none would mean the update was
      // skipped, and two that it ran the attachment again.
      EXPECT_EQ(updates->elements, std::vector<HELEMENT>{Find("#fw")}) << row.what << ": " << crt::Utf16ToUtf8(word);
    }
  }
}

TEST_F(ZmBehav_FwSwitchTest, TheRightPasswordChangesTheModeAndKeepsTheFirewallOpen) {
  Protect(u"PasswordFirewall");
  app_.password = u"secret";
  Show(SwitchPage("public"));
  EXPECT_TRUE(Send(u"fw_switch"));
  EXPECT_EQ(Now(), kBecamePrivate);
  EXPECT_EQ(app_.prompts.size(), 1u);
  EXPECT_EQ(app_.unlockedAreas, 128u) << "the firewall's area is remembered";
  // The area remembered by the first toggle lets this one through without a prompt, and as the
  // nest now shows private, it leads back to public.
  EXPECT_TRUE(Send(u"fw_switch"));
  EXPECT_EQ(app_.prompts.size(), 1u) << "not asked again";
  EXPECT_EQ(Attribute("#mode_nest", "mode"), u"public");
}

}  // namespace
