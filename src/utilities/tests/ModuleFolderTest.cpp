/*
 * Checks that the name is appended to the program's folder, and that an empty name leaves the
 * trailing backslash.
 */
#include "utilities/ModuleFolder.h"

#include <gtest/gtest.h>

#include "modules/Modules.h"

namespace {

TEST(ModuleFolderTest, NamesAFileBesideTheProgram) {
  EXPECT_EQ(GetModuleFolderPath(u"x.dll"), u"C:\\Program Files\\ZEMRO Software\\Zemro\\x.dll");
  EXPECT_EQ(GetModuleFolderPath(u""), u"C:\\Program Files\\ZEMRO Software\\Zemro\\");
}

}  // namespace
