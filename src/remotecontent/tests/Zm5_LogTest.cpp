/*
 * Tests the ipm.log writer, a single object for the whole process whose path comes from the
 * registry. InitPath reads the product key and sets the path; Write then appends stamped lines to
 * that file. Because the object outlives each test while the temporary registry and folders do
 * not, tests that depend on the path call InitPath again after preparing their key. The derived
 * fixture does this in SetUp and also fixes the clock.
 */
#include "remotecontent/Zm5_Log.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"
#include "registry/Registry.h"

namespace {

class Zm5_LogTest : public ::testing::Test {
 protected:
  // With a null folder the key is created without its DataFolder value, the case between no key at
  // all and a complete one.
  static void CreateProductKey(const char16_t* dataFolder) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (dataFolder != nullptr) {
      const std::u16string value(dataFolder);
      // The size is in bytes and includes the terminating null, as REG_SZ data requires.
      ASSERT_EQ(RegSetValueExW(key, u"DataFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                               static_cast<DWORD>((value.size() + 1) * sizeof(char16_t))),
                ERROR_SUCCESS);
    }
    RegCloseKey(key);
  }

  machine::TemporaryPrefix prefix_;
};

// A data folder with its "log" folder, and ipm.log in it.
class Zm5_LogWriteTest : public Zm5_LogTest {
 protected:
  void SetUp() override {
    CreateProductKey(u"C:\\ProgramData\\ZEMRO Software\\Zemro");
    // Creates only the folder, not ipm.log, so the first write has to create the file.
    std::filesystem::create_directories(HostPath().parent_path());
    ASSERT_EQ(Zm5_Log::GetInstance().InitPath(), ERROR_SUCCESS);
  }

  static std::filesystem::path HostPath() {
    std::filesystem::path host;
    EXPECT_EQ(machine::MapWindowsPath(u"C:\\ProgramData\\ZEMRO Software\\Zemro\\log\\ipm.log", host), 0u);
    return host;
  }
  static std::optional<std::string> Bytes() {
    std::ifstream file(HostPath(), std::ios::binary);
    if (!file) {
      return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
};

TEST_F(Zm5_LogTest, ThePathIsTheSuitesLogFolderWithIpmLog) {
  CreateProductKey(u"C:\\ProgramData\\ZEMRO Software\\Zemro");
  Zm5_Log& log = Zm5_Log::GetInstance();
  EXPECT_EQ(log.InitPath(), ERROR_SUCCESS);
  EXPECT_EQ(log.path(), u"C:\\ProgramData\\ZEMRO Software\\Zemro\\log\\ipm.log");
}

TEST_F(Zm5_LogTest, WithoutTheProductKeyThePathIsEmptyAndTheRegistrysErrorAnswers) {
  Zm5_Log& log = Zm5_Log::GetInstance();
  // The object may still hold the path of an earlier test in the same process; a failing InitPath
  // has to clear it.
  EXPECT_EQ(log.InitPath(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(log.path(), u"");
}

TEST_F(Zm5_LogTest, AProductKeyWithoutDataFolderLeavesThePathEmpty) {
  CreateProductKey(nullptr);
  Zm5_Log& log = Zm5_Log::GetInstance();
  // Success does not mean there is a path: a missing value is no error here, and a caller has to
  // look at path() to tell.
  EXPECT_EQ(log.InitPath(), ERROR_SUCCESS);
  EXPECT_EQ(log.path(), u"");
}

TEST_F(Zm5_LogTest, GetInstanceAnswersTheSameObjectFromAnyThread) {
  Zm5_Log* fromWorker = nullptr;
  std::thread worker([&] { fromWorker = &Zm5_Log::GetInstance(); });
  // The join must come before the comparison: it makes the worker's assignment visible to this
  // thread.
  worker.join();
  EXPECT_EQ(fromWorker, &Zm5_Log::GetInstance());
}

TEST_F(Zm5_LogTest, WithoutLogFolderAndDataFolderNothingIsEverWritten) {
  CreateProductKey(nullptr);
  Zm5_Log& log = Zm5_Log::GetInstance();
  ASSERT_EQ(log.InitPath(), ERROR_SUCCESS);
  // Write answers 0 although nothing reaches a file, so its result does not tell whether the line
  // was stored.
  EXPECT_EQ(log.Write(u"lost"), 0);
  std::filesystem::path drive;
  ASSERT_EQ(machine::MapWindowsPath(u"C:\\", drive), 0u);
  // Walks the whole mapped drive, so a file put into some fallback folder would be found as well.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(drive)) {
    EXPECT_NE(entry.path().filename(), "ipm.log");
  }
}

TEST_F(Zm5_LogWriteTest, EachWriteIsAStampedUtf8LineInCallOrder) {
  struct Case {
    const char16_t* text;
    const char* line;
  };
  // The clock moves 61 seconds after each write, giving 12:00:00, 12:01:01 and 12:02:02. U+00E4
  // takes two bytes in UTF-8 and U+4E2D three. In the address the value of p_jat is masked while
  // that of p_jbw stays.
  const Case cases[] = {
      {u"first", "1/1/2025 12:00:00 AM  first\r\n"},
      {u"zweite \u00e4\u4e2d", "1/1/2025 12:01:01 AM  zweite \xc3\xa4\xe4\xb8\xad\r\n"},
      {u"https://h/?p_jat=tok&p_jbw=1", "1/1/2025 12:02:02 AM  https://h/?p_jat=***&p_jbw=1\r\n"},
  };
  std::string expected;
  for (const Case& c : cases) {
    EXPECT_EQ(Zm5_Log::GetInstance().Write(c.text), 0);
    expected += c.line;
    clock_.Advance(61 * 1000);
  }
  EXPECT_EQ(Bytes(), expected);
}

TEST_F(Zm5_LogWriteTest, ATimeWithoutLocalFormIsUnknown) {
  clock_.SetSystemTime(SYSTEMTIME{3001, 1, 1, 1, 0, 0, 0, 0});
  Zm5_Log::GetInstance().Write(u"late");
  // Only the stamp is replaced; the two blanks, the text and the line end are as usual.
  EXPECT_EQ(Bytes(), "unknown  late\r\n");
}

TEST_F(Zm5_LogWriteTest, LinesFromSeveralThreadsNeverInterleave) {
  constexpr int kThreads = 4;
  constexpr int kLinesEach = 200;
  // Long lines make a torn write likely to show.
  const std::u16string longText(500, u'x');
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    // The number is captured by value because the loop goes on changing t; longText can be a
    // reference since the threads are joined before it ends.
    writers.emplace_back([t, &longText] {
      for (int i = 0; i < kLinesEach; ++i) {
        Zm5_Log::GetInstance().Write((crt::FormatW(u"%d", t) + longText).c_str());
      }
    });
  }
  for (std::thread& writer : writers) {
    writer.join();
  }
  // A missing file reads as no lines and fails the count below.
  std::istringstream lines(Bytes().value_or(""));
  std::map<std::string, int> counts;
  for (std::string line; std::getline(lines, line);) {
    ++counts[line];
  }
  // The clock stands still, so all 200 lines of one thread are equal and four threads give four
  // distinct lines. A mixed line would add a fifth.
  ASSERT_EQ(counts.size(), static_cast<size_t>(kThreads));
  for (const auto& [line, count] : counts) {
    EXPECT_EQ(count, kLinesEach);
    // getline drops the line feed but leaves the carriage return, hence the extra 1: 23 + 500 + 1
    // = 524.
    EXPECT_EQ(line.size(), std::string("1/1/2025 12:00:00 AM  0").size() + longText.size() + 1);
  }
}

}  // namespace
