/*
 * Describes six procedures and serves them in the test's own process. Most handlers answer at
 * once, but Wait only queues its call, and the test later completes, fails or drops the oldest
 * one. Handlers and callbacks change the queue and the counters under one mutex and signal one
 * condition variable, on which the test blocks until the state it needs is reached. A test should
 * therefore wait for a pending call before it ends one.
 */
#pragma once

// A small interface and a server for it whose procedures tests can watch and hold.

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "rpcrt/ClientCall.h"
#include "rpcrt/RpcException.h"
#include "rpcrt/Server.h"

namespace rpcrt::testing {

// The values index both the procedures in MakeTestInterface and the handlers in
// TestServer::Procedures, so all three must keep the same order.
enum TestProcedure : UINT { kEcho, kSquare, kOpen, kUse, kClose, kWait };

// The arguments make variants that differ from the served interface, by major version or by one
// more procedure. The extra one is appended as number 6, so the numbers 0 to 5 keep their meaning.
inline InterfaceFormat MakeTestInterface(WORD majorVersion = 1, bool extraProcedure = false) {
  InterfaceFormat format{{0x5eed0001, 0x0002, 0x0003, {4, 5, 6, 7, 8, 9, 10, 11}},
                         majorVersion,
                         0,
                         {{"Echo", false, {Param::InString, Param::OutBytes}},
                          {"Square", false, {Param::InLong, Param::OutLong}},
                          {"Open", false, {Param::OutContext}},
                          {"Use", false, {Param::InContext, Param::OutLong}},
                          {"Close", false, {Param::InOutContext}},
                          {"Wait", true, {Param::InContext, Param::InLong, Param::OutLong}}}};
  if (extraProcedure) {
    format.procedures.push_back({"Extra", false, {}});
  }
  return format;
}

inline const InterfaceFormat& TestInterface() {
  static const InterfaceFormat format = MakeTestInterface();
  return format;
}

inline const StubDescriptor& TestStub() {
  // The stub keeps a pointer to the interface, which stays valid because TestInterface returns a
  // static object.
  static const StubDescriptor stub{&TestInterface(), std::malloc, std::free};
  return stub;
}

// Turns a raised RpcException into its status and drops the call's own result. Other exceptions
// pass through to the test.
template <class Call>
RPC_STATUS StatusOf(Call&& call) {
  try {
    call();
    return RPC_S_OK;
  } catch (const RpcException& raised) {
    return raised.Status();
  }
}

// Reports through its callback when it is run down, not when it is destroyed, so an ordinary close
// can be told from a rundown.
class CountingContext : public ServerContext {
 public:
  explicit CountingContext(std::function<void()> onRundown) : onRundown_(std::move(onRundown)) {}
  void Rundown() override { onRundown_(); }

 private:
  std::function<void()> onRundown_;
};

// Echo answers its text ("null": a null buffer, "zeros": bytes with zeros inside, "huge": more than a
// frame may carry, "drop": half a reply, "fault": a fault); Square answers its input as result and its square as
// output; Wait is held until the test completes it.
class TestServer {
 public:
  TestServer() : server_(TestInterface(), Procedures()) {}

  // Counts the calls held at this moment, not all that ever came: with two held and one completed,
  // waiting for 2 needs a new call.
  void WaitForPendingWaits(size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return waits_.size() >= count; });
  }
  // Needs at least one held call, as the queue is read without a check. The call is taken out
  // under the lock and answered after it is released; index 2 is Wait's only output.
  void CompleteOldestWait(LONG result, LONG value) {
    std::shared_ptr<ServerCall> call;
    {
      std::lock_guard lock(mutex_);
      call = waits_.front();
      waits_.pop_front();
    }
    call->SetOutLong(2, value);
    call->Complete(result);
  }
  void FailOldestWait(RPC_STATUS status) {
    std::lock_guard lock(mutex_);
    waits_.front()->Fail(status);
    waits_.pop_front();
  }
  void DropOldestWait() {
    std::lock_guard lock(mutex_);
    waits_.front()->DropConnection();
    waits_.pop_front();
  }
  // The total never goes down, so a test counts from the server's start.
  void WaitForAbandoned(int count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return abandoned_ >= count; });
  }
  void WaitForRundowns(int count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return rundowns_ >= count; });
  }
  int Rundowns() {
    std::lock_guard lock(mutex_);
    return rundowns_;
  }
  size_t OpenContexts() const { return server_.OpenContextCount(); }
  Server::IncompleteInput Incomplete() const { return server_.Incomplete(); }
  // Blocks (without time passing) until at least `count` connections are idle.
  void WaitForIdleConnections(size_t count) const {
    // Polls because the server's idle count does not signal changed_.
    while (server_.IdleConnections() < count) {
      std::this_thread::yield();
    }
  }

 private:
  std::vector<ServerProcedure> Procedures() {
    return {[](const std::shared_ptr<ServerCall>& call) { Echo(*call); },
            [](const std::shared_ptr<ServerCall>& call) {
              // For an input of 6 the output is 36 and the result is 6, so a mix-up of the two
              // shows.
              call->SetOutLong(1, call->InLong(0) * call->InLong(0));
              call->Complete(call->InLong(0));
            },
            [this](const std::shared_ptr<ServerCall>& call) {
              call->SetOutContext(0, std::make_shared<CountingContext>([this] { Count(rundowns_); }));
              call->Complete(0);
            },
            [](const std::shared_ptr<ServerCall>& call) {
              // Answers 1 if the handle led to a context and 0 if it did not.
              call->SetOutLong(1, call->InContext(0) ? 1 : 0);
              call->Complete(0);
            },
            [](const std::shared_ptr<ServerCall>& call) {
              // Storing null in the in-out parameter is what closes the handle.
              call->SetOutContext(0, nullptr);
              call->Complete(0);
            },
            [this](const std::shared_ptr<ServerCall>& call) {
              // Registered before the call is queued, so once a test sees the call pending, its
              // abandonment will be counted.
              call->OnAbandoned([this] { Count(abandoned_); });
              {
                std::lock_guard lock(mutex_);
                // The shared pointer keeps the call alive after the handler returns without an
                // answer.
                waits_.push_back(call);
              }
              changed_.notify_all();
            }};
  }

  static void Echo(ServerCall& call) {
    const std::string& text = call.InString(0);
    if (text == "drop") {
      return call.DropConnection();
    }
    if (text == "fault") {
      return call.Fail(RPC_X_BAD_STUB_DATA);
    }
    if (text == "null") {
      call.SetOutBytes(1, std::nullopt);
    } else if (text == "huge") {
      // The bytes alone are as many as a whole body may hold, leaving no room for anything encoded
      // beside them.
      call.SetOutBytes(1, std::string(kMaxBodyLength, 'h'));
    } else if (text == "zeros") {
      call.SetOutBytes(1, std::string("x\0y\0", 4));
    } else {
      call.SetOutBytes(1, text);
    }
    call.Complete(0);
  }

  // Takes either counter by reference; both are guarded by mutex_. All waiters are woken because
  // they wait for different conditions on the same variable.
  void Count(int& counter) {
    {
      std::lock_guard lock(mutex_);
      ++counter;
    }
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::shared_ptr<ServerCall>> waits_;
  int abandoned_ = 0;
  int rundowns_ = 0;
  // Declared last, so it is built after the state its handlers use and destroyed before it.
  Server server_;
};

}  // namespace rpcrt::testing
