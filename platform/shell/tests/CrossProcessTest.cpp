/*
 * Runs a second real process, the machine peer, in the same temporary prefix and reaches its
 * window, events and shared memory by name. The peer reports each thing it receives as a line on
 * its standard output, which the test reads back to confirm delivery. Once the peer is killed, its
 * names must be free again. The remaining tests cover unknown names, named events within one
 * process, and the lifetime of the MachineObjects object that CrossProcessTest holds for its
 * tests.
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "PeerProcess.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "machine/TemporaryPrefix.h"
#include "shell/MachineObjects.h"
#include "win32/FileMapping.h"
#include "win32/Win32.h"

namespace {

constexpr DWORD kNoTimeLimit = 0xFFFFFFFF;

// The prefix is declared first, so it exists before objects_ is made and outlives it.
class CrossProcessTest : public ::testing::Test {
 protected:
  machine::TemporaryPrefix prefix_;
  shell::MachineObjects objects_;
};

TEST_F(CrossProcessTest, ASecondProcessReachesTheFirstOnesWindowAndEvents) {
  testing_support::PeerProcess first(ZM_MACHINE_PEER, {prefix_.Root().string()});
  // The peer says this only after its window, events and section exist, so the lookups below
  // cannot run too early.
  ASSERT_EQ(first.ReadLine(), "ready");

  HWND tray = FindWindowW(u"kdw_zm_tray_icon_wndclass", nullptr);
  ASSERT_NE(tray, nullptr);
  const char16_t payload[] = u"/vpn";
  // The size is in bytes and includes the terminator: five characters of two bytes, 10 in all.
  COPYDATASTRUCT copy{0x10203055, sizeof payload, const_cast<char16_t*>(payload)};
  EXPECT_EQ(SendMessageW(tray, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy)), 1);
  EXPECT_EQ(first.ReadLine(), "copydata 10203055 /vpn");
  // 7 is what the peer's window procedure returns for this message, so the answer has travelled
  // back as well.
  EXPECT_EQ(SendMessageW(tray, 0x8409, 0, 1), 7);
  EXPECT_EQ(first.ReadLine(), "message 8409 0 1 relayed");

  // Spelled in another case than the peer's name on purpose: both must mean the same event.
  HANDLE wakeUp = CreateEventW(nullptr, FALSE, FALSE, u"local\\zmpeerevent");
  ASSERT_NE(wakeUp, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(SetEvent(wakeUp));
  EXPECT_EQ(first.ReadLine(), "event");

  HANDLE reply = OpenEventW(SYNCHRONIZE, FALSE, u"Local\\ZmPeerReply");
  ASSERT_NE(reply, nullptr);
  // The peer sets the event before it answers, so the wait that follows finds it set already.
  EXPECT_EQ(SendMessageW(tray, 0x8010, 0, 0), 1);
  EXPECT_EQ(WaitForSingleObject(reply, kNoTimeLimit), WAIT_OBJECT_0);

  HANDLE section = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, u"global\\zmpeersection");
  ASSERT_NE(section, nullptr);
  auto* value = static_cast<uint32_t*>(MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, 4));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(*value, 250u);
  CloseHandle(section);
  EXPECT_EQ(*value, 250u) << "a view outlives its handle";
  EXPECT_TRUE(UnmapViewOfFile(value));

  // The view and handle here are closed by now, which leaves the peer as the section's last
  // holder.
  first.Kill();
  EXPECT_EQ(OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, u"Global\\ZmPeerSection"), nullptr) << "nobody holds it";
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  HANDLE anew = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4, u"Global\\ZmPeerSection");
  ASSERT_NE(anew, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  // A length of 0 maps the whole section.
  value = static_cast<uint32_t*>(MapViewOfFile(anew, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(*value, 0u) << "made anew, zeroed";
  EXPECT_TRUE(UnmapViewOfFile(value));
  CloseHandle(anew);
  // wakeUp is still open here, yet the name counts as new, because the peer that made the event is
  // gone.
  HANDLE again = CreateEventW(nullptr, FALSE, FALSE, u"Local\\ZmPeerEvent");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(FindWindowW(u"kdw_zm_tray_icon_wndclass", nullptr), nullptr);
  for (HANDLE handle : {wakeUp, reply, again}) {
    CloseHandle(handle);
  }
}

// Uses no fixture, as CrossProcessTest would already hold a current object.
TEST(MachineObjectsTest, TheProcessObjectIsCurrentWhileItLives) {
  EXPECT_EQ(shell::MachineObjects::Current(), nullptr);
  {
    shell::MachineObjects objects;
    EXPECT_EQ(shell::MachineObjects::Current(), &objects);
  }
  EXPECT_EQ(shell::MachineObjects::Current(), nullptr);
}

TEST_F(CrossProcessTest, NamesUnknownToEveryProcessAreNotFound) {
  EXPECT_EQ(OpenEventW(SYNCHRONIZE, FALSE, u"Local\\NobodyHasThis"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FindWindowW(u"no_such_window_class", nullptr), nullptr);
}

TEST_F(CrossProcessTest, ANamedEventWithinOneProcessIsOneEvent) {
  HANDLE first = CreateEventW(nullptr, TRUE, FALSE, u"Local\\ZmOwnEvent");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  // Neither the missing "Local\" prefix nor the case makes this a different name.
  HANDLE second = CreateEventW(nullptr, TRUE, FALSE, u"zmownevent");
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(SetEvent(first));
  EXPECT_EQ(WaitForSingleObject(second, kNoTimeLimit), WAIT_OBJECT_0);
  CloseHandle(first);
  CloseHandle(second);
}

TEST_F(CrossProcessTest, ANamedEventEndsWithItsLastHandle) {
  HANDLE first = CreateEventW(nullptr, TRUE, FALSE, u"Local\\ZmAnswerEvent");
  HANDLE opened = OpenEventW(EVENT_MODIFY_STATE, FALSE, u"Local\\ZmAnswerEvent");
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(SetEvent(opened));
  CloseHandle(opened);
  // The initial state passed here has no effect on an existing event: it is still set, as the wait
  // below shows.
  HANDLE held = CreateEventW(nullptr, TRUE, FALSE, u"Local\\ZmAnswerEvent");
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS) << "a handle still holds it";
  EXPECT_EQ(WaitForSingleObject(held, 0), WAIT_OBJECT_0);
  CloseHandle(first);
  CloseHandle(held);

  HANDLE anew = CreateEventW(nullptr, TRUE, FALSE, u"Local\\ZmAnswerEvent");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(WaitForSingleObject(anew, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the old answer went with it";
  CloseHandle(anew);
  EXPECT_EQ(OpenEventW(SYNCHRONIZE, FALSE, u"Local\\ZmAnswerEvent"), nullptr);
}

}  // namespace
