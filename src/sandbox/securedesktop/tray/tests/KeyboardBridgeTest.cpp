/*
 * Runs the keyboard bridge against a scripted device: two workers keep a read waiting each, type
 * the keys an answer brings and read again until the stop event is set or a read fails. The tests
 * answer reads, wait until two are waiting again and then look at the recorded inputs. Join
 * returns one exit code per worker, which shows how each ended. The last test reaches the bridge
 * through TrayDesktopHost, which also forwards calls to a shell.
 */
#include "sandbox/securedesktop/tray/KeyboardBridge.h"

#include <vector>

#include <gtest/gtest.h>

#include "fs/ScriptedDevice.h"
#include "sandbox/securedesktop/tray/TrayDesktopHost.h"
#include "win32/Event.h"
#include "win32/Input.h"
#include "win32/KernelObject.h"

namespace {

// A device completion: the count, then records of flags and scan code.
std::vector<BYTE> Keys(int32_t count, const std::vector<std::pair<uint16_t, uint16_t>>& records) {
  // The buffer starts zeroed and always has the full area size, so records left out read as flags
  // 0 and scan code 0. The count is written as given and need not match the records.
  std::vector<BYTE> bytes(notify::kKeyOutputAreaSize, 0);
  const auto raw = static_cast<uint32_t>(count);
  for (size_t index = 0; index < 4; ++index) {
    bytes[index] = static_cast<BYTE>(raw >> (8 * index));
  }
  for (size_t index = 0; index < records.size(); ++index) {
    const auto [flags, scan] = records[index];
    bytes[4 + 4 * index] = static_cast<BYTE>(flags);
    bytes[5 + 4 * index] = static_cast<BYTE>(flags >> 8);
    bytes[6 + 4 * index] = static_cast<BYTE>(scan);
    bytes[7 + 4 * index] = static_cast<BYTE>(scan >> 8);
  }
  return bytes;
}

class KeyboardBridgeTest : public ::testing::Test {
 protected:
  KeyboardBridgeTest() { win32::ClearSentInputs(); }
  // The stop has to be set before Join, or workers still waiting for keys would never return. The
  // event is closed only after the join, because the workers wait on it until then. A test that
  // has already stopped and joined runs through the same steps again.
  ~KeyboardBridgeTest() override {
    SetEvent(stop_);
    bridge_.Join();
    CloseHandle(stop_);
    win32::ClearSentInputs();
  }

