/*
 * Runs the pipe connection against a scripted peer that holds the other ends of both pipes.
 * Commands go out as JSON and are read back at the peer; replies and events written by the peer
 * must come back to the right handler on the right thread. Tests wait by running the UI thread's
 * work until a condition holds, since replies arrive asynchronously. The later tests cover
 * malformed input and the ways a connection ends, where each waiting reply must still be answered,
 * with the error "closed".
 */
#include "chromium/PipeConnection.h"

#include <array>
#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "chromium/RunningThreads.h"
#include "chromium/ScriptedPeer.h"
#include "webview/CefTask.h"

namespace webview::chromium {
namespace {

using testing::RunningThreads;
using testing::ScriptedPeer;

// What a reply brought, and on which thread it ran; read the rest once `done` is seen.
struct Answered {
  Json::Value result;
  std::string error;
  bool onUi = false;
  bool onIo = false;
  std::atomic<bool> done{false};
};

// The reply keeps only a reference, so the Answered must outlive its delivery; the tests wait for
// `done` before they leave its scope.
DevToolsConnection::Reply Into(Answered& answered) {
  return [&answered](const Json::Value& result, const std::string& error) {
    answered.result = result;
    answered.error = error;
    answered.onUi = CefCurrentlyOn(TID_UI);
    answered.onIo = CefCurrentlyOn(TID_IO);
    // Stored last: a thread that sees true then also sees the plain fields written before it.
    answered.done.store(true);
  };
}

// The bound of a peer's text in these tests, in place of the real one of hundreds of MiB.
constexpr size_t kLongestTextHere = size_t{1} << 20;

class PipeConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    connection_ = std::make_unique<PipeConnection>(
        peer_.TakeCommandEnd(), peer_.TakeReplyEnd(),
        [this](PipeConnection::End end) {
          // Which thread runs the callback is noted along with the reason, as the program relies
          // on being told on the UI thread.
          closedOnUi_ = CefCurrentlyOn(TID_UI);
          closedAs_ = end;
        },
        kLongestTextHere);
  }

  // Members are destroyed in reverse order, so the connection ends while the peer and the threads
  // are still there.
  RunningThreads threads_;
  ScriptedPeer peer_;
  std::unique_ptr<PipeConnection> connection_;
  std::optional<bool> closedOnUi_;
  std::optional<PipeConnection::End> closedAs_;
};

TEST_F(PipeConnectionTest, CommandsGoOutAsJsonWithGrowingIdsAndTheSessionOnlyWhenNamed) {
  Json::Value params(Json::objectValue);
  params["url"] = "about:blank";
  connection_->Send("", "Target.createTarget", params);
  connection_->Send("S1", "Page.reload", Json::Value());

  const std::optional<Json::Value> create = peer_.WaitFor("Target.createTarget");
  const std::optional<Json::Value> reload = peer_.WaitFor("Page.reload");
  ASSERT_TRUE(create && reload);
  // Ids start at 1 for each connection and grow by one with each command, whatever its session.
  EXPECT_EQ((*create)["id"].asUInt64(), 1u);
  EXPECT_EQ((*create)["params"]["url"].asString(), "about:blank");
  // An empty session id leaves the member out instead of sending an empty string; null params are
  // left out in the same way below.
  EXPECT_FALSE(create->isMember("sessionId"));
  EXPECT_EQ((*reload)["id"].asUInt64(), 2u);
  EXPECT_EQ((*reload)["sessionId"].asString(), "S1");
  EXPECT_FALSE(reload->isMember("params"));
}

TEST_F(PipeConnectionTest, EachReplyReachesItsCommandOnTheThreadItAskedFor) {
  Answered onUi;
  Answered onIo;
  Answered refused;
  // No thread is named here, so the reply must come on the UI thread, the default.
  connection_->Send("", "Browser.getVersion", Json::Value(), Into(onUi));
  connection_->Send("", "Fetch.continueRequest", Json::Value(), Into(onIo), TID_IO);
  connection_->Send("", "Page.navigate", Json::Value(), Into(refused));
  const auto version = peer_.WaitFor("Browser.getVersion");
  const auto resume = peer_.WaitFor("Fetch.continueRequest");
  const auto navigate = peer_.WaitFor("Page.navigate");
  ASSERT_TRUE(version && resume && navigate);

  Json::Value product(Json::objectValue);
  product["product"] = "Chrome/156";
  // The replies come in the opposite order of the commands, so only matching by id can bring each
  // one to its own handler.
  peer_.Refuse(*navigate, "Cannot navigate to invalid URL");
  peer_.Answer(*resume, Json::Value(Json::objectValue));
  peer_.Answer(*version, product);

  ASSERT_TRUE(RunningThreads::RunUiUntil([&] { return onUi.done && onIo.done && refused.done; }));
  EXPECT_EQ(onUi.result["product"].asString(), "Chrome/156");
  EXPECT_EQ(onUi.error, "");
  EXPECT_TRUE(onUi.onUi);
  EXPECT_TRUE(onIo.onIo);
  EXPECT_FALSE(onIo.onUi);
  EXPECT_EQ(refused.error, "Cannot navigate to invalid URL");
}

