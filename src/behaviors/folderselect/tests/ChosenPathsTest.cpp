// The chosen-paths set: entries compared without case and with or without a trailing backslash, the
// states it gives the boxes, its text form and the reading of a typed text.

#include "behaviors/folderselect/ChosenPaths.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Utf.h"
#include "machine/TemporaryPrefix.h"
#include "suite/common/DepFiles.h"

namespace {

// Goes through Add, so the rows start from a set built the way the dialog's code can build it, in
// the order given.
ChosenPaths With(const std::vector<std::u16string>& entries) {
  ChosenPaths paths;
  for (const auto& entry : entries) {
    paths.Add(entry);
  }
  return paths;
}

using Entries = std::vector<std::u16string>;

// One row: the starting entries, the path asked for, whether the set has it, and what is left once
// that path is removed from the starting entries.
struct MembershipCase {
  const char* name;
  Entries entries;
  std::u16string asked;
  bool contained;
  Entries afterRemove;
};

class ChosenPathsMembership : public testing::TestWithParam<MembershipCase> {};

TEST_P(ChosenPathsMembership, ContainsAndRemoveAgree) {
  const MembershipCase& row = GetParam();
  ChosenPaths paths = With(row.entries);
  EXPECT_EQ(paths.Contains(row.asked), row.contained);
  // Adding a path the set already has must leave the size alone, even when it is spelled with
  // other case or a trailing backslash.
  paths.Add(row.asked);
  EXPECT_EQ(paths.Entries().size(), row.entries.size() + (row.contained ? 0 : 1)) << "no entry twice";
  // Built anew, because the Add above may have put the asked path into the set and Remove would
  // then take that one out.
  paths = With(row.entries);
  paths.Remove(row.asked);
  EXPECT_EQ(paths.Entries(), row.afterRemove);
}

// The drive root row needs the asked path to be compared whole as well as without its backslash:
// shortened to "c:", it would not equal the entry "C:\". The prefix row shows that entries are
// compared for equality, not by their beginning.
INSTANTIATE_TEST_SUITE_P(
    Table, ChosenPathsMembership,
    testing::Values(MembershipCase{"Same", {u"D:\\Data"}, u"D:\\Data", true, {}},
                    MembershipCase{"OtherCase", {u"D:\\Data"}, u"d:\\DATA", true, {}},
                    MembershipCase{"TrailingBackslashAsked", {u"D:\\Data"}, u"D:\\Data\\", true, {}},
                    // The entry keeps its backslash; only the asked path loses one.
                    MembershipCase{"TrailingBackslashInEntry", {u"D:\\Data\\"}, u"D:\\Data", false, {u"D:\\Data\\"}},
                    MembershipCase{"DriveRoot", {u"C:\\"}, u"c:\\", true, {}},
                    MembershipCase{"Prefix", {u"D:\\Data"}, u"D:\\Dat", false, {u"D:\\Data"}},
                    MembershipCase{"FirstOfTwo", {u"D:\\A", u"D:\\B"}, u"D:\\b", true, {u"D:\\A"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChosenPathsTest, AnEmptyPathIsNeverAdded) {
  ChosenPaths paths;
  paths.Add(u"");
  EXPECT_TRUE(paths.Entries().empty());
}

TEST(ChosenPathsTest, RemoveDescendantsKeepsThePathAndLookalikes) {
  ChosenPaths paths =
      With({u"D:\\Data\\Music", u"D:\\Data", u"d:\\data\\Video\\Old", u"D:\\DataX", u"C:\\Data\\A", u"C:\\"});
  // D:\DataX begins with the same letters but has no backslash after them, so it is no descendant.
  // The entry on D: in lower case is one, as case does not count.
  paths.RemoveDescendants(u"D:\\Data");
  EXPECT_EQ(paths.Entries(), (Entries{u"D:\\Data", u"D:\\DataX", u"C:\\Data\\A", u"C:\\"}));
  // A drive root already ends in a backslash, so the test for what lies under it must not ask for
  // a second one.
  paths.RemoveDescendants(u"C:\\");
  EXPECT_EQ(paths.Entries(), (Entries{u"D:\\Data", u"D:\\DataX", u"C:\\"})) << "a drive root keeps itself";
}

TEST(ChosenPathsTest, HasChosenAncestorNeedsAShorterEntryAbove) {
  const ChosenPaths paths = With({u"D:\\Data", u"C:\\"});
  EXPECT_TRUE(paths.HasChosenAncestor(u"d:\\data\\Music"));
  EXPECT_TRUE(paths.HasChosenAncestor(u"C:\\Windows"));
  EXPECT_FALSE(paths.HasChosenAncestor(u"D:\\Data"));
  EXPECT_FALSE(paths.HasChosenAncestor(u"D:\\DataX"));
  EXPECT_FALSE(paths.HasChosenAncestor(u"D:\\"));
}

TEST(ChosenPathsTest, PathStatesFollowTheEntries) {
  const ChosenPaths paths = With({u"D:\\Data\\Music"});
  // An entry, or a path under one, is checked. A folder with an entry somewhere below it is partly
  // checked, up to the drive. D:\Dat shares letters with the entry but is not a folder above it,
  // so it stays unchecked.
  const std::vector<std::pair<std::u16string, CheckState>> rows = {
      {u"", kNotSelectable},
      {u"D:\\Data\\Music", kChecked},
      {u"D:\\DATA\\MUSIC\\", kChecked},
      {u"D:\\Data\\Music\\Live", kChecked},
      {u"D:\\Data", kPartlyChecked},
      {u"D:\\", kPartlyChecked},
      {u"D:\\Data\\Video", kUnchecked},
      {u"D:\\Dat", kUnchecked},
      {u"C:\\", kUnchecked},
  };
  for (const auto& [path, state] : rows) {
    EXPECT_EQ(paths.GetPathState(path), state) << crt::Utf16ToUtf8(path);
  }
}

TEST(ChosenPathsTest, BuildTextQuotesTheEntriesInOrderAndDropsWhatNoCallerCanUse) {
  ChosenPaths paths = With({u"D:\\Data\\Music", u"C:\\Users", u"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", u"D:\\Data",
                            u";;{X}", u"C:\\Users\\user\\Docs", u"E:\\"});
  EXPECT_EQ(paths.BuildText(), u"\"C:\\Users\";\"D:\\Data\";\"E:\\\"");
  EXPECT_EQ(paths.LastBuiltText(), u"\"C:\\Users\";\"D:\\Data\";\"E:\\\"");
  EXPECT_EQ(paths.Entries(), (Entries{u"C:\\Users", u"D:\\Data", u"E:\\"})) << "the dropped entries leave the set";

  ChosenPaths empty;
  EXPECT_EQ(empty.BuildText(), u"");
}

// Parse asks the file system, so the folders and the file are really created. What lies under
// drive_c is what the tests call C:\.
class ChosenPathsParse : public testing::Test {
 protected:
  ChosenPathsParse() {
    std::filesystem::create_directories(prefix_.Root() / "drive_c" / "Data" / "Music");
    std::filesystem::create_directories(prefix_.Root() / "drive_c" / "Users");
    std::ofstream(prefix_.Root() / "drive_c" / "Data" / "notes.txt") << "x";
  }

  // Holds what Parse changes: the set, the caller's text and the list of rejected paths.
  struct Parsed {
    Entries entries;
    std::u16string text;
    std::u16string rejected;
  };

  Parsed Parse(std::u16string text, bool allowFiles) {
    // The old entry on Z: is in none of the expected results, which shows that Parse replaces the
    // set instead of adding to it.
    ChosenPaths paths = With({u"Z:\\Old"});
    std::u16string rejected;
    paths.Parse(text, allowFiles, &rejected);
    return Parsed{paths.Entries(), text, rejected};
  }

  machine::TemporaryPrefix prefix_;
};

TEST_F(ChosenPathsParse, ATextWithoutQuotesIsOnePathAndGainsQuotes) {
  const Parsed parsed = Parse(u"C:\\Data\\Music", false);
  EXPECT_EQ(parsed.entries, (Entries{u"C:\\Data\\Music"}));
  EXPECT_EQ(parsed.text, u"\"C:\\Data\\Music\"");
  // Without quotes the semicolon does not separate. The whole text is taken as one path, which is
  // no folder, and is listed with its own ";" at the end.
  EXPECT_EQ(Parse(u"C:\\Data;C:\\Users", false).rejected, u"C:\\Data;C:\\Users;") << "one path, not two";
  const Parsed nothing = Parse(u"", false);
  EXPECT_EQ(nothing.entries, Entries{});
  EXPECT_EQ(nothing.text, u"") << "nothing chosen stays an empty text";
}

TEST_F(ChosenPathsParse, SpansAreTrimmedAndTextBetweenQuotesIsSkipped) {
  // Three quoted spans: one with blanks around the path, one plain, one empty. The words and the
  // tab between them and the final x lie outside the quotes and are ignored.
  const Parsed parsed = Parse(u"\"  C:\\Data \"; junk \"C:\\Users\"\t\"\"x", false);
  EXPECT_EQ(parsed.entries, (Entries{u"C:\\Data", u"C:\\Users"}));
  EXPECT_EQ(parsed.rejected, u"") << "an empty span is never listed";
  EXPECT_EQ(parsed.text, u"\"  C:\\Data \"; junk \"C:\\Users\"\t\"\"x") << "a quoted text is left as it is";
}

TEST_F(ChosenPathsParse, AnUnclosedQuoteEndsTheScan) {
  // C:\Users exists, so the missing closing quote is what keeps it out. It is not listed as
  // rejected either.
  const Parsed parsed = Parse(u"\"C:\\Data\";\"C:\\Users", false);
  EXPECT_EQ(parsed.entries, (Entries{u"C:\\Data"}));
  EXPECT_EQ(parsed.rejected, u"");
}

TEST_F(ChosenPathsParse, WhatIsNotAFolderIsRejectedUnlessFilesAreAllowed) {
  const std::u16string text = u"\"C:\\Data\\notes.txt\";\"C:\\Missing\";\"C:\\Data\"";
  const Parsed folders = Parse(text, false);
  EXPECT_EQ(folders.entries, (Entries{u"C:\\Data"}));
  EXPECT_EQ(folders.rejected, u"C:\\Data\\notes.txt;C:\\Missing;");

  const Parsed files = Parse(text, true);
  // With files allowed, C:\Missing is kept as well: the path is then not checked for existence.
  EXPECT_EQ(files.entries, (Entries{u"C:\\Data\\notes.txt", u"C:\\Missing", u"C:\\Data"}));
  EXPECT_EQ(files.rejected, u"");

  ChosenPaths paths;
  std::u16string noList = text;
  // Without a list the unusable spans are dropped all the same.
  paths.Parse(noList, false, nullptr);
  EXPECT_EQ(paths.Entries(), (Entries{u"C:\\Data"}));
}

TEST_F(ChosenPathsParse, RedirectionIsOffWhileParsingAndRestoredAfter) {
  // Calls recorded earlier would spoil the exact comparison below, which expects one switch off
  // and one switch back on for the whole parse.
  dep_testing::ClearWow64RedirectionCalls();
  Parse(u"\"C:\\Data\"", false);
  EXPECT_EQ(dep_testing::Wow64RedirectionCalls(), (std::vector<BOOL>{FALSE, TRUE}));
  dep_testing::ClearWow64RedirectionCalls();
}

}  // namespace
