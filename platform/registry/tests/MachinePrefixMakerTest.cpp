/*
 * Runs the prefix-making program on a new folder, points this process at the result and reads the
 * installation keys back through the registry API. ReadText turns a failed open or query into a
 * marker text, so a mismatch shows which step failed. The files and folders made beside the hives
 * are checked last.
 */
#include <gtest/gtest.h>

#include "RunToCompletion.h"
#include "machine/Prefix.h"
#include "machine/TemporaryPrefix.h"
#include "registry/Registry.h"

namespace {

std::u16string ReadText(HKEY root, const char16_t* path, const char16_t* name, REGSAM view) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path, 0, KEY_READ | view, &key) != 0) {
    return u"<no key>";
  }
  char16_t buffer[256] = {};
  DWORD size = sizeof buffer;
  DWORD type = 0;
  const LONG status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  return status == 0 && type == REG_SZ ? std::u16string(buffer) : u"<no value>";
}

TEST(MachinePrefixMakerTest, MakesAPrefixWhoseInstallationKeysReadBack) {
  machine::TemporaryPrefix scratch;
  const std::filesystem::path made = scratch.Root() / "made";
  const std::string target = made.string();
  ASSERT_EQ(testsupport::RunToCompletion({ZM_MKPREFIX, target}), 0);

  machine::SetPrefixRoot(made);
  EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", u"ProgramFolder", 0),
            u"C:\\Program Files\\ZEMRO Software\\Zemro");
  EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", u"DataFolder", KEY_WOW64_32KEY),
            u"C:\\ProgramData\\ZEMRO Software\\Zemro");
  // The key exists in the 32-bit view only, so the 64-bit view must not find it.
  EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", u"ProgramFolder", KEY_WOW64_64KEY),
            u"<no key>");
  // A GUID's text has 32 digits and 4 hyphens, 36 in all; neither marker has that length.
  EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, u"ZemroPersistentStorage", u"GUID", KEY_WOW64_32KEY).size(), 36u);
  EXPECT_TRUE(
      std::filesystem::exists(made / "drive_c" / "Program Files" / "ZEMRO Software" / "Zemro" / "setup" / "setup.ini"));
  EXPECT_TRUE(std::filesystem::is_directory(made / "run"));
}

}  // namespace
