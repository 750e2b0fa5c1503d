/*
 * Checks the requests sent to the sandbox driver and the clipboard policy built on them, against a
 * scripted device that replays set answers and records what it was asked. Each request returns an
 * error code, with 0 for success, and fills its output only then. A null handle makes the call
 * open the device and close it again, while a given handle is used and stays open.
 */
#include "sandbox/securedesktop/SandboxDriver.h"

#include <array>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "fs/ScriptedDevice.h"
#include "machine/TemporaryPrefix.h"
#include "sandbox/securedesktop/ClipboardPolicy.h"
#include "win32/Clipboard.h"
#include "win32/GlobalMemory.h"
#include "win32/Thread.h"
#include "win32/Waits.h"

namespace {

// Lays the numbers out as the raw bytes a device answer consists of.
std::vector<BYTE> Words(std::initializer_list<DWORD> words) {
  std::vector<BYTE> bytes(words.size() * sizeof(DWORD));
  std::memcpy(bytes.data(), std::data(words), bytes.size());
  return bytes;
}

TEST(SandboxDriverTest, WithoutTheDeviceEveryRequestAnswersTheOpensErrorAndChangesNothing) {
  machine::TemporaryPrefix prefix;
  // A value no answer would supply here, so that finding it unchanged shows the failed calls wrote
  // nothing.
  DWORD value = 77;
  EXPECT_NE(sandbox::SnxDriverGetFadeEffect(nullptr, &value), 0U);
  EXPECT_NE(sandbox::SnxDriverGetSecuredDns(INVALID_HANDLE_VALUE, &value), 0U);
  EXPECT_EQ(value, 77U);
  EXPECT_NE(sandbox::SnxDriverNotifyLeave(nullptr), 0U);
  EXPECT_EQ(sandbox::OpenSandboxDriver(), nullptr);
}

TEST(SandboxDriverTest, AnswersComeBackOnlyOnSuccessAndANullHandleOpensTheDeviceForOneRequest) {
  fs::ScriptedDevice device(sandbox::kSandboxDriverPath);
  device.AnswerAlways(sandbox::kSnxGetFadeEffect, Words({0}));
  device.AnswerAlways(sandbox::kSnxGetClipboardPolicy, Words({1, 1}));
  // The request succeeds but returns no bytes, which the caller has to treat as an error of its
  // own.
  device.AnswerAlways(sandbox::kSnxGetSecuredDns, {});
  device.FailAlways(sandbox::kSnxNotifyLeave, ERROR_NOT_READY);
  DWORD fade = 5;
  EXPECT_EQ(sandbox::SnxDriverGetFadeEffect(nullptr, &fade), 0U);
  EXPECT_EQ(fade, 0U);
  EXPECT_EQ(device.OpenHandles(), 0U) << "closed after its one request";
  sandbox::SnxClipboardPolicy policy;
  EXPECT_EQ(sandbox::SnxDriverGetClipboardPolicy(nullptr, &policy), 0U);
  EXPECT_EQ(policy.kept, 1U);
  EXPECT_EQ(policy.mode, 1U);
  DWORD dns = 9;
  EXPECT_EQ(sandbox::SnxDriverGetSecuredDns(nullptr, &dns), static_cast<DWORD>(ERROR_INVALID_PARAMETER))
      << "no bytes came back";
  EXPECT_EQ(dns, 9U);
  EXPECT_EQ(sandbox::SnxDriverGetFadeEffect(nullptr, nullptr), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(sandbox::SnxDriverNotifyLeave(nullptr), static_cast<DWORD>(ERROR_NOT_READY));

  const HANDLE held = sandbox::OpenSandboxDriver();
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(sandbox::SnxDriverGetFadeEffect(held, &fade), 0U);
  EXPECT_EQ(device.OpenHandles(), 1U) << "the shell's own handle serves it";
  CloseHandle(held);
  // Six calls reached the functions with this device present, but only five requests are recorded:
  // the one with a null output was refused before anything was sent. The failed leave request is
  // in the list.
  EXPECT_EQ(device.Requests(),
            (std::vector<DWORD>{sandbox::kSnxGetFadeEffect, sandbox::kSnxGetClipboardPolicy, sandbox::kSnxGetSecuredDns,
                                sandbox::kSnxNotifyLeave, sandbox::kSnxGetFadeEffect}));
}

// Starts each test with one text entry on the clipboard and empties it afterwards, because the
// clipboard is shared state that outlives a test.
class ClipboardPolicyTest : public ::testing::Test {
 protected:
  ClipboardPolicyTest() { Fill(); }
  ~ClipboardPolicyTest() override { Empty(); }

  static void Fill() {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, 4);
    // The clipboard owns the memory from here on, so it is not freed. The tests look only at which
    // formats are listed, not at the content.
    SetClipboardData(CF_UNICODETEXT, text);
    CloseClipboard();
  }
  static void Empty() {
    if (OpenClipboard(nullptr)) {
      EmptyClipboard();
      CloseClipboard();
    }
  }
  static std::vector<UINT> Formats() {
    std::vector<UINT> formats;
    if (!OpenClipboard(nullptr)) {
      // 0 is not a clipboard format, so a clipboard that could not be opened is not mistaken for
      // an empty one.
      return {0};
    }
    for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format)) {
      formats.push_back(format);
    }
    CloseClipboard();
    return formats;
  }

  fs::ScriptedDevice device_{sandbox::kSandboxDriverPath};
};

