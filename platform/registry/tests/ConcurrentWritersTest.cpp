/*
 * Checks that writers running at once do not lose one another's registry values, first as threads
 * of one process and then as two child processes. Every writer uses names of its own under
 * Software\Concurrent, so ValueNames must find the full sum afterwards. Each test works in its own
 * TemporaryPrefix, and the writers are joined or waited for before the count.
 */
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "crt/Utf.h"
#include "machine/TemporaryPrefix.h"
#include "registry/Registry.h"

extern char** environ;

namespace {

pid_t StartWriter(const std::string& prefix, const char* tag, int count) {
  const std::string countText = std::to_string(count);
  const char* arguments[] = {ZM_CONCURRENT_WRITER, prefix.c_str(), tag, countText.c_str(), nullptr};
  pid_t child = 0;
  EXPECT_EQ(posix_spawn(&child, ZM_CONCURRENT_WRITER, nullptr, nullptr, const_cast<char**>(arguments), environ), 0);
  return child;
}

int WaitForExit(pid_t child) {
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  // A writer killed by a signal gives -1, so it cannot pass for exit code 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::set<std::string> ValueNames() {
  HKEY key = nullptr;
  std::set<std::string> names;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Concurrent", 0, KEY_READ, &key) != 0) {
    return names;
  }
  char16_t name[64];
  for (DWORD index = 0;; ++index) {
    // RegEnumValueW reads the room from length and overwrites it with the name's length, so it is
    // set again for each call.
    DWORD length = 64;
    if (RegEnumValueW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != 0) {
      break;
    }
    names.insert(crt::Utf16ToUtf8(std::u16string(name, length)));
  }
  RegCloseKey(key);
  return names;
}

TEST(ConcurrentWritersTest, ThreadsWritingAtOnceLoseNothing) {
  machine::TemporaryPrefix prefix;
  std::vector<std::thread> writers;
  for (int thread = 0; thread < 4; ++thread) {
    // The thread number is captured by value, as the loop moves on while the writer runs.
    writers.emplace_back([thread] {
      HKEY key = nullptr;
      ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Concurrent", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                &key, nullptr),
                0);
      for (int index = 0; index < 50; ++index) {
        const std::u16string name = crt::Utf8ToUtf16("t" + std::to_string(thread) + "-" + std::to_string(index));
        const DWORD number = static_cast<DWORD>(index);
        EXPECT_EQ(RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), 0);
      }
      RegCloseKey(key);
    });
  }
  for (std::thread& writer : writers) {
    writer.join();
  }
  // 4 threads with 50 values each make 200; a write lost to another thread lowers the count.
  EXPECT_EQ(ValueNames().size(), 200u);
}

TEST(ConcurrentWritersTest, TwoProcessesWritingAtOnceLoseNothing) {
  machine::TemporaryPrefix prefix;
  constexpr int kCount = 200;
  const pid_t first = StartWriter(prefix.Root().string(), "first", kCount);
  const pid_t second = StartWriter(prefix.Root().string(), "second", kCount);
  EXPECT_EQ(WaitForExit(first), 0);
  EXPECT_EQ(WaitForExit(second), 0);

  const std::set<std::string> names = ValueNames();
  EXPECT_EQ(names.size(), 2u * kCount);
  EXPECT_TRUE(names.contains("first-199"));
  EXPECT_TRUE(names.contains("second-0"));
}

}  // namespace
