// Many threads sending to each other and to one UI thread at once: every answer arrives exactly once,
// whatever interleaving the queues see, with nested sends, time-outs and a thread that ends mid-way.

#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

using win32test::CreateTestWindow;
using win32test::TestThread;

constexpr UINT kAsk = WM_USER + 20;
// Handled by asking the UI thread in turn, so the receiver sends while it serves a send.
constexpr UINT kAskThroughUi = WM_USER + 21;
constexpr UINT kFinished = WM_APP + 1;

constexpr int kWorkers = 8;
constexpr int kRounds = 120;
constexpr int kEndingWorker = kWorkers - 1;
// Requests numbered below this come from the workers' loops; the UI's nested ones are numbered above it.
constexpr int kNestedBase = kWorkers * kRounds;
// Every this many requests the UI thread handles, the clock passes the time-out of the timed sends.
constexpr int kAdvanceEvery = 25;
constexpr UINT kTimeout = 50;

enum class Send { Plain, ThroughUi, Timed };

struct Request {
  std::atomic<int> handled{0};
  std::atomic<int> answered{0};
  std::atomic<bool> timedOut{false};
  int target = 0;
  Send kind = Send::Plain;
};

LRESULT AnswerTo(WPARAM id) { return static_cast<LRESULT>(id) + 1; }

class MessageStressTest : public testing::Test {
 protected:
  MessageStressTest() : requests_(2 * kNestedBase) {}

  // What a window answers: the request's number plus one; through the UI for kAskThroughUi.
  std::optional<LRESULT> Handle(UINT message, WPARAM id) {
    if (message != kAsk && message != kAskThroughUi) {
      return std::nullopt;
    }
    ++requests_[id].handled;
    if (message == kAskThroughUi) {
      WPARAM nested = id + kNestedBase;
      requests_[nested].target = kWorkers;
      if (SendMessageW(ui_, kAsk, nested, 0) == AnswerTo(nested)) {
        ++requests_[nested].answered;
      }
    }
    return AnswerTo(id);
  }

  std::optional<LRESULT> HandleOnUi(UINT message, WPARAM id) {
    auto answer = Handle(message, id);
    if (answer && ++uiHandled_ % kAdvanceEvery == 0) {
      clock_.Advance(kTimeout);
    }
    return answer;
  }

  void Ask(int worker, int round) {
    int id = worker * kRounds + round;
    int target = (worker + 1 + round) % (kWorkers + 1);
    auto& request = requests_[id];
    request.target = target;
    request.kind = static_cast<Send>(round % 3);
    HWND window = target == kWorkers ? ui_ : windows_[target].load();
    if (target == kWorkers && request.kind == Send::ThroughUi) {
      request.kind = Send::Plain;
    }
    LRESULT answer = 0;
    if (request.kind == Send::Timed) {
      DWORD_PTR result = 0;
      request.timedOut =
          !SendMessageTimeoutW(window, kAsk, id, 0, SMTO_NORMAL, kTimeout, &result) && GetLastError() == ERROR_TIMEOUT;
      answer = static_cast<LRESULT>(result);
    } else {
      answer = SendMessageW(window, request.kind == Send::ThroughUi ? kAskThroughUi : kAsk, id, 0);
    }
    if (answer == AnswerTo(id)) {
      ++request.answered;
    }
  }

  DWORD RunWorker(int worker) {
    windows_[worker] =
        CreateTestWindow([this](HWND, UINT message, WPARAM wParam, LPARAM) { return Handle(message, wParam); });
    SetEvent(ready_[worker]);
    WaitForSingleObject(go_, INFINITE);
    int rounds = worker == kEndingWorker ? kRounds / 2 : kRounds;
    for (int round = 0; round < rounds; ++round) {
      Ask(worker, round);
    }
    PostThreadMessageW(uiThread_, kFinished, 0, 0);
    if (worker == kEndingWorker) {
      return 0;
    }
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      DispatchMessageW(&message);
    }
    DestroyWindow(windows_[worker]);
    return 0;
  }

  // The ending worker stops half-way; a nested request exists once the request that asks it was handled.
  bool WasSent(size_t id) const {
    if (id >= kNestedBase) {
      const auto& outer = requests_[id - kNestedBase];
      return outer.kind == Send::ThroughUi && outer.handled == 1;
    }
    int worker = static_cast<int>(id) / kRounds;
    return worker != kEndingWorker || static_cast<int>(id) % kRounds < kRounds / 2;
  }

  void PumpUntilEveryWorkerFinished() {
    int finished = 0;
    MSG message;
    while (finished < kWorkers && GetMessageW(&message, nullptr, 0, 0) > 0) {
      if (message.message == kFinished) {
        ++finished;
      }
      DispatchMessageW(&message);
    }
  }

  crt::ManualClock clock_;
  crt::ScopedClock installed_{clock_};
  std::vector<Request> requests_;
  std::array<std::atomic<HWND>, kWorkers> windows_{};
  std::array<HANDLE, kWorkers> ready_{};
  HANDLE go_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD uiThread_ = GetCurrentThreadId();
  HWND ui_ = nullptr;
  int uiHandled_ = 0;
};

TEST_F(MessageStressTest, EveryAnswerArrivesExactlyOnce) {
  ui_ = CreateTestWindow([this](HWND, UINT message, WPARAM wParam, LPARAM) { return HandleOnUi(message, wParam); });
  std::vector<std::unique_ptr<TestThread>> workers;
  for (int worker = 0; worker < kWorkers; ++worker) {
    ready_[worker] = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    workers.push_back(std::make_unique<TestThread>([this, worker] { return RunWorker(worker); }));
  }
  ASSERT_EQ(WaitForMultipleObjects(kWorkers, ready_.data(), TRUE, INFINITE), WAIT_OBJECT_0);
  SetEvent(go_);
  PumpUntilEveryWorkerFinished();
  for (int worker = 0; worker < kWorkers; ++worker) {
    if (worker != kEndingWorker) {
      PostThreadMessageW(workers[worker]->Id(), WM_QUIT, 0, 0);
    }
    workers[worker]->Join();
  }

  int asked = 0;
  for (size_t id = 0; id < requests_.size(); ++id) {
    const auto& request = requests_[id];
    if (!WasSent(id)) {
      EXPECT_EQ(request.handled, 0) << "request " << id;
      continue;
    }
    ++asked;
    EXPECT_LE(request.handled, 1) << "request " << id;
    EXPECT_LE(request.answered, request.handled) << "request " << id;
    bool mayGoUnanswered = request.target == kEndingWorker || request.timedOut;
    if (!mayGoUnanswered) {
      EXPECT_EQ(request.answered, 1) << "request " << id << " to " << request.target;
    }
    if (request.timedOut) {
      EXPECT_EQ(request.answered, 0) << "request " << id;
    }
  }
  EXPECT_GT(asked, kNestedBase / 2);
  DestroyWindow(ui_);
  for (HANDLE ready : ready_) {
    CloseHandle(ready);
  }
  CloseHandle(go_);
}

}  // namespace
