/*
 * Checks how an alert's display texts are derived from a found item and its event. The rootkit
 * tests cover the name chosen from the type word, the bracket test the removal of markup, and the
 * FillAlertTextsTest fixture the filling of the whole record. An unset string comes back from the
 * tray as its number, so an expected S340 proves that string 340 was picked, whatever its wording.
 */
#include "notify/alerts/AlertTexts.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "RecordingAlertTray.h"
#include "RecordingThreatAlertHost.h"

namespace {

using alerttest::RecordingAlertTray;
using alerttest::RecordingThreatAlertHost;

ZmFoundItem Item(uint32_t typeWord, const char* name = "") {
  ZmFoundItem item;
  item.typeWord = typeWord;
  // Copies at most one byte less than the buffer holds, so the last byte keeps the value the
  // record was created with.
  std::strncpy(item.detectionName, name, kDetectionNameBytes - 1);
  return item;
}

struct RootkitCase {
  uint32_t typeWord;
  const char* ownName;
  const char* expected;
};

class RootkitNameTest : public ::testing::TestWithParam<RootkitCase> {};

TEST_P(RootkitNameTest, NamesAnUnnamedRootkitByItsKindBitsAndKeepsAnOwnName) {
  const ZmFoundItem item = Item(GetParam().typeWord, GetParam().ownName);
  char name[kDetectionNameBytes];
  GetRootkitDetectionName(item, name);
  EXPECT_STREQ(name, GetParam().expected);
}

// The kind sits in bits 4 to 6 of the type word: 0x06000010 masked with 0x70 gives 0x10, a hidden
// file, so the high byte plays no part. An own name wins over the kind, and without name or kind
// bits the result is empty.
INSTANTIATE_TEST_SUITE_P(
    KindBits, RootkitNameTest,
    ::testing::Values(RootkitCase{0x00, "Win32:Evil", "Win32:Evil"}, RootkitCase{0x00, "", ""},
                      RootkitCase{0x10, "", "Rootkit: hidden file"}, RootkitCase{0x20, "", "Rootkit: hidden process"},
                      RootkitCase{0x30, "", "Rootkit: hidden registry"},
                      RootkitCase{0x40, "", "Rootkit: hidden service"},
                      RootkitCase{0x50, "", "Rootkit: hidden boot-sector"},
                      RootkitCase{0x60, "", "Rootkit: system modification"}, RootkitCase{0x70, "", "Rootkit"},
                      RootkitCase{0x06000010, "", "Rootkit: hidden file"}, RootkitCase{0x10, "Own:Name", "Own:Name"}));

TEST(RootkitName, AnOwnNameFillingItsBufferIsCutAndTerminated) {
  ZmFoundItem item = Item(0);
  // Leaves no terminator anywhere in the source name, so the function has to stop at the buffer's
  // size and end the copy itself.
  std::memset(item.detectionName, 'x', kDetectionNameBytes);
  char name[kDetectionNameBytes];
  GetRootkitDetectionName(item, name);
  EXPECT_EQ(std::strlen(name), kDetectionNameBytes - 1);
}

TEST(StripAngleBrackets, TakesBothBracketsFromTheFirstSevenTextsAndOnlyTheOpeningOneFromTheDetail) {
  AlertTexts texts;
  for (std::u16string* text : {&texts.result, &texts.detectionName, &texts.object, &texts.path, &texts.kindText,
                               &texts.shieldName, &texts.actionText}) {
    *text = u"<b>x</b>";
  }
  texts.detail = u"<i>y</i>";
  texts.shieldLine = u"<p>line</p>";
  texts.reportText = u"<r>";

  StripAngleBrackets(texts);

  EXPECT_EQ(texts.result, u"bx/b");
  EXPECT_EQ(texts.actionText, u"bx/b");
  EXPECT_EQ(texts.shieldName, u"bx/b");
  // The detail keeps its closing brackets: <i>y</i> loses two opening ones and becomes i>y/i>. The
  // shield line and the report text pass through unchanged.
  EXPECT_EQ(texts.detail, u"i>y/i>");
  EXPECT_EQ(texts.shieldLine, u"<p>line</p>");
  EXPECT_EQ(texts.reportText, u"<r>");
}

class FillAlertTextsTest : public ::testing::Test {
 protected:
  FillAlertTextsTest() {
    tray_.strings[4053] = u"Blocked by %s.";
    // The event points at the fixture's own item, so a test can change item_ between calls and the
    // next Fill sees it.
    event_.item = &item_;
    event_.path = u"C:\\app.exe";
    event_.shield = u"FileSystemShield";
  }

  AlertTexts Fill() {
    AlertTexts texts;
    FillAlertTexts(tray_, host_, &event_, texts);
    return texts;
  }