TEST_F(PipeConnectionTest, EventsReachTheirListenerWithSessionAndParams) {
  struct Heard {
    std::string sessionId;
    Json::Value params;
    bool onRenderer = false;
  };
  // The listener runs on the renderer thread while the test thread looks at the list, so both take
  // the lock.
  std::mutex mutex;
  std::vector<Heard> heard;
  connection_->Listen("Runtime.bindingCalled", TID_RENDERER, [&](const std::string& sessionId, const Json::Value& p) {
    std::lock_guard lock(mutex);
    heard.push_back({sessionId, p, CefCurrentlyOn(TID_RENDERER)});
  });
  Json::Value params(Json::objectValue);
  params["name"] = "zmBridge";
  // Nobody listens for this event; it must be dropped without holding up the two that follow.
  peer_.Fire("Page.loadEventFired", "S1", params);
  peer_.Fire("Runtime.bindingCalled", "S1", params);
  peer_.Fire("Runtime.bindingCalled", "S2", Json::Value());

  ASSERT_TRUE(RunningThreads::RunUiUntil([&] {
    std::lock_guard lock(mutex);
    return heard.size() == 2;
  }));
  std::lock_guard lock(mutex);
  EXPECT_EQ(heard[0].sessionId, "S1");
  EXPECT_EQ(heard[0].params["name"].asString(), "zmBridge");
  EXPECT_TRUE(heard[0].onRenderer);
  EXPECT_EQ(heard[1].sessionId, "S2");
  // The second event was fired with null params, yet a listener can count on getting an object.
  EXPECT_TRUE(heard[1].params.isObject());
}

