/*
 * Runs the Chromium runtime against a small shell script in place of the browser, to check how the
 * process is started, spoken to and ended. Each test writes the script into a scratch folder,
 * starts it, sends one command and pumps the UI thread until the answer comes. The script leaves
 * its arguments or its process number in a file before it answers, so that file is read only after
 * an answer. The last test puts a manual clock in place before the start, so that it decides when
 * the wait for the exit runs out.
 */
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "ScopedVariables.h"
#include "chromium/ChromiumRuntime.h"
#include "chromium/RunningThreads.h"
#include "chromium/ScratchFolder.h"
#include "crt/Clock.h"
#include "webview/CefApp.h"
#include "webview/FakeRuntime.h"

namespace webview::chromium {
namespace {

using testing::RunningThreads;
using testing_support::ScopedVariables;
namespace stdfs = std::filesystem;

// A stand-in for Chromium: it writes its arguments beside itself, says something on standard error, answers the
// first command on descriptor 4 and ends when "Browser.close" comes on descriptor 3.
constexpr char kStandIn[] = R"(#!/bin/sh
printf '%s\n' "$@" > "$(dirname "$0")/arguments"
echo "stand-in noise" >&2
printf '{"id":1,"result":{"answeredOn":4}}\000' >&4
grep -q -a -z Browser.close <&3
)";

// The script prints one argument per line, so each line read back is one argument. A file that is
// absent gives an empty list, which the callers' size checks catch.
std::vector<std::string> Lines(const stdfs::path& file) {
  std::ifstream stream(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(stream, line);) {
    lines.push_back(line);
  }
  return lines;
}

// A stand-in that says its process number beside itself, answers the first command and ends on "Browser.close".
constexpr char kCountedStandIn[] = R"(#!/bin/sh
echo $$ > "$(dirname "$0")/pid"
printf '{"id":1,"result":{}}\000' >&4
grep -q -a -z Browser.close <&3
)";

// The script finds its folder from its own path, so whatever it writes lands in the scratch
// folder.
stdfs::path WriteStandIn(const ScratchFolder& folder, const char* script = kStandIn) {
  stdfs::path standIn = folder.Path() / "chromium";
  // The temporary stream closes at the end of this statement, so the script is completely written
  // before anything runs it.
  std::ofstream(standIn) << script;
  stdfs::permissions(standIn, stdfs::perms::owner_all);
  return standIn;
}

// Gives every child process the switches the program's application gives.
class ChildSwitchesApp final : public CefApp, public CefBrowserProcessHandler {
 public:
  CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() override { return this; }
  // Includes "no-sandbox" on purpose: the test can then see that it is passed on for root and held
  // back otherwise.
  void OnBeforeChildProcessLaunch(CefRefPtr<CefCommandLine> commandLine) override {
    for (const char* name : {"proxy-auto-detect", "disable-gpu", "disable-software-rasterizer", "no-sandbox"}) {
      commandLine->AppendSwitch(CefString(name));
    }
  }

 private:
  IMPLEMENT_REFCOUNTING(ChildSwitchesApp);
};

TEST(ChromiumProcessTest, InitializeHandsChromiumTheSwitchesTheApplicationGivesAChildAndNoOthers) {
  std::optional<ScratchFolder> folder = ScratchFolder::Make();
  ASSERT_TRUE(folder);
  const ScopedVariables variables({{"ZM_BROWSER", std::nullopt}, {"ZM_CHROMIUM", WriteStandIn(*folder).string()}});
  ASSERT_TRUE(CefInitialize(CefMainArgs(), CefSettings(), new ChildSwitchesApp, nullptr));
  std::atomic<bool> answered{false};
  ActiveConnection()->Send("", "Browser.getVersion", Json::Value(),
                           [&](const Json::Value&, const std::string&) { answered.store(true); });
  EXPECT_TRUE(RunningThreads::RunUiUntil([&] { return answered.load(); }));
  CefShutdown();

  const std::vector<std::string> arguments = Lines(folder->Path() / "arguments");
  // Seven switches come before the application's: headless, pipe, profile folder and four fixed
  // ones. The script's "$@" leaves out the executable, and no user agent is set here.
  ASSERT_GE(arguments.size(), 7u);
  const std::vector<std::string> tail(arguments.begin() + 7, arguments.end());
  const std::vector<std::string> sandboxed{"--proxy-auto-detect", "--disable-gpu", "--disable-software-rasterizer"};
  std::vector<std::string> asRoot = sandboxed;
  asRoot.push_back("--no-sandbox");
  EXPECT_EQ(tail, geteuid() == 0 ? asRoot : sandboxed);
}

