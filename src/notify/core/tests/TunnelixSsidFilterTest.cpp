/*
 * Checks how a list of network names, stored as one setting with '$' between the names, is
 * matched, read and changed. The tests seed the setting directly, call the filter, add, remove or
 * read function, and then look at the stored text, the result and, for changes, the engine's
 * journal. The adding and removing functions take the engine core, while matching and reading need
 * only the setting. Much of the checking concerns the length limit: a list too long for the reader
 * matches nothing and must not be overwritten, so an addition that would cross the limit is
 * refused.
 */
#include "notify/core/TunnelixSsidFilter.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/interfaces/SettingNames.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "machine/TemporaryPrefix.h"
#include "suite/settings/Settings.h"

namespace {

// A null stored value leaves the setting unwritten, which is a different starting point from an
// empty string.
struct FilterCase {
  const char* what;
  const char16_t* stored;
  const char16_t* name;
  bool excluded;
};

class TunnelixSsidFilterTest : public ::testing::TestWithParam<FilterCase> {
 protected:
  // The fixture is built anew for each parameter, so the "never written" case does not depend on
  // what an earlier case stored.
  machine::TemporaryPrefix prefix_;
};

TEST_P(TunnelixSsidFilterTest, TheNameIsExcludedOnlyWhenAPartOfTheListEqualsIt) {
  const FilterCase& c = GetParam();
  if (c.stored != nullptr) {
    ASSERT_EQ(kdw::settings::SetProperty(settings_keys::kTunnelixToasterExcludedSsids, c.stored), 0u);
  }
  EXPECT_EQ(IsSsidExcludedFromTunnelixToasters(c.name), c.excluded) << c.what;
}

// Matching is by whole pieces and exact case: "home$office" yields "home" and "office", so neither
// "offic" nor the joined text matches. Empty pieces, as in "a$$b" or after a trailing separator,
// never make the empty name count as excluded.
INSTANTIATE_TEST_SUITE_P(Lists, TunnelixSsidFilterTest,
                         ::testing::Values(FilterCase{"the second of two", u"home$office", u"office", true},
                                           FilterCase{"the first of two", u"home$office", u"home", true},
                                           FilterCase{"case counts", u"home$office", u"Office", false},
                                           FilterCase{"no part of a name", u"home$office", u"offic", false},
                                           FilterCase{"no joined parts", u"home$office", u"home$office", false},
                                           FilterCase{"a single name", u"cafe", u"cafe", true},
                                           FilterCase{"an empty list", u"", u"", false},
                                           FilterCase{"no empty name between separators", u"a$$b", u"", false},
                                           FilterCase{"no empty name after the last", u"home$", u"", false},
                                           FilterCase{"doubled separators", u"a$$b", u"b", true},
                                           FilterCase{"never written", nullptr, u"home", false},
                                           FilterCase{"markup compared raw", u"<b>x</b>$y", u"<b>x</b>", true}));

TEST(TunnelixSsidFilter, AListTooLongToReadExcludesNothing) {
  machine::TemporaryPrefix prefix;
  // The list is 4096 + 7 = 4,103 characters, beyond what the reader takes. "office" is a whole
  // piece of it, yet it does not match, because an unreadable list is not searched in part.
  const std::u16string list = std::u16string(4096, u'a') + u"$office";
  ASSERT_EQ(kdw::settings::SetProperty(settings_keys::kTunnelixToasterExcludedSsids, list.c_str()), 0u);
  EXPECT_FALSE(IsSsidExcludedFromTunnelixToasters(u"office"));
}

struct ChangeCase {
  const char* what;
  const char16_t* stored;  // null: never written
  bool add;
  const char16_t* name;
  // Expected both as the function's return value and as the presence of a "SetPropertyString"
  // entry in the journal.
  bool written;
  const char16_t* after;
};

class TunnelixSsidListChangeTest : public ::testing::TestWithParam<ChangeCase> {
 protected:
  std::filesystem::path ProgramFolder() const {
    return prefix_.Root() / "drive_c" / "Program Files" / "ZEMRO Software" / "Zemro";
  }
  // Returns the raw text rather than the parsed names, so that separators can be compared exactly.
  // A failed read becomes "<unset>", which keeps a setting never written apart from one written as
  // the empty list.
  static std::u16string Stored() {
    std::u16string text(8192, u'\0');
    if (kdw::settings::GetProperty(settings_keys::kTunnelixToasterExcludedSsids, text.data(), 8192) != 0) {
      return u"<unset>";
    }
    // Going through c_str() cuts the 8,192-character buffer at its first terminator; returning the
    // buffer itself would carry the trailing nulls along and break the comparisons.
    return text.c_str();
  }

