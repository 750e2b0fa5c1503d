#include "remotecontent/Zm5_Log.h"

#include <thread>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "machine/TemporaryPrefix.h"
#include "registry/Registry.h"

namespace {

class Zm5_LogTest : public ::testing::Test {
 protected:
  static void CreateProductKey(const char16_t* dataFolder) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (dataFolder != nullptr) {
      const std::u16string value(dataFolder);
      ASSERT_EQ(RegSetValueExW(key, u"DataFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                               static_cast<DWORD>((value.size() + 1) * sizeof(char16_t))),
                ERROR_SUCCESS);
    }
    RegCloseKey(key);
  }

  machine::TemporaryPrefix prefix_;
};

TEST_F(Zm5_LogTest, ThePathIsTheSuitesLogFolderWithIpmLog) {
  CreateProductKey(u"C:\\ProgramData\\ZEMRO Software\\Zemro");
  Zm5_Log& log = Zm5_Log::GetInstance();
  EXPECT_EQ(log.InitPath(), ERROR_SUCCESS);
  EXPECT_EQ(log.path(), u"C:\\ProgramData\\ZEMRO Software\\Zemro\\log\\ipm.log");
}

TEST_F(Zm5_LogTest, WithoutTheProductKeyThePathIsEmptyAndTheRegistrysErrorAnswers) {
  Zm5_Log& log = Zm5_Log::GetInstance();
  EXPECT_EQ(log.InitPath(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(log.path(), u"");
}

TEST_F(Zm5_LogTest, AProductKeyWithoutDataFolderLeavesThePathEmpty) {
  CreateProductKey(nullptr);
  Zm5_Log& log = Zm5_Log::GetInstance();
  EXPECT_EQ(log.InitPath(), ERROR_SUCCESS);
  EXPECT_EQ(log.path(), u"");
}

TEST_F(Zm5_LogTest, GetInstanceAnswersTheSameObjectFromAnyThread) {
  Zm5_Log* fromWorker = nullptr;
  std::thread worker([&] { fromWorker = &Zm5_Log::GetInstance(); });
  worker.join();
  EXPECT_EQ(fromWorker, &Zm5_Log::GetInstance());
}

}  // namespace
