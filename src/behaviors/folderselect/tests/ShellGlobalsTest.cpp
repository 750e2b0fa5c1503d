// The item-list helpers the tree's nodes share: sizes, counts, items, prefixes and copies, made through
// the shell's allocator.

#include "behaviors/folderselect/ShellGlobals.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "machine/TemporaryPrefix.h"

namespace {

class ShellGlobalsTest : public testing::Test {
 protected:
  // The folders are created for real because the shell resolves the paths that Parse is given.
  ShellGlobalsTest() { std::filesystem::create_directories(prefix_.Root() / "drive_c" / "Data" / "Music"); }

  // Gives the caller an owned list. The shell's own list is freed here with ILFree once it has
  // been copied. A failed parse is reported but does not stop the test.
  static OwnedPidl Parse(const char16_t* path) {
    PIDLIST_ABSOLUTE list = nullptr;
    EXPECT_EQ(SHParseDisplayName(path, nullptr, &list, 0, nullptr), S_OK);
    // Copied so that every list these tests hold comes from the helpers' allocator.
    OwnedPidl copy(ShellGlobals::CopyPidl(list));
    ILFree(list);
    return copy;
  }

  machine::TemporaryPrefix prefix_;
};

TEST_F(ShellGlobalsTest, SizesCountsAndItemsOfALongerList) {
  const OwnedPidl music = Parse(u"C:\\Data\\Music");
  const OwnedPidl data = Parse(u"C:\\Data");
  const OwnedPidl desktop(ShellGlobals::DesktopPidl());
  EXPECT_EQ(ShellGlobals::PidlItemCount(music.get()), 4u) << "Computer, C:, Data, Music";
  EXPECT_EQ(ShellGlobals::PidlItemCount(desktop.get()), 0u);
  // An empty list is just its terminator, a two-byte size field holding zero. No list at all has
  // size 0.
  EXPECT_EQ(ShellGlobals::PidlSize(desktop.get()), 2u);
  EXPECT_EQ(ShellGlobals::PidlSize(nullptr), 0u);
  EXPECT_EQ(ShellGlobals::PidlSize(music.get()), ILGetSize(music.get()));
  // Items count from zero, so index 4 in a list of four is the terminator.
  EXPECT_EQ(ShellGlobals::PidlItem(music.get(), 4)->mkid.cb, 0u) << "past the end: the terminator";

  EXPECT_TRUE(ShellGlobals::PidlIsPrefix(data.get(), music.get()));
  // The desktop's list has no items, which makes it a prefix of any other list.
  EXPECT_TRUE(ShellGlobals::PidlIsPrefix(desktop.get(), music.get()));
  EXPECT_FALSE(ShellGlobals::PidlIsPrefix(music.get(), data.get()));
  EXPECT_FALSE(ShellGlobals::PidlEquals(music.get(), data.get()));

  // PidlItem points into music's own memory at its last item. CopyFirstItem turns that into a
  // separate one-item list, which appended to Data's list must give Music again.
  const OwnedPidl last(ShellGlobals::CopyFirstItem(ShellGlobals::PidlItem(music.get(), 3)));
  const OwnedPidl rebuilt(ShellGlobals::CombinePidls(data.get(), last.get()));
  EXPECT_TRUE(ShellGlobals::PidlEquals(rebuilt.get(), music.get()));
  EXPECT_EQ(ShellGlobals::PidlItemCount(last.get()), 1u);
}

TEST_F(ShellGlobalsTest, TheSharedObjectsAreThere) {
  EXPECT_NE(ShellGlobals::Get().Allocator(), nullptr);
  EXPECT_NE(ShellGlobals::Get().SmallImageList(), nullptr);
  const OwnedPidl network(ShellGlobals::SpecialFolderPidl(CSIDL_NETWORK));
  // Compared by content, because the shared list and the one made here are separate allocations.
  EXPECT_TRUE(ShellGlobals::PidlEquals(ShellGlobals::Get().NetworkPidl(), network.get()));
  EXPECT_TRUE(ShellGlobals::DesktopFolder());
}

}  // namespace
