/*
 * Checks where the folder for sockets is placed, its permissions, and when its base is refused.
 * The fixture points XDG_RUNTIME_DIR into a temporary prefix, so the tests work on a fresh base
 * and leave the user's real runtime folder alone. Tests that move the prefix root put it back at
 * their end. The parameterized tests reuse the fixture, spoil the base first and then expect
 * MakeSocketFolder to throw.
 */
#include "machine/SocketFolder.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "machine/Prefix.h"
#include "machine/TemporaryPrefix.h"

namespace machine {
namespace {

// The user's runtime folder named by XDG_RUNTIME_DIR for the test's length, inside its prefix.
class SocketFolderTest : public ::testing::Test {
 protected:
  SocketFolderTest() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
      // Copied into a string because the setenv below may invalidate the pointer getenv returned.
      before_ = runtime;
    }
    // Members are initialized before the constructor body runs, so runtime_ already lies inside
    // the new prefix.
    std::filesystem::create_directories(runtime_);
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
  }
  ~SocketFolderTest() override {
    if (before_) {
      setenv("XDG_RUNTIME_DIR", before_->c_str(), 1);
    } else {
      // A variable that was unset before must be unset again; an empty value would not be the same
      // state.
      unsetenv("XDG_RUNTIME_DIR");
    }
  }

  TemporaryPrefix prefix_;
  std::filesystem::path runtime_ = prefix_.Root() / "runtime";
  std::optional<std::string> before_;
};

TEST_F(SocketFolderTest, AShortPrivateFolderOfTheRuntimeFolderWhateverThePrefixsPath) {
  // A Unix socket address holds only about a hundred bytes of path, so a root with a 200-character
  // component could not hold sockets itself. The folder's name must stay at 16 characters
  // regardless.
  SetPrefixRoot(prefix_.Root() / std::string(200, 'p'));
  const std::filesystem::path folder = MakeSocketFolder();
  EXPECT_EQ(folder.parent_path(), runtime_ / "zemro");
  EXPECT_EQ(folder.filename().string().size(), 16u);
  for (const auto& made : {folder, folder.parent_path()}) {
    // lstat looks at the entry itself, so a link in place of the folder would not pass on its
    // target's mode.
    struct stat status {};
    ASSERT_EQ(::lstat(made.c_str(), &status), 0);
    // The mask 07777 includes the set-id and sticky bits, so the mode must be exactly 0700.
    EXPECT_EQ(status.st_mode & 07777, static_cast<mode_t>(S_IRWXU)) << made;
  }
  RemoveSocketFolder();
  EXPECT_FALSE(std::filesystem::exists(folder));
  EXPECT_TRUE(std::filesystem::exists(folder.parent_path())) << "the base stays for the user's other prefixes";
  SetPrefixRoot(prefix_.Root());
}

TEST_F(SocketFolderTest, OnePrefixOneFolderHoweverItIsNamed) {
  std::filesystem::create_directory_symlink(prefix_.Root(), runtime_ / "link");
  const std::filesystem::path direct = SocketFolder();
  // Goes through a link, a "." and a "drive_c/.." pair back to the same root. The folder must
  // depend on where the root leads rather than on its spelling.
  SetPrefixRoot(runtime_ / "link" / "." / "drive_c" / "..");
  EXPECT_EQ(SocketFolder(), direct);
  // A really different root must get a different folder, or two prefixes would share sockets.
  SetPrefixRoot(prefix_.Root() / "drive_c");
  EXPECT_NE(SocketFolder(), direct);
  SetPrefixRoot(prefix_.Root());
}

TEST_F(SocketFolderTest, WithoutARuntimeFolderTheUsersOwnUnderTheTemporaryFolder) {
  unsetenv("XDG_RUNTIME_DIR");
  // The user id in the name keeps users apart in a temporary folder they share.
  EXPECT_EQ(SocketBase(), std::filesystem::temp_directory_path() / ("zemro-" + std::to_string(::geteuid())));
}

// One way to spoil the base: `name` labels the test, `spoil` is a plain function pointer that the
// captureless lambdas convert to, and `why` must appear in the error text.
struct SpoiledBase {
  const char* name;
  void (*spoil)(const std::filesystem::path& base);
  const char* why;
};

class SpoiledBaseTest : public SocketFolderTest, public ::testing::WithParamInterface<SpoiledBase> {};

TEST_P(SpoiledBaseTest, IsRefusedSayingWhichAndWhy) {
  // Must come before MakeSocketFolder, while the base does not exist yet, since each `spoil`
  // creates it.
  GetParam().spoil(SocketBase());
  try {
    MakeSocketFolder();
    // Reached only when nothing was thrown, which would otherwise let the test pass without
    // checking anything.
    ADD_FAILURE() << "made sockets' folder in a spoiled base";
  } catch (const std::system_error& failure) {
    const std::string text = failure.what();
    EXPECT_NE(text.find(SocketBase().string()), std::string::npos) << text;
    EXPECT_NE(text.find(GetParam().why), std::string::npos) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SpoiledBaseTest,
                         ::testing::Values(SpoiledBase{"writable_by_others",
                                                       [](const std::filesystem::path& base) {
                                                         std::filesystem::create_directory(base);
                                                         // Set explicitly because the umask usually strips
                                                         // write permission for others from a new folder.
                                                         std::filesystem::permissions(base,
                                                                                      std::filesystem::perms::all);
                                                       },
                                                       "is writable by other users"},
                                           SpoiledBase{"a_link",
                                                       [](const std::filesystem::path& base) {
                                                         // The link leads to a real folder, so a check that
                                                         // followed links would wrongly accept it.
                                                         std::filesystem::create_directory(base.string() + ".real");
                                                         std::filesystem::create_directory_symlink(
                                                             base.string() + ".real", base);
                                                       },
                                                       "is not a folder"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace machine
