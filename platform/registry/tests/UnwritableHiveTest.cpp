/*
 * Checks that registry writes which cannot reach the disk return an error and leave both the
 * readable state and the hive's files unchanged. Each test takes a snapshot of the hive text and
 * folder listing or starts from an empty folder, then blocks writing by folder mode or by file
 * size limit, and compares afterwards. The folder mode binds root only while a
 * WithoutPermissionOverride lives, so both are needed together. The fixture's destructor undoes
 * the mode and closes the keys that Create opened.
 */
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <linux/capability.h>

#include "crt/ErrorCodes.h"
#include "machine/Prefix.h"
#include "machine/TemporaryPrefix.h"
#include "registry/Registry.h"

namespace {

// Root writes into folders whatever their mode says; this thread gives up that override (its effective
// capabilities, which are per thread) while it lives, so a folder's mode binds it as it binds any user.
class WithoutPermissionOverride {
 public:
  // If the capabilities cannot be read, nothing is changed and dropped_ stays false, so the
  // destructor has nothing to restore.
  WithoutPermissionOverride() {
    if (::syscall(SYS_capget, &header_, saved_) != 0) {
      return;
    }
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    // Only the effective set loses these bits. The permitted set keeps them, which is what lets
    // the destructor raise them again.
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
    dropped_ = ::syscall(SYS_capset, &header_, reduced) == 0;
  }
  ~WithoutPermissionOverride() {
    if (dropped_) {
      ::syscall(SYS_capset, &header_, saved_);
    }
  }
  WithoutPermissionOverride(const WithoutPermissionOverride&) = delete;
  WithoutPermissionOverride& operator=(const WithoutPermissionOverride&) = delete;

 private:
  // Version 3 splits the 64 capability bits over two 32-bit structs, hence the arrays of two; pid
  // 0 means the calling thread.
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2] = {};
  bool dropped_ = false;
};

class UnwritableHiveTest : public ::testing::Test {
 protected:
  // This body runs before prefix_ is destroyed, so the folder is writable again by the time the
  // prefix goes.
  ~UnwritableHiveTest() override {
    std::filesystem::permissions(machine::RegistryFolder(), std::filesystem::perms::owner_all);
    for (HKEY key : opened_) {
      RegCloseKey(key);
    }
  }