  // A manual-reset event stays signalled, so one SetEvent releases both workers. It is declared
  // before the bridge, whose initializer takes the handle.
  HANDLE stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  notify::KeyboardBridge bridge_{stop_};
};

TEST_F(KeyboardBridgeTest, KeysFromTheDeviceAreTypedByScanCodeAndTheReadIsIssuedAgain) {
  fs::ScriptedDevice device(notify::kKeyboardDevice, notify::kReadKeysRequest);
  ASSERT_TRUE(bridge_.Start());
  EXPECT_EQ(bridge_.Workers(), 2u);
  EXPECT_FALSE(bridge_.Start()) << "one bridge";
  device.WaitForWaitingRequests(2);

  device.Answer(Keys(3, {{0, 0x1E}, {1, 0x1E}, {2, 0x4B}}));
  // This wait makes the check below reliable: a worker issues its next read after typing, so two
  // waiting reads mean the answered keys have been sent.
  device.WaitForWaitingRequests(2);
  const std::vector<INPUT> typed = win32::SentInputs();
  ASSERT_EQ(typed.size(), 3u);
  const DWORD expected[] = {KEYEVENTF_SCANCODE, KEYEVENTF_SCANCODE | KEYEVENTF_KEYUP,
                            KEYEVENTF_SCANCODE | KEYEVENTF_EXTENDEDKEY};
  const WORD scans[] = {0x1E, 0x1E, 0x4B};
  for (size_t index = 0; index < typed.size(); ++index) {
    EXPECT_EQ(typed[index].type, INPUT_KEYBOARD);
    EXPECT_EQ(typed[index].ki.wVk, 0);
    EXPECT_EQ(typed[index].ki.wScan, scans[index]);
    EXPECT_EQ(typed[index].ki.dwFlags, expected[index]);
  }

  // A count beyond the area types the twenty records there are; a negative one nothing.
  win32::ClearSentInputs();
  device.Answer(Keys(-4, {{0, 0x10}}));
  device.WaitForWaitingRequests(2);
  device.Answer(Keys(500, {}));
  device.WaitForWaitingRequests(2);
  // The count of -4 adds nothing and 500 is limited to 20, so both answers together give 20
  // inputs, even though the records of the second are all zero.
  EXPECT_EQ(win32::SentInputs().size(), 20u);

  SetEvent(stop_);
  EXPECT_EQ(bridge_.Join(), (std::vector<DWORD>{0, 0}));
  EXPECT_EQ(device.OpenHandles(), 0u);
  EXPECT_EQ(device.WaitingRequests(), 0u) << "the close dropped the reads left waiting";
}

TEST_F(KeyboardBridgeTest, WithoutTheDeviceThereIsNoBridge) {
  EXPECT_FALSE(bridge_.Start());
  EXPECT_EQ(bridge_.Workers(), 0u);
}

// The stop ends workers waiting for keys at once, without a key or a time-out.
TEST_F(KeyboardBridgeTest, TheStopEventEndsTheWaitingWorkers) {
  fs::ScriptedDevice device(notify::kKeyboardDevice, notify::kReadKeysRequest);
  ASSERT_TRUE(bridge_.Start());
  device.WaitForWaitingRequests(2);
  SetEvent(stop_);
  EXPECT_EQ(bridge_.Join(), (std::vector<DWORD>{0, 0}));
  // The workers are gone by now, so an answer arriving late must not be typed.
  device.Answer(Keys(1, {{0, 0x1E}}));
  EXPECT_TRUE(win32::SentInputs().empty());
}

TEST_F(KeyboardBridgeTest, AFailingReadEndsItsWorkerWithTheError) {
  // The device is scripted for another request code than the one the bridge sends, so both reads
  // fail and each worker exits with error 1.
  fs::ScriptedDevice device(notify::kKeyboardDevice, 0x1234);
  ASSERT_TRUE(bridge_.Start());
  EXPECT_EQ(bridge_.Join(), (std::vector<DWORD>{1, 1})) << "ERROR_INVALID_FUNCTION";
}

// Counts how often the thread start is forwarded; the other calls do nothing, and no desktop is
// ever reported as present.
class RecordingShell final : public notify::SecureDesktopHost {
 public:
  bool DesktopPresent() override { return false; }
  bool CreateDesktop() override { return true; }
  void SwitchToDesktop() override {}
  void SwitchToDefault() override {}
  void StartDesktopThreads() override { ++threadStarts; }
  void SetRequesterEvent(const std::u16string&) override {}
  void PostTaskbarEvent(WPARAM, LPARAM) override {}
  void StartBrowser(uint32_t, uint16_t, const std::optional<std::u16string>&) override {}

  int threadStarts = 0;
};

// However often a desktop is made, at most two workers type its keys.
TEST(TrayDesktopHostTest, TheDesktopsThreadsStartOneKeyboardBridge) {
  fs::ScriptedDevice device(notify::kKeyboardDevice, notify::kReadKeysRequest);
  const HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  RecordingShell shell;
  {
    notify::TrayDesktopHost host(shell, stop);
    host.StartDesktopThreads();
    host.StartDesktopThreads();
    // Both calls reach the shell, but the second adds no workers: there are still two, sharing a
    // single device handle.
    EXPECT_EQ(shell.threadStarts, 2);
    EXPECT_EQ(host.KeyboardWorkers(), 2u);
    EXPECT_EQ(device.OpenHandles(), 1u);
    // The stop is set while the host still exists; once the scope has closed, the device handle
    // must be closed too.
    SetEvent(stop);
  }
  EXPECT_EQ(device.OpenHandles(), 0u);
  CloseHandle(stop);
}

}  // namespace
