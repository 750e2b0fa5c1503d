#include "fs/ScriptedDevice.h"

#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "fs/DeviceIo.h"
#include "fs/Files.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/Waits.h"

namespace {

constexpr DWORD kReadKeys = 0x82C00030;
constexpr const char16_t* kPath = u"\\\\.\\kdwKbd";

// The overlapped flag lets a request stay pending; the test of standing answers opens its device
// without it, since those requests complete at once.
HANDLE Open(const char16_t* path) {
  return CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
}

class ScriptedDeviceTest : public ::testing::Test {
 protected:
  ~ScriptedDeviceTest() override { CloseHandle(event_); }

  fs::ScriptedDevice device_{kPath, kReadKeys};
  // A manual-reset event that starts unsignalled. A successful wait does not reset it, so looking
  // at its state with a zero timeout changes nothing.
  HANDLE event_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
};

TEST_F(ScriptedDeviceTest, AnOverlappedRequestWaitsForTheNextAnswerWhichCompletesIt) {
  // The path differs from kPath in case, so opening also shows that device names are compared
  // without regard to case.
  const HANDLE handle = Open(u"\\\\.\\KDWKBD");
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  EXPECT_EQ(device_.OpenHandles(), 1u);
  std::array<BYTE, 4> area{};
  OVERLAPPED overlapped{};
  overlapped.hEvent = event_;
  SetLastError(0);
  // The request keeps using area and overlapped after this call returns, so both must stay in
  // place until the answer arrives.
  EXPECT_FALSE(DeviceIoControl(handle, kReadKeys, nullptr, 0, area.data(), 4, nullptr, &overlapped));
  EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
  EXPECT_EQ(device_.WaitingRequests(), 1u);
  DWORD transferred = 9;
  EXPECT_FALSE(GetOverlappedResult(handle, &overlapped, &transferred, FALSE));
  EXPECT_EQ(GetLastError(), ERROR_IO_INCOMPLETE);
  EXPECT_EQ(WaitForSingleObject(event_, 0), static_cast<DWORD>(WAIT_TIMEOUT));

  // Completion happens inside this call: the first 4 of the 6 bytes are copied and the event is
  // signalled, so the wait below needs no timeout.
  device_.Answer({1, 2, 3, 4, 5, 6});
  EXPECT_EQ(WaitForSingleObject(event_, 0), WAIT_OBJECT_0);
  ASSERT_TRUE(GetOverlappedResult(handle, &overlapped, &transferred, FALSE));
  EXPECT_EQ(transferred, 4u) << "cut to the output area";
  EXPECT_EQ(area, (std::array<BYTE, 4>{1, 2, 3, 4}));
  EXPECT_EQ(device_.WaitingRequests(), 0u);
  CloseHandle(handle);
  EXPECT_EQ(device_.OpenHandles(), 0u);
}

TEST_F(ScriptedDeviceTest, AnAnswerGivenBeforeTheRequestCompletesItAtOnce) {
  const HANDLE handle = Open(kPath);
  // No request is waiting yet, so the answer is kept. The first request takes it and returns 2
  // bytes; the second finds none.
  device_.Answer({7, 8});
  std::array<BYTE, 4> area{};
  DWORD returned = 0;
  EXPECT_TRUE(DeviceIoControl(handle, kReadKeys, nullptr, 0, area.data(), 4, &returned, nullptr));
  EXPECT_EQ(returned, 2u);
  EXPECT_EQ(area[1], 8);
  SetLastError(0);
  EXPECT_FALSE(DeviceIoControl(handle, kReadKeys, nullptr, 0, area.data(), 4, &returned, nullptr))
      << "nothing left, and no OVERLAPPED to wait with";
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // A code the device was not told about is refused outright instead of waiting.
  EXPECT_FALSE(DeviceIoControl(handle, 0x1234, nullptr, 0, area.data(), 4, &returned, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FUNCTION);
  CloseHandle(handle);
}

// A request left waiting must not write into a buffer its owner freed after closing the handle.
TEST_F(ScriptedDeviceTest, ClosingTheHandleDropsItsWaitingRequests) {
  const HANDLE handle = Open(kPath);
  std::vector<BYTE> area(4, 0);
  OVERLAPPED overlapped{};
  overlapped.hEvent = event_;
  // The result is not checked here; the count of waiting requests below confirms that the call
  // stayed pending.
  DeviceIoControl(handle, kReadKeys, nullptr, 0, area.data(), 4, nullptr, &overlapped);
  ASSERT_EQ(device_.WaitingRequests(), 1u);
  CloseHandle(handle);
  EXPECT_EQ(device_.WaitingRequests(), 0u);
  // area is still allocated here, so a late write would show up as changed bytes.
  device_.Answer({9, 9, 9, 9});
  EXPECT_EQ(area, std::vector<BYTE>(4, 0));
  EXPECT_EQ(WaitForSingleObject(event_, 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST(ScriptedDeviceStandingTest, StandingAnswersAndErrorsServeEveryRequestOfTheirCode) {
  constexpr DWORD kSetting = 0x82AC8348;
  constexpr DWORD kFailing = 0x82AC8350;
  constexpr DWORD kUnknown = 0x82AC8000;
  fs::ScriptedDevice device(u"\\\\.\\kdwSnx");
  device.AnswerAlways(kSetting, {1, 0, 0, 0, 9});
  device.FailAlways(kFailing, ERROR_NOT_READY);
  const HANDLE handle =
      CreateFileW(u"\\\\.\\kdwSnx", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  // Two rounds show that a standing answer is not used up by the first request.
  for (int request = 0; request < 2; ++request) {
    std::array<BYTE, 4> area{};
    DWORD returned = 0;
    ASSERT_TRUE(DeviceIoControl(handle, kSetting, nullptr, 0, area.data(), 4, &returned, nullptr));
    EXPECT_EQ(returned, 4U) << "cut to the output area";
    EXPECT_EQ(area[0], 1);
  }
  EXPECT_FALSE(DeviceIoControl(handle, kFailing, nullptr, 0, nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
  EXPECT_FALSE(DeviceIoControl(handle, kUnknown, nullptr, 0, nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FUNCTION);
  // The log keeps the order of arrival and includes requests that failed or had an unknown code.
  EXPECT_EQ(device.Requests(), (std::vector<DWORD>{kSetting, kSetting, kFailing, kUnknown}));
  CloseHandle(handle);
}

TEST(ScriptedDeviceRegistryTest, OnlyARegisteredDeviceOpens) {
  EXPECT_EQ(Open(kPath), INVALID_HANDLE_VALUE);
  {
    // Constructing the device registers its path and leaving the block removes it. The handle is
    // closed first, while the device still exists.
    fs::ScriptedDevice device(kPath, kReadKeys);
    const HANDLE handle = Open(kPath);
    EXPECT_NE(handle, INVALID_HANDLE_VALUE);
    CloseHandle(handle);
  }
  EXPECT_EQ(Open(kPath), INVALID_HANDLE_VALUE) << "gone with its device";
}

}  // namespace
