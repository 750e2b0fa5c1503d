/*
 * Checks that a file is found, whatever the case of its path, and that a folder, a missing name
 * and an empty path are not.
 */
#include "remotecontent/services/FileExists.h"

#include <fstream>

#include <gtest/gtest.h>

#include "machine/TemporaryPrefix.h"

namespace {

TEST(FileExists, IsTrueForFilesOnly) {
  machine::TemporaryPrefix prefix;
  const std::filesystem::path drive = prefix.Root() / "drive_c";
  std::ofstream(drive / "Reboot.txt") << "";
  std::filesystem::create_directories(drive / "Folder.txt");

  EXPECT_TRUE(FileExists(u"C:\\Reboot.txt"));
  EXPECT_TRUE(FileExists(u"c:\\REBOOT.TXT"));
  // The folder carries a file-like name, so the answer has to come from its attributes and not
  // from the extension.
  EXPECT_FALSE(FileExists(u"C:\\Folder.txt"));
  EXPECT_FALSE(FileExists(u"C:\\Missing.txt"));
  EXPECT_FALSE(FileExists(u""));
}

}  // namespace
