// mkprefix --browser-profiles-from-home: the user's own Chrome and Firefox profiles are copied, only the files the
// browser clean-up reads, into the places of a Windows installation; HOME is only read, and a running browser stops it.

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "RunToCompletion.h"
#include "machine/TemporaryPrefix.h"

namespace {

namespace stdfs = std::filesystem;

// Builds a small HOME with both browsers in it and runs the real mkprefix on it as a child
// process, so that the tests see only its exit status and the files it leaves.
class MkprefixBrowserProfilesTest : public ::testing::Test {
 protected:
  MkprefixBrowserProfilesTest() {
    // The list mixes files that must be copied with ones that must stay behind: Login Data, the
    // Cache folder and logins.json.
    for (const char* file :
         {".config/google-chrome/Local State", ".config/google-chrome/Default/Preferences",
          ".config/google-chrome/Default/History", ".config/google-chrome/Default/History-journal",
          ".config/google-chrome/Default/Network/Cookies",
          ".config/google-chrome/Default/Extensions/abc/1.0/manifest.json", ".config/google-chrome/Default/Login Data",
          ".config/google-chrome/Default/Cache/data_1", ".mozilla/firefox/profiles.ini",
          ".mozilla/firefox/k3x9.default/prefs.js", ".mozilla/firefox/k3x9.default/places.sqlite",
          ".mozilla/firefox/k3x9.default/places.sqlite-wal", ".mozilla/firefox/k3x9.default/logins.json",
          ".mozilla/firefox/k3x9.default/extensions/a@b.xpi"}) {
      // Each file holds its own relative path, so no two of them have the same bytes.
      Write(home_ / file, file);
    }
    // This replaces the placeholder text written above with a real profile list, whose Path entry
    // leads to the k3x9.default folder.
    Write(home_ / ".mozilla/firefox/profiles.ini",
          "[General]\nStartWithLastProfile=1\n\n[Profile0]\nName=default\nIsRelative=1\nPath=k3x9.default\n");
  }
  static void Write(const stdfs::path& file, const std::string& text) {
    stdfs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  // Every file under HOME with its bytes and time, to see that nothing there changed.
  std::map<std::string, std::string> HomeState() const {
    std::map<std::string, std::string> state;
    for (const stdfs::directory_entry& entry : stdfs::recursive_directory_iterator(home_)) {
      std::ostringstream bytes;
      // A folder contributes no bytes but still gets an entry with its time, so an added or
      // removed file shows up there too.
      if (entry.is_regular_file()) {
        bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
      }
      state[entry.path().string()] =
          bytes.str() + "@" + std::to_string(stdfs::last_write_time(entry.path()).time_since_epoch().count());
    }
    return state;
  }
  // HOME is set through env for the child alone; the test's own environment stays as it is. The
  // result is the exit status of mkprefix.
  int Make(const stdfs::path& made) const {
    return testsupport::RunToCompletion(
        {"/usr/bin/env", "HOME=" + home_.string(), ZM_MKPREFIX, made.string(), "--browser-profiles-from-home"});
  }

  machine::TemporaryPrefix scratch_;
  // Built from scratch_, which therefore has to be declared before it.
  stdfs::path home_ = scratch_.Root() / "home";
};

TEST_F(MkprefixBrowserProfilesTest, CopiesOnlyTheListedFilesAndWritesNothingUnderHome) {
  // Taken before the run, as the comparison at the end needs the untouched state.
  const std::map<std::string, std::string> before = HomeState();
  const stdfs::path made = scratch_.Root() / "made";

  ASSERT_EQ(Make(made), 0);

  const stdfs::path chrome = made / "drive_c/Users/user/AppData/Local/Google/Chrome/User Data";
  const stdfs::path firefox = made / "drive_c/Users/user/AppData/Roaming/Mozilla/Firefox";
  for (const stdfs::path& copied :
       {chrome / "Local State", chrome / "Default/Preferences", chrome / "Default/History",
        chrome / "Default/History-journal", chrome / "Default/Network/Cookies",
        chrome / "Default/Extensions/abc/1.0/manifest.json", firefox / "profiles.ini",
        firefox / "k3x9.default/prefs.js", firefox / "k3x9.default/places.sqlite",
        firefox / "k3x9.default/places.sqlite-wal", firefox / "k3x9.default/extensions/a@b.xpi"}) {
    EXPECT_TRUE(stdfs::is_regular_file(copied)) << copied;
  }
  // The folder Cache itself must be missing, not just the file in it.
  for (const stdfs::path& left :
       {chrome / "Default/Login Data", chrome / "Default/Cache", firefox / "k3x9.default/logins.json"}) {
    EXPECT_FALSE(stdfs::exists(left)) << left;
  }
  EXPECT_EQ(HomeState(), before);
}

TEST_F(MkprefixBrowserProfilesTest, RefusesWhileABrowserRuns) {
  for (const char* lock : {".config/google-chrome/SingletonLock", ".mozilla/firefox/k3x9.default/lock"}) {
    // The link points at nothing, so a check that follows links would report no lock; the link
    // itself has to be noticed.
    stdfs::create_symlink("myhost-4242", home_ / lock);
    const stdfs::path made = scratch_.Root() / "made";

    EXPECT_EQ(Make(made), 1) << lock;

    // The refusal has to come before anything is created: not even the folder of the new prefix
    // may exist.
    EXPECT_FALSE(stdfs::exists(made)) << lock;
    // Removes the link itself, so that the second round tests the Firefox lock alone.
    stdfs::remove(home_ / lock);
  }
}

}  // namespace