  HKEY Create(const char16_t* path) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), 0);
    opened_.push_back(key);
    return key;
  }

  // The size is in bytes and counts the terminator: "value" has 5 units, so (5 + 1) * 2 = 12
  // bytes.
  static LSTATUS SetText(HKEY key, const char16_t* name, const std::u16string& text) {
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * 2));
  }

  static std::u16string GetText(HKEY key, const char16_t* name) {
    char16_t buffer[64] = {};
    DWORD size = sizeof buffer;
    if (RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size) != 0) {
      return u"<none>";
    }
    return buffer;
  }

  // Sorted because directory iteration has no fixed order, and two listings are compared as
  // vectors.
  static std::vector<std::string> RegistryFiles() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(machine::RegistryFolder())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // A missing file gives an empty string rather than an error.
  static std::string HiveText() {
    std::ifstream in(machine::RegistryFolder() / "hkcu.reg");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Without the write bit no entry can be created, renamed or removed here, while read and execute
  // still let the tests list the folder and open its files.
  static void MakeRegistryFolderReadOnly() {
    std::filesystem::permissions(machine::RegistryFolder(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  }

  machine::TemporaryPrefix prefix_;
  std::vector<HKEY> opened_;
};

bool IsRefusal(LSTATUS status) {
  return status == static_cast<LSTATUS>(ERROR_ACCESS_DENIED) || status == static_cast<LSTATUS>(ERROR_WRITE_PROTECT);
}

TEST_F(UnwritableHiveTest, EveryWriteAnswersAnErrorAndReadsGoOn) {
  HKEY key = Create(u"Software\\Zemro");
  Create(u"Software\\Zemro\\Child");
  ASSERT_EQ(SetText(key, u"Kept", u"value"), 0);
  const std::string before = HiveText();
  const std::vector<std::string> files = RegistryFiles();

  MakeRegistryFolderReadOnly();
  // Declared after the mode change and alive to the end of the test, so the reads below also run
  // without the override.
  const WithoutPermissionOverride asAnyUser;
  const std::vector<std::pair<const char*, std::function<LSTATUS()>>> writes = {
      {"set a value", [&] { return SetText(key, u"New", u"x"); }},
      {"change a value", [&] { return SetText(key, u"Kept", u"other"); }},
      {"delete a value", [&] { return RegDeleteValueW(key, u"Kept"); }},
      {"create a key",
       [&] {
         HKEY created = nullptr;
         return RegCreateKeyExW(key, u"Fresh", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &created, nullptr);
       }},
      {"delete a key", [&] { return RegDeleteKeyW(key, u"Child"); }},
  };
  for (const auto& [what, write] : writes) {
    SCOPED_TRACE(what);
    // Success is the starting value, so a write that throws before assigning fails the refusal
    // check as well.
    LSTATUS status = 0;
    EXPECT_NO_THROW(status = write());
    EXPECT_TRUE(IsRefusal(status)) << status;
  }

  EXPECT_EQ(GetText(key, u"Kept"), u"value");
  HKEY reopened = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Zemro\\Child", 0, KEY_READ, &reopened), 0);
  RegCloseKey(reopened);
  // The disposition tells an existing key from a new one, which shows that the refused delete did
  // not remove Child from the live tree.
  DWORD disposition = 0;
  EXPECT_EQ(RegCreateKeyExW(key, u"Child", 0, nullptr, 0, KEY_READ, nullptr, &reopened, &disposition), 0);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  RegCloseKey(reopened);
  EXPECT_EQ(HiveText(), before);
  EXPECT_EQ(RegistryFiles(), files);
}

TEST_F(UnwritableHiveTest, AHiveThatWasNeverWrittenAnswersAnErrorToo) {
  // No key is created first, so this write would have to produce the hive's first file.
  MakeRegistryFolderReadOnly();
  const WithoutPermissionOverride asAnyUser;
  HKEY key = nullptr;
  LSTATUS status = 0;
  EXPECT_NO_THROW(status = RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Zemro", 0, nullptr, 0, KEY_ALL_ACCESS,
                                           nullptr, &key, nullptr));
  EXPECT_TRUE(IsRefusal(status)) << status;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Zemro", 0, KEY_READ, &key),
            static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(RegistryFiles().empty());
}

// A write that fails part-way (here the process's file size limit, as a full disk would) leaves the hive
// as it was and no half-written copy beside it.
TEST_F(UnwritableHiveTest, AWriteCutShortLeavesNoNewFile) {
  HKEY key = Create(u"Software\\Zemro");
  ASSERT_EQ(SetText(key, u"Kept", u"value"), 0);
  const std::string before = HiveText();
  const std::vector<std::string> files = RegistryFiles();

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // SIGXFSZ ends the process by default; ignored, it lets the oversized write fail with an error
  // that the registry can report.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit drops, since an unprivileged process could not raise a lowered hard limit
  // again. The 65536 bytes written below are 16 times this limit.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::vector<BYTE> large(65536, 0x5A);
  // The status is kept and checked only after the limit and handler are restored, so the test's
  // own output is not subject to them.
  const LSTATUS status = RegSetValueExW(key, u"Large", 0, REG_BINARY, large.data(), static_cast<DWORD>(large.size()));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_EQ(status, static_cast<LSTATUS>(ERROR_DISK_FULL));
  EXPECT_EQ(HiveText(), before);
  EXPECT_EQ(RegistryFiles(), files);
  // The same write succeeds once the limit is gone, so the failure leaves the key usable.
  EXPECT_EQ(RegSetValueExW(key, u"Large", 0, REG_BINARY, large.data(), static_cast<DWORD>(large.size())), 0);
}

}  // namespace