TEST(ChromiumProcessTest, ChromiumGetsItsSwitchesAndItsPipeOnDescriptorsThreeAndFour) {
  struct Case {
    const char* name;
    std::optional<std::string> log;
    bool noiseShown;
  };
  const std::vector<Case> cases = {{"quiet", std::nullopt, false}, {"logging", "1", true}};
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    std::optional<ScratchFolder> folder = ScratchFolder::Make();
    ASSERT_TRUE(folder);
    const stdfs::path standIn = WriteStandIn(*folder);
    const ScopedVariables variables({{"ZM_CHROMIUM_LOG", each.log}});
    RunningThreads threads;
    CefSettings settings;
    settings.user_agent = CefString("Agent/1");
    std::atomic<bool> lost{false};
    std::unique_ptr<ChromiumRuntime> runtime = ChromiumRuntime::Start(
        standIn.string(), settings, {"--disable-gpu", "--no-sandbox"}, {nullptr, [&] { lost.store(true); }});

    ::testing::internal::CaptureStderr();
    std::atomic<bool> answered{false};
    int answeredOn = 0;
    runtime->Send("", "Browser.getVersion", Json::Value(), [&](const Json::Value& result, const std::string&) {
      // Written before the atomic flag is set, so the value is in place once the waiting thread
      // sees the flag.
      answeredOn = result["answeredOn"].asInt();
      answered.store(true);
    });
    EXPECT_TRUE(RunningThreads::RunUiUntil([&] { return answered.load(); }));
    // The profile folder is removed only when Chromium has ended, so the check for it has to
    // follow this call.
    runtime->Stop();
    const std::string said = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(answeredOn, 4);
    EXPECT_EQ(said.find("stand-in noise") != std::string::npos, each.noiseShown) << said;
    const std::vector<std::string> arguments = Lines(folder->Path() / "arguments");
    // Eight switches come first, one more than without a user agent, and then at least
    // "--disable-gpu".
    ASSERT_GE(arguments.size(), 9u);
    EXPECT_EQ(arguments[0], "--headless");
    EXPECT_EQ(arguments[1], "--remote-debugging-pipe");
    const std::string profileSwitch = "--user-data-dir=";
    ASSERT_EQ(arguments[2].rfind(profileSwitch, 0), 0u);
    EXPECT_FALSE(stdfs::exists(arguments[2].substr(profileSwitch.size())))
        << "a profile without a cache path is removed once Chromium has ended";
    EXPECT_EQ(arguments[3], "--user-agent=Agent/1");
    const std::vector<std::string> tail(arguments.begin() + 8, arguments.end());
    const std::vector<std::string> sandboxed{"--disable-gpu"};
    const std::vector<std::string> asRoot{"--disable-gpu", "--no-sandbox"};
    EXPECT_EQ(tail, geteuid() == 0 ? asRoot : sandboxed);
    // Lets tasks still queued run first, so that a late report of a lost peer would be seen by the
    // check below.
    fake::RunUntilIdle();
    EXPECT_FALSE(lost.load()) << "an asked-for end is no lost peer";
  }
}

// A Chromium that hangs (here: stopped) must not keep the program from ending: the exit waits its bound on the
// process's clock, then ends Chromium's process group.
TEST(ChromiumProcessTest, AStoppedChromiumIsEndedOnceTheExitHasWaitedItsBound) {
  std::optional<ScratchFolder> folder = ScratchFolder::Make();
  ASSERT_TRUE(folder);
  const stdfs::path standIn = WriteStandIn(*folder, kCountedStandIn);
  // Installed before the runtime starts, so the wait in Stop is measured on this clock and passes
  // only when the test advances it.
  crt::ManualClock clock;
  const crt::ScopedClock scopedClock(clock);
  RunningThreads threads;
  std::unique_ptr<ChromiumRuntime> runtime = ChromiumRuntime::Start(standIn.string(), CefSettings(), {}, {});
  std::atomic<bool> answered{false};
  runtime->Send("", "Browser.getVersion", Json::Value(),
                [&](const Json::Value&, const std::string&) { answered.store(true); });
  ASSERT_TRUE(RunningThreads::RunUiUntil([&] { return answered.load(); }));
  pid_t pid = 0;
  std::ifstream(folder->Path() / "pid") >> pid;
  // A number that could not be read is 0, and kill with a negated 0 would stop the test's own
  // process group.
  ASSERT_GT(pid, 0);
  // The negative number addresses the whole process group, so the script's grep is stopped too and
  // cannot act on "Browser.close". Success also shows that the script leads a group of its own.
  ASSERT_EQ(kill(-pid, SIGSTOP), 0);

  ::testing::internal::CaptureStderr();
  // Stop blocks until the process has ended, so it runs on another thread while this one moves the
  // clock.
  std::future<void> stopped = std::async(std::launch::async, [&] { runtime->Stop(); });
  // Time passes for the exit's wait only; a Stop that does not wait on the clock never ends, and the test fails
  // after a generous bound, which is no measure of time.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (stopped.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready &&
         std::chrono::steady_clock::now() < giveUp) {
    // Advances by the full bound on each pass, because Stop may begin its wait only after an
    // earlier advance.
    clock.Advance(ChromiumRuntime::kClosingMilliseconds);
  }
  // Noted before the kill below, so that an exit forced by the test does not count as success.
  const bool ended = stopped.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  if (!ended) {
    // SIGKILL ends even stopped processes. The future's destructor waits for Stop, so leaving them
    // stopped could hang the test instead of failing it.
    kill(-pid, SIGKILL);
  }
  // Ends the capture before the assertion, which could otherwise return with standard error still
  // redirected.
  const std::string said = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(ended);
  EXPECT_NE(said.find("did not close within 5000 ms of being asked; its processes are ended"), std::string::npos)
      << said;
  // Signal 0 only asks whether the process exists. One that has ended but was not waited for still
  // counts as existing, so -1 shows that it was reaped.
  EXPECT_EQ(kill(pid, 0), -1) << "ended and reaped";
}

}  // namespace
}  // namespace webview::chromium
