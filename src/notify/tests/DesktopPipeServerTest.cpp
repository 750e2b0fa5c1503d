#include "notify/DesktopPipeServer.h"

#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Format.h"
#include "crt/Utf.h"
#include "machine/TemporaryPrefix.h"
#include "notify/SecureDesktopRequests.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"

namespace {

using notify::PipeMessage;

class RecordingDesktopHost final : public notify::SecureDesktopHost {
 public:
  bool DesktopPresent() override {
    Record("present?");
    return present;
  }
  bool CreateDesktop() override {
    Record("create");
    return creates;
  }
  void SwitchToDesktop() override { Record("switch"); }
  void SwitchToDefault() override { Record("default"); }
  void StartDesktopThreads() override { Record("threads"); }
  void SetRequesterEvent(const std::u16string& name) override { Record("event " + crt::Utf16ToUtf8(name)); }
  void PostTaskbarEvent(WPARAM event, LPARAM value) override {
    Record(crt::FormatA("taskbar %u %u", static_cast<unsigned>(event), static_cast<unsigned>(value)));
  }
  void StartBrowser(uint32_t flags, uint16_t language, const std::optional<std::u16string>& text) override {
    Record(crt::FormatA("browser %u %u ", flags, language) + (text ? crt::Utf16ToUtf8(*text) : "-"));
  }

  std::vector<std::string> Calls() {
    std::lock_guard guard(mutex_);
    return std::exchange(calls_, {});
  }

  bool present = false;
  bool creates = true;

 private:
  void Record(std::string call) {
    std::lock_guard guard(mutex_);
    calls_.push_back(std::move(call));
  }

  std::mutex mutex_;
  std::vector<std::string> calls_;
};

PipeMessage Message(uint32_t code) {
  PipeMessage message;
  message.code = code;
  return message;
}

PipeMessage Hook(uint32_t shellCode) {
  PipeMessage message = Message(notify::kPipeShellHook);
  message.shellCode = shellCode;
  message.window = 0x4321;
  return message;
}

using Calls = std::vector<std::string>;

TEST(ServePipeMessageTest, OpeningMakesTheDesktopOnlyWhenAbsentAndAlwaysSetsTheRequestersEvent) {
  struct Case {
    bool present;
    bool creates;
    Calls calls;
  };
  const Case cases[] = {
      {true, true, {"present?", "event snx-ev-5"}},
      {false, true, {"present?", "create", "switch", "threads", "event snx-ev-5"}},
      {false, false, {"present?", "create", "event snx-ev-5"}},
  };
  for (const Case& c : cases) {
    RecordingDesktopHost host;
    host.present = c.present;
    host.creates = c.creates;
    notify::StartTextTable texts;
    PipeMessage open = Message(notify::kPipeOpenDesktop);
    open.eventName = u"snx-ev-5";
    notify::ServePipeMessage(open, host, texts, true);
    EXPECT_EQ(host.Calls(), c.calls) << c.present << c.creates;
  }
}

TEST(ServePipeMessageTest, DesktopMessagesActOnlyWhileTheDesktopExists) {
  struct Case {
    PipeMessage message;
    Calls present;
  };
  PipeMessage switchTo = Message(notify::kPipeSwitchToDesktop);
  switchTo.switchValue = 9;
  const Case cases[] = {
      {switchTo, {"present?", "switch", "taskbar 23 9"}},
      {Message(notify::kPipeSwitchBack), {"present?", "default"}},
      {Hook(1), {"present?", "taskbar 18 17185"}},
      {Hook(2), {"present?", "taskbar 19 17185"}},
      {Hook(4), {"present?", "taskbar 20 17185"}},
      {Hook(0x8004), {"present?", "taskbar 20 17185"}},
      {Hook(5), {"present?", "taskbar 21 17185"}},
      {Hook(6), {"present?", "taskbar 22 17185"}},
      {Hook(3), {}},
      {Message(notify::kPipeNotifyIcon), {}},
      {Message(0xA7AA0009), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.code + c.message.shellCode);
    for (const bool present : {true, false}) {
      RecordingDesktopHost host;
      host.present = present;
      notify::StartTextTable texts;
      notify::ServePipeMessage(c.message, host, texts, true);
      const Calls calls = host.Calls();
      if (present) {
        EXPECT_EQ(calls, c.present);
      } else {
        EXPECT_TRUE(calls.empty() || calls == Calls{"present?"}) << "nothing without the desktop";
      }
    }
  }
}

TEST(ServePipeMessageTest, AStartTextIsTakenOnceAndOnlyForThisProcess) {
  RecordingDesktopHost host;
  notify::StartTextTable texts;
  PipeMessage start = Message(notify::kPipeStartBrowser);
  start.browserFlags = 1;
  start.language = 1033;
  start.startTextToken = texts.Keep(u"https://safe.test/");
  EXPECT_NE(start.startTextToken, 0u);
  notify::ServePipeMessage(start, host, texts, false);
  notify::ServePipeMessage(start, host, texts, true);
  notify::ServePipeMessage(start, host, texts, true);
  EXPECT_EQ(host.Calls(), (Calls{"browser 1 1033 -", "browser 1 1033 https://safe.test/", "browser 1 1033 -"}));
}

class DesktopPipeServerTest : public ::testing::Test {
 protected:
  DesktopPipeServerTest() : stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~DesktopPipeServerTest() override {
    SetEvent(stop_);
    server_.Join();
    CloseHandle(stop_);
  }

  machine::TemporaryPrefix prefix_;
  RecordingDesktopHost host_;
  notify::StartTextTable texts_;
  HANDLE stop_;
  notify::DesktopPipeServer server_{host_, texts_};
};

TEST_F(DesktopPipeServerTest, AMessageIsServedAndAnsweredAndASecondServerStartsNone) {
  ASSERT_TRUE(server_.Start(stop_));
  host_.present = true;
  EXPECT_EQ(notify::SendPipeMessage(Message(notify::kPipeSwitchBack)), 0u);
  EXPECT_EQ(host_.Calls(), (Calls{"present?", "default"}));

  RecordingDesktopHost otherHost;
  notify::DesktopPipeServer second(otherHost, texts_);
  EXPECT_FALSE(second.Start(stop_));
  EXPECT_FALSE(second.Serving());
  EXPECT_EQ(notify::SendPipeMessage(Hook(1)), 0u);
  EXPECT_EQ(host_.Calls(), (Calls{"present?", "taskbar 18 17185"}));
  EXPECT_TRUE(otherHost.Calls().empty());
}

TEST_F(DesktopPipeServerTest, TheStopEventEndsEveryWorker) {
  ASSERT_TRUE(server_.Start(stop_));
  SetEvent(stop_);
  server_.Join();
  EXPECT_FALSE(server_.Serving());
  EXPECT_NE(notify::SendPipeMessage(Message(notify::kPipeSwitchBack)), 0u) << "nobody serves the pipe any more";
  EXPECT_TRUE(host_.Calls().empty());
}

}  // namespace