TEST_F(ClipboardPolicyTest, ThePolicyEmptiesDropsTheRichFormatsOrLeavesTheClipboard) {
  struct Case {
    std::vector<BYTE> answer;
    std::vector<UINT> formats;
  };
  const std::vector<UINT> untouched{CF_UNICODETEXT};
  // A first word of 0 empties the clipboard whatever the second is. With 1 and 1 the text stays
  // and the other formats are set after it, as the listing order shows. The remaining pairs change
  // nothing.
  const Case cases[] = {
      {Words({0, 1}), {}},
      {Words({0, 7}), {}},
      {Words({1, 1}), {CF_UNICODETEXT, 2, 3, 6, 8, 9, 10, 11, 12, 14, 15, 17}},
      {Words({1, 2}), untouched},
      {Words({1, 0}), untouched},
  };
  for (const Case& c : cases) {
    // The previous case may have emptied or extended the clipboard, so each one starts from the
    // single text entry again.
    Fill();
    device_.AnswerAlways(sandbox::kSnxGetClipboardPolicy, c.answer);
    sandbox::ApplyClipboardPolicy(nullptr);
    EXPECT_EQ(Formats(), c.formats);
  }
}

TEST_F(ClipboardPolicyTest, AFailedQueryOrAClipboardHeldElsewhereChangesNothing) {
  device_.FailAlways(sandbox::kSnxGetClipboardPolicy, ERROR_NOT_READY);
  sandbox::ApplyClipboardPolicy(nullptr);
  EXPECT_EQ(Formats(), std::vector<UINT>{CF_UNICODETEXT});

  // This answer would empty the clipboard, so text that survives shows that the policy could not
  // open it.
  device_.AnswerAlways(sandbox::kSnxGetClipboardPolicy, Words({0, 0}));
  const HANDLE opened = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  const HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::array<HANDLE, 2> events{opened, release};
  // Another thread has to hold the clipboard, so that it counts as open elsewhere when the policy
  // is applied.
  const HANDLE holder = CreateThread(
      nullptr, 0,
      [](LPVOID events) -> DWORD {
        const auto* pair = static_cast<HANDLE*>(events);
        OpenClipboard(nullptr);
        SetEvent(pair[0]);
        WaitForSingleObject(pair[1], INFINITE);
        CloseClipboard();
        return 0;
      },
      events.data(), 0, nullptr);
  // Without this wait the policy might run before the other thread has the clipboard open.
  WaitForSingleObject(opened, INFINITE);
  sandbox::ApplyClipboardPolicy(nullptr);
  SetEvent(release);
  // The thread must have closed the clipboard before Formats opens it, and it reads the events
  // array, which has to outlive it.
  WaitForSingleObject(holder, INFINITE);
  EXPECT_EQ(Formats(), std::vector<UINT>{CF_UNICODETEXT});
  for (HANDLE handle : {opened, release, holder}) {
    CloseHandle(handle);
  }
}

}  // namespace