  // Must stay declared before the engine: members are initialised in declaration order, and the
  // engine's initialiser calls ProgramFolder(), which reads this prefix.
  machine::TemporaryPrefix prefix_;
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, ProgramFolder()};
};

TEST_P(TunnelixSsidListChangeTest, AChangeRewritesTheWholeListWithOneSeparatorAfterEachName) {
  const ChangeCase& c = GetParam();
  if (c.stored != nullptr) {
    ASSERT_EQ(kdw::settings::SetProperty(settings_keys::kTunnelixToasterExcludedSsids, c.stored), 0u);
  }
  // Cleared after the setup so that the search below finds only what the call under test recorded.
  engine_.ClearJournal();
  const bool written = c.add ? AddSsidToTunnelixToasterExclusions(engine_.Core(), c.name)
                             : RemoveSsidFromTunnelixToasterExclusions(engine_.Core(), c.name);
  EXPECT_EQ(written, c.written) << c.what;
  // A change that is refused or has no effect must not write at all, not even the same text again.
  EXPECT_EQ(engine_.Journal().find("SetPropertyString") != std::string::npos, c.written) << c.what;
  EXPECT_EQ(Stored(), c.after) << c.what;
}

// A successful change rebuilds the text from its non-empty pieces: adding "c" to "a$$b" gives "a",
// "b", "c" and so "a$b$c$". When nothing changes, the old form stays, so "home$office" keeps its
// missing last separator. A name containing '$' is refused for adding, since it would be read back
// as two names, and it matches nothing for removal.
INSTANTIATE_TEST_SUITE_P(
    Changes, TunnelixSsidListChangeTest,
    ::testing::Values(ChangeCase{"a list never written takes the name", nullptr, true, u"home", true, u"home$"},
                      ChangeCase{"appended last", u"home$", true, u"office", true, u"home$office$"},
                      ChangeCase{"already there", u"home$office", true, u"home", false, u"home$office"},
                      ChangeCase{"case counts", u"Home$", true, u"home", true, u"Home$home$"},
                      ChangeCase{"doubled separators are written once", u"a$$b", true, u"c", true, u"a$b$c$"},
                      ChangeCase{"an empty name", u"home", true, u"", false, u"home"},
                      ChangeCase{"a name the list cannot keep", u"home$", true, u"a$b", false, u"home$"},
                      ChangeCase{"removed", u"a$$b", false, u"a", true, u"b$"},
                      ChangeCase{"only the first occurrence", u"home$office$home$", false, u"home", true,
                                 u"office$home$"},
                      ChangeCase{"the last name leaves the empty list", u"home$", false, u"home", true, u""},
                      ChangeCase{"not there", u"home$", false, u"office", false, u"home$"},
                      ChangeCase{"nothing to remove from", nullptr, false, u"home", false, u"<unset>"},
                      ChangeCase{"no name with a separator is removed", u"a$b$", false, u"a$b", false, u"a$b$"},
                      ChangeCase{"markup kept raw", u"home$", true, u"<b>&amp;", true, u"home$<b>&amp;$"}));

TEST(TunnelixSsidListChange, AListTooLongToReadIsNeverWrittenOver) {
  machine::TemporaryPrefix prefix;
  htmlui::testing::SimulatedEngine engine{ZM_DATA_LIBRARY,
                                          prefix.Root() / "drive_c" / "Program Files" / "ZEMRO Software" / "Zemro"};
  const std::u16string list = std::u16string(4096, u'a') + u"$office$";
  ASSERT_EQ(kdw::settings::SetProperty(settings_keys::kTunnelixToasterExcludedSsids, list.c_str()), 0u);
  // An absent value means the list could not be read, as opposed to an empty one. Treating it as
  // empty would let the next addition replace all stored names.
  EXPECT_FALSE(ReadTunnelixToasterExcludedSsids().has_value());
  EXPECT_FALSE(AddSsidToTunnelixToasterExclusions(engine.Core(), u"home"));
  EXPECT_FALSE(RemoveSsidFromTunnelixToasterExclusions(engine.Core(), u"office"));
  std::u16string stored(8192, u'\0');
  ASSERT_EQ(kdw::settings::GetProperty(settings_keys::kTunnelixToasterExcludedSsids, stored.data(), 8192), 0u);
  EXPECT_EQ(stored.c_str(), list);
}