  RecordingAlertTray tray_{nullptr};
  RecordingThreatAlertHost host_;
  ZmFoundItem item_ = Item(0x02000000, "Win32:Evil");
  ZmDetectionEvent event_;
};

TEST_F(FillAlertTextsTest, FillsTheItemsTextsAndTheShieldLine) {
  item_.object = u"C:\\evil.exe";
  item_.kindFlags = 0x2;
  event_.action = 3;

  const AlertTexts texts = Fill();

  EXPECT_EQ(texts.object, u"C:\\evil.exe");
  EXPECT_EQ(texts.path, u"C:\\app.exe");
  EXPECT_EQ(texts.detectionName, u"Win32:Evil");
  EXPECT_EQ(texts.kindText, u"S332");
  EXPECT_EQ(texts.shieldName, u"Shield(FileSystemShield)");
  EXPECT_EQ(texts.actionText, u"S325");
  EXPECT_EQ(texts.result, u"S340");
  EXPECT_EQ(texts.shieldLine, u"Blocked by Shield(FileSystemShield).");
  EXPECT_EQ(texts.shieldNote, u"S6169");
  EXPECT_EQ(texts.secondValue, 0);
}

// Rows with two bits fix the order of the checks: 0x1 wins over 0x2, 0x800 over 0x10, 0x4 over
// 0x40 and 0x20000 over 0x10000. With no bit set the text is string 337.
TEST_F(FillAlertTextsTest, TheFirstMatchingKindBitChoosesTheKindText) {
  struct Case {
    uint32_t kindFlags;
    const char16_t* text;
  };
  for (const Case& c :
       {Case{0x1 | 0x2, u"S331"}, Case{0x800 | 0x10, u"S350"}, Case{0x4 | 0x40, u"S333"},
        Case{0x20000 | 0x10000, u"S335"}, Case{0x10000, u"S336"}, Case{0x80000, u"S337"}, Case{0, u"S337"}}) {
    item_.kindFlags = c.kindFlags;
    EXPECT_EQ(Fill().kindText, c.text) << c.kindFlags;
  }
}

// The high byte of the type word picks the text, with 3 and 9 sharing string 341. For 1 the event
// flags decide: 0x800 gives 342, 0x800 with 0x8 gives 343, neither gives 419. A set done value
// leaves the result empty, even for 0x02000000, which otherwise gives 340.
TEST_F(FillAlertTextsTest, TheOutcomeAndTheEventFlagsChooseTheResultText) {
  struct Case {
    uint32_t typeWord;
    uint32_t done;
    uint32_t flags;
    const char16_t* text;
  };
  for (const Case& c :
       {Case{0x02000000, 0, 0, u"S340"}, Case{0x03000000, 0, 0, u"S341"}, Case{0x09000000, 0, 0, u"S341"},
        Case{0x06000000, 0, 0, u"S339"}, Case{0x01000000, 0, 0x8 | 0x800, u"S343"}, Case{0x01000000, 0, 0x800, u"S342"},
        Case{0x01000000, 0, 0, u"S419"}, Case{0x02000000, 1, 0, u""}}) {
    item_.typeWord = c.typeWord;
    item_.done = c.done;
    event_.flags = c.flags;
    EXPECT_EQ(Fill().result, c.text) << std::hex << c.typeWord << " " << c.flags;
  }
}

TEST_F(FillAlertTextsTest, TheActionChoosesItsTextAndUnknownActionsLeaveItEmpty) {
  struct Case {
    int32_t action;
    const char16_t* text;
  };
  for (const Case& c :
       {Case{1, u"S323"}, Case{5, u"S327"}, Case{14, u"S327"}, Case{8, u"S330"}, Case{9, u""}, Case{0, u""}}) {
    event_.action = c.action;
    EXPECT_EQ(Fill().actionText, c.text) << c.action;
  }
}

TEST_F(FillAlertTextsTest, WebAndNetworkShieldsHaveTheirOwnLineAndNoActionText) {
  // Action 1 gives string 323 under the file system shield, so the empty action text below comes
  // from the shield and not from a missing action.
  event_.action = 1;
  event_.shield = u"WebShield";
  AlertTexts texts = Fill();
  EXPECT_EQ(texts.shieldLine, u"S580");
  EXPECT_TRUE(texts.actionText.empty());
  EXPECT_TRUE(texts.shieldNote.empty());

  event_.shield = u"NetworkShield";
  texts = Fill();
  EXPECT_EQ(texts.shieldLine, u"S581");
  EXPECT_TRUE(texts.actionText.empty());
}

TEST_F(FillAlertTextsTest, AnEventWithoutItemLeavesTheRecordAlone) {
  event_.item = nullptr;
  AlertTexts texts;
  texts.object = u"kept";
  FillAlertTexts(tray_, host_, &event_, texts);
  // A null event is accepted just like an event with a null item: both calls return with the
  // record as it was.
  FillAlertTexts(tray_, host_, nullptr, texts);
  EXPECT_EQ(texts.object, u"kept");
}

}  // namespace