TEST_F(PipeConnectionTest, MessagesAreSplitAtTheirNulsHoweverTheyArrive) {
  struct Case {
    const char* name;
    std::vector<std::string> writes;
  };
  // The peer's replies are written out by hand, so their ids 1 and 2 have to match the order of
  // the two Send calls below.
  const std::string first = R"({"id":1,"result":{"n":1}})";
  const std::string second = R"({"id":2,"result":{"n":2}})";
  // The second case cuts inside a message, {"id" being the first write, then lets one write hold
  // the end of the first message and the start of the second. The last NUL comes all alone.
  const std::vector<Case> cases = {
      {"two in one write", {first + '\0' + second + '\0'}},
      {"one split over writes",
       {first.substr(0, 5), first.substr(5) + '\0' + second.substr(0, 9), second.substr(9), std::string(1, '\0')}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    // Each case gets its own peer and connection, so that ids begin at 1 again; the fixture's
    // connection stays unused.
    ScriptedPeer peer;
    PipeConnection connection(peer.TakeCommandEnd(), peer.TakeReplyEnd(), nullptr);
    Answered one;
    Answered two;
    connection.Send("", "A.one", Json::Value(), Into(one));
    connection.Send("", "A.two", Json::Value(), Into(two));
    for (const std::string& bytes : each.writes) {
      peer.SendRaw(bytes);
    }
    ASSERT_TRUE(RunningThreads::RunUiUntil([&] { return one.done && two.done; }));
    EXPECT_EQ(one.result["n"].asInt(), 1);
    EXPECT_EQ(two.result["n"].asInt(), 2);
  }
}

TEST_F(PipeConnectionTest, AMessageThatIsNoJsonOrNestedTooDeepIsLoggedAndSkippedAndTheNextOneCounts) {
  // The brackets are balanced, so this is well-formed JSON that fails only for its depth of 1100.
  const std::string deep = std::string(1100, '[') + std::string(1100, ']');
  Answered answered;
  connection_->Send("", "A.one", Json::Value(), Into(answered));
  ::testing::internal::CaptureStderr();
  // Five unusable texts come before the one good reply: a cut-off object, an array, an id that is
  // a string, and two that are too deep. Two of them name id 1 as a number, and neither may use up
  // the waiting command, or the good reply would find nobody.
  peer_.SendRaw(std::string("{\"id\":1,\"result\":") + '\0' + "[1,2]" + '\0' + R"({"id":"1"})" + '\0' +
                R"({"id":1,"result":)" + deep + "}" + '\0' + deep + '\0' + R"({"id":1,"result":{"ok":true}})" + '\0');
  ASSERT_TRUE(RunningThreads::RunUiUntil([&] { return answered.done.load(); }));
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(answered.result["ok"].asBool());
  size_t skipped = 0;
  for (size_t at = said.find("skipped a DevTools message"); at != std::string::npos;
       at = said.find("skipped a DevTools message", at + 1)) {
    ++skipped;
  }
  // Four of the five bad texts must leave this line in the log; one is passed over without it.
  EXPECT_EQ(skipped, 4u) << said;
}

// A text that never ends would be held whole: past the bound, nothing more of the peer's is read.
TEST_F(PipeConnectionTest, ATextPastTheBoundWithoutItsEndBreaksTheConnection) {
  Answered waiting;
  connection_->Send("", "A.one", Json::Value(), Into(waiting));
  // Makes sure the command has reached the peer before the flood begins, so the reply is truly
  // waiting when the connection breaks.
  ASSERT_TRUE(peer_.WaitFor("A.one"));
  ::testing::internal::CaptureStderr();
  // The peer writes on a thread of its own, because a full pipe blocks its writer while this
  // thread has to go on running UI work.
  std::future<size_t> sent = std::async(std::launch::async, [this] { return peer_.SendEndless(); });
  ASSERT_TRUE(RunningThreads::RunUiUntil([&] { return waiting.done && closedAs_.has_value(); }));
  // The connection goes first, so that the captured text holds all it logged and nothing of it is
  // still reading when the writer's total is asked for.
  connection_.reset();
  const std::string said = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(*closedAs_, PipeConnection::End::kBroken);
  EXPECT_EQ(waiting.error, "closed");
  EXPECT_NE(said.find("without its end; the connection is broken"), std::string::npos) << said;
  // What the peer could write past the bound: what the reader took in one read and the pipe's buffer.
  EXPECT_LT(sent.get(), kLongestTextHere + size_t{1024} * 1024);
}

TEST_F(PipeConnectionTest, TheEndOfThePipeAnswersWaitingRepliesClosedAndTellsTheUiThread) {
  Answered waiting;
  connection_->Send("", "A.one", Json::Value(), Into(waiting));
  ASSERT_TRUE(peer_.WaitFor("A.one"));
  // Half a message must not count as the reply, though it names the waiting id.
  peer_.SendRaw(R"({"id":1,"result":)");  // the tail of a message the peer never finished
  peer_.Close();

  ASSERT_TRUE(RunningThreads::RunUiUntil([&] { return waiting.done && closedOnUi_.has_value(); }));
  EXPECT_EQ(waiting.error, "closed");
  EXPECT_TRUE(*closedOnUi_);
  EXPECT_EQ(closedAs_, PipeConnection::End::kPeerEnded);

  // A command sent after the end is answered too, so a caller never has to ask first whether the
  // connection still lives.
  Answered late;
  connection_->Send("", "A.two", Json::Value(), Into(late));
  ASSERT_TRUE(RunningThreads::RunUiUntil([&] { return late.done.load(); }));
  EXPECT_EQ(late.error, "closed");
}

TEST_F(PipeConnectionTest, EndingTheConnectionWhileThePeerStaysAnswersWaitingRepliesAndNeverHangs) {
  Answered waiting;
  connection_->Send("", "A.one", Json::Value(), Into(waiting));
  ASSERT_TRUE(peer_.WaitFor("A.one"));
  // Ends the connection from the program's side with a reply outstanding. The reply runs later
  // from the UI thread's queue, when the connection object no longer exists.
  connection_.reset();
  ASSERT_TRUE(peer_.WaitForProgramEnd());
  ASSERT_TRUE(RunningThreads::RunUiUntil([&] { return waiting.done.load(); }));
  EXPECT_EQ(waiting.error, "closed");
  // Only a peer that ended runs the closed callback.
  EXPECT_FALSE(closedOnUi_.has_value());
}

// Uses bare pipes in place of the scripted peer, to have a command pipe that nobody reads from the
// very start.
TEST(PipeConnectionWriteTest, WritingToAPeerThatStoppedReadingFailsTheCommandAndTheProcessLives) {
  RunningThreads threads;
  std::array<int, 2> commands{};
  std::array<int, 2> replies{};
  ASSERT_EQ(pipe2(commands.data(), O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(replies.data(), O_CLOEXEC), 0);
  // With no reader left, a write fails with EPIPE and raises SIGPIPE, whose default action would
  // end the whole test process.
  close(commands[0]);
  // The writing end of the replies stays open, so the reader sees no end of pipe and "closed" can
  // only come from the failed write.
  const machine::UniqueFd keptOpen(replies[1]);
  PipeConnection connection(machine::UniqueFd(commands[1]), machine::UniqueFd(replies[0]), nullptr);

  Answered answered;
  connection.Send("", "A.one", Json::Value(), Into(answered));
  ASSERT_TRUE(RunningThreads::RunUiUntil([&] { return answered.done.load(); }));
  EXPECT_EQ(answered.error, "closed");
}

}  // namespace
}  // namespace webview::chromium