class TunnelixSsidListLengthTest : public ::testing::Test {
 protected:
  // Names of 100 characters: 40 of them with their separators fill the 4,096 characters the reader takes.
  static std::u16string LongName(int number) {
    std::u16string name = u"network-" + std::u16string(1, static_cast<char16_t>(u'A' + number / 26)) +
                          std::u16string(1, static_cast<char16_t>(u'a' + number % 26));
    return name + std::u16string(100 - name.size(), u'x');
  }

  machine::TemporaryPrefix prefix_;
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY,
                                           prefix_.Root() / "drive_c" / "Program Files" / "ZEMRO Software" / "Zemro"};
};

TEST_F(TunnelixSsidListLengthTest, ANameThatWouldMakeTheListUnreadableIsRefusedAndTheOthersStayMuted) {
  // Each name takes 101 characters with its separator, so forty take 4,040 and still fit, while
  // one more would need 4,141.
  for (int number = 0; number < 40; ++number) {
    ASSERT_TRUE(AddSsidToTunnelixToasterExclusions(engine_.Core(), LongName(number))) << number;
  }
  engine_.ClearJournal();
  EXPECT_FALSE(AddSsidToTunnelixToasterExclusions(engine_.Core(), LongName(40)));
  EXPECT_EQ(engine_.Journal().find("SetPropertyString"), std::string::npos) << engine_.Journal();
  // Had the oversized list been written, the reader would reject it whole and all forty names
  // would stop matching, not just the new one.
  for (int number = 0; number < 40; ++number) {
    EXPECT_TRUE(IsSsidExcludedFromTunnelixToasters(LongName(number))) << number;
  }
  EXPECT_FALSE(IsSsidExcludedFromTunnelixToasters(LongName(40)));
  // Removing one name brings the list down to 3,939 characters, and the new one brings it back to
  // 4,040.
  EXPECT_TRUE(RemoveSsidFromTunnelixToasterExclusions(engine_.Core(), LongName(0)));
  EXPECT_TRUE(AddSsidToTunnelixToasterExclusions(engine_.Core(), LongName(40))) << "room again after a removal";
}

TEST_F(TunnelixSsidListLengthTest, TheLongestListTheReaderTakesIsStillWritten) {
  const std::u16string stored = std::u16string(4000, u'a') + u"$";
  struct Case {
    size_t nameLength;
    bool written;
  };
  // The list then holds 4,095 or 4,096 characters; the reader's buffer keeps its terminator too.
  for (const Case& c : {Case{93, true}, Case{94, false}}) {
    // The list is stored afresh on each pass, so the second length is not measured on top of the
    // name added by the first. The sum is 4,001 + 93 + 1 = 4,095, which fits, or 4,096 with 94,
    // which does not.
    ASSERT_EQ(kdw::settings::SetProperty(settings_keys::kTunnelixToasterExcludedSsids, stored.c_str()), 0u);
    const std::u16string name(c.nameLength, u'b');
    EXPECT_EQ(AddSsidToTunnelixToasterExclusions(engine_.Core(), name), c.written) << c.nameLength;
    EXPECT_EQ(IsSsidExcludedFromTunnelixToasters(name), c.written) << c.nameLength;
    EXPECT_TRUE(IsSsidExcludedFromTunnelixToasters(std::u16string(4000, u'a'))) << c.nameLength;
  }
}

TEST(TunnelixSsidListRead, TheNamesComeInStoredOrderWithoutEmptyPieces) {
  machine::TemporaryPrefix prefix;
  // An empty optional compares unequal to any vector, so this requires a setting never written to
  // read as a present, empty list and not as a failure.
  EXPECT_EQ(ReadTunnelixToasterExcludedSsids(), std::vector<std::u16string>{}) << "never written";
  ASSERT_EQ(kdw::settings::SetProperty(settings_keys::kTunnelixToasterExcludedSsids, u"$b$$a$"), 0u);
  // The pieces are "", "b", "", "a" and ""; the empty ones are dropped and "b" stays ahead of "a",
  // so the names are not sorted.
  EXPECT_EQ(ReadTunnelixToasterExcludedSsids(), (std::vector<std::u16string>{u"b", u"a"}));
}

}  // namespace
