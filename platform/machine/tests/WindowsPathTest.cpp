/*
 * Checks path normalization through a table of cases, then mapping to real files and back inside a
 * temporary prefix. Both groups depend on the process-wide current directory: the table sets it to
 * a nested folder and resets it, and the mapping tests use the default root.
 */
#include "machine/WindowsPath.h"

#include <fstream>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "machine/Prefix.h"
#include "machine/TemporaryPrefix.h"

namespace machine {
namespace {

struct NormalizeCase {
  std::u16string path;
  DWORD error;
  std::u16string normalized;
};

class NormalizeTest : public ::testing::TestWithParam<NormalizeCase> {
 protected:
  // Two levels deep, so that relative paths and surplus dot-dots have something to work on.
  // TearDown restores the root because the setting would outlast the test.
  void SetUp() override { SetCurrentDirectory(u"C:\\Work\\Here"); }
  void TearDown() override { SetCurrentDirectory(u"C:\\"); }
};

TEST_P(NormalizeTest, GivesTheAbsoluteFormOrTheError) {
  // A marker value that shows whether a failing call wrote to its output.
  std::u16string normalized = u"untouched";
  EXPECT_EQ(NormalizeWindowsPath(GetParam().path, normalized), GetParam().error);
  EXPECT_EQ(normalized, GetParam().error == ERROR_SUCCESS ? GetParam().normalized : u"untouched");
}

// Two cases traced: "..\..\..\..\x" starts from Work and Here, pops both, ignores the other two
// dot-dots and leaves "C:\x". "C:\a\.\b\..\c\" pushes a, skips the dot, pushes and pops b, pushes
// c and drops the empty tail, giving "C:\a\c". The error cases leave `normalized` empty because
// the test ignores it there.
INSTANTIATE_TEST_SUITE_P(
    Paths, NormalizeTest,
    ::testing::Values(NormalizeCase{u"C:\\Program Files\\x.ini", ERROR_SUCCESS, u"C:\\Program Files\\x.ini"},
                      NormalizeCase{u"c:/program files//x.ini", ERROR_SUCCESS, u"C:\\program files\\x.ini"},
                      NormalizeCase{u"C:\\a\\.\\b\\..\\c\\", ERROR_SUCCESS, u"C:\\a\\c"},
                      NormalizeCase{u"C:\\..\\..\\etc\\passwd", ERROR_SUCCESS, u"C:\\etc\\passwd"},
                      NormalizeCase{u"..\\..\\..\\..\\x", ERROR_SUCCESS, u"C:\\x"},
                      NormalizeCase{u"file.txt", ERROR_SUCCESS, u"C:\\Work\\Here\\file.txt"},
                      NormalizeCase{u"\\Rooted", ERROR_SUCCESS, u"C:\\Rooted"},
                      NormalizeCase{u"C:relative", ERROR_SUCCESS, u"C:\\Work\\Here\\relative"},
                      NormalizeCase{u"D:relative", ERROR_SUCCESS, u"D:\\relative"},
                      NormalizeCase{u"C:", ERROR_SUCCESS, u"C:\\Work\\Here"},
                      NormalizeCase{u"C:\\trailing dots...\\x", ERROR_SUCCESS, u"C:\\trailing dots\\x"},
                      NormalizeCase{u"\\\\?\\C:\\long\\path", ERROR_SUCCESS, u"C:\\long\\path"},
                      NormalizeCase{u"\\\\?\\UNC\\server\\share", ERROR_BAD_PATHNAME, u""},
                      NormalizeCase{u"\\\\server\\share\\x", ERROR_BAD_PATHNAME, u""},
                      NormalizeCase{u"//server/share", ERROR_BAD_PATHNAME, u""},
                      NormalizeCase{u"\\\\.\\PhysicalDrive0", ERROR_BAD_PATHNAME, u""},
                      NormalizeCase{u"C:\\a:stream", ERROR_INVALID_NAME, u""},
                      NormalizeCase{u"C:\\wild*", ERROR_INVALID_NAME, u""},
                      NormalizeCase{u"", ERROR_INVALID_NAME, u""}));

class MapWindowsPathTest : public ::testing::Test {
 protected:
  // Expects success and returns the host path, so that each test can compare it in one expression.
  std::filesystem::path Map(std::u16string_view path) {
    std::filesystem::path host;
    EXPECT_EQ(MapWindowsPath(path, host), ERROR_SUCCESS);
    return host;
  }

  TemporaryPrefix prefix_;
};

TEST_F(MapWindowsPathTest, NamesDifferingOnlyInCaseReachTheSameFile) {
  // The on-disk spelling mixes cases, so the second lookup below has to find nearly every
  // component by scanning its folder.
  const auto folder = prefix_.Root() / "drive_c" / "Program Files" / "ZEMRO Software" / "Zemro" / "defs";
  std::filesystem::create_directories(folder);
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // looked up.
  std::ofstream(folder / "x.ini") << "[Common]\n";

  EXPECT_EQ(Map(u"C:\\Program Files\\ZEMRO Software\\Zemro\\defs\\x.ini"), folder / "x.ini");
  EXPECT_EQ(Map(u"c:/program files/zemro software/zemro/DEFS/X.INI"), folder / "x.ini");
}

TEST_F(MapWindowsPathTest, MissingComponentsKeepTheirSpelling) {
  std::filesystem::create_directories(prefix_.Root() / "drive_c" / "Data");
  // "DATA" takes the spelling of the existing "Data", while the two missing components stay as
  // typed. This is what creating a new file needs.
  EXPECT_EQ(Map(u"c:\\DATA\\New Folder\\New.txt"), prefix_.Root() / "drive_c" / "Data" / "New Folder" / "New.txt");
}

TEST_F(MapWindowsPathTest, DotDotNeverLeavesThePrefix) {
  // For the second path Windows is pushed and popped, the remaining dot-dots find an empty stack,
  // and etc and passwd are left. The third shows that the literal form is folded too, and the last
  // is relative to the current directory, C:\.
  for (const char16_t* path : {u"C:\\..\\..\\..\\etc\\passwd", u"C:\\Windows\\..\\..\\..\\etc\\passwd",
                               u"\\\\?\\C:\\..\\etc\\passwd", u"../../../../etc/passwd"}) {
    EXPECT_EQ(Map(path), prefix_.Root() / "drive_c" / "etc" / "passwd") << crt::Utf16ToUtf8(path);
  }
}

TEST_F(MapWindowsPathTest, HostPathsInsideThePrefixComeBackAsWindowsPaths) {
  EXPECT_EQ(ToWindowsPath(prefix_.Root() / "drive_c" / "Program Files" / "a.dll"), u"C:\\Program Files\\a.dll");
  // The drive folder alone becomes the root, with its trailing backslash.
  EXPECT_EQ(ToWindowsPath(prefix_.Root() / "drive_c"), u"C:\\");
  EXPECT_EQ(ToWindowsPath("/etc/passwd"), u"");
  // Inside the prefix but not under a drive folder, so there is no Windows path for it.
  EXPECT_EQ(ToWindowsPath(prefix_.Root() / "registry" / "hklm.reg"), u"");
}

}  // namespace
}  // namespace machine
