// The shlwapi path queries over the prefix.

#include "shell/PathQueries.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "fs/Files.h"
#include "machine/TemporaryPrefix.h"

namespace {

// Folders made under the prefix's drive_c are seen by the query as drive C:, so Data/Music on the
// host is asked for as C:\Data\Music.
TEST(PathQueriesTest, OnlyAnExistingFolderIsADirectory) {
  machine::TemporaryPrefix prefix;
  std::filesystem::create_directories(prefix.Root() / "drive_c" / "Data" / "Music");
  std::ofstream(prefix.Root() / "drive_c" / "Data" / "notes.txt") << "x";

  // A hit answers the directory attribute bit, 0x10, and not TRUE. Only this line pins the exact
  // value; the other hits need just a non-zero answer.
  EXPECT_EQ(PathIsDirectoryW(u"C:\\Data\\Music"), static_cast<BOOL>(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_NE(PathIsDirectoryW(u"c:\\data\\MUSIC\\"), FALSE) << "names match without case, a trailing separator too";
  EXPECT_NE(PathIsDirectoryW(u"C:\\"), FALSE);
  EXPECT_EQ(PathIsDirectoryW(u"C:\\Data\\notes.txt"), FALSE);
  EXPECT_EQ(PathIsDirectoryW(u"C:\\Data\\Missing"), FALSE);
  EXPECT_EQ(PathIsDirectoryW(u""), FALSE);
  EXPECT_EQ(PathIsDirectoryW(nullptr), FALSE);
}

}  // namespace
