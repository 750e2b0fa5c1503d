#pragma once

// One thread's message queue and the one place that thread sleeps. What other threads put in the queue
// (sends, posted messages, input, the quit request) is guarded by the queue's own lock; a change that the
// thread must look at sets its wake flag and wakes that thread alone. The window-related parts (timers,
// focus slots) stay under the state lock.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "MouseTracking.h"
#include "StateMutex.h"
#include "crt/WinTypes.h"
#include "win32/MessageQueue.h"

namespace win32::detail {

struct ThreadQueue;

struct Timer {
  HWND window = nullptr;
  UINT_PTR id = 0;
  UINT elapse = 0;
  TIMERPROC callback = nullptr;
  uint64_t due = 0;
};

// A message sent from another thread, waiting for the receiver to handle it. The sender keeps the record
// (from a small pool of its own, so a send allocates nothing) until the answer came or it withdrew the
// send; a sender that gave up while the send was being served hands the record to the receiver.
struct InboundSend {
  MSG message{};
  // Null for a notification, which nobody waits for: the receiver deletes it once handled.
  std::shared_ptr<ThreadQueue> sender;
  // The next send in the receiver's list.
  InboundSend* next = nullptr;
  // Guarded by the sender's queue lock.
  bool done = false;
  bool abandoned = false;
  LRESULT result = 0;
};

// A send this thread is handling; after ReplyMessage the record belongs to its sender again.
struct ServedSend {
  InboundSend* send = nullptr;
  bool replied = false;
};

struct ThreadQueue {
  DWORD threadId = 0;
  // Whether PostThreadMessageW and window creation know this queue (a thread that only waited on objects
  // has a queue to sleep on but none for messages).
  bool registered = false;

  std::mutex lock;
  std::condition_variable signal;
  // Guarded by `lock`.
  bool wakeRequested = false;
  InboundSend* firstSend = nullptr;
  InboundSend* lastSend = nullptr;
  std::deque<MSG> posted;
  std::deque<MSG> input;
  bool quitRequested = false;
  int quitCode = 0;
  // QS_* kinds that arrived since the thread last looked at its queue.
  UINT newBits = 0;
  // The thread has ended: a send can no longer be delivered.
  bool ended = false;

  // Guarded by the state lock.
  std::vector<Timer> timers;
  HWND focus = nullptr;
  HWND capture = nullptr;
  HWND active = nullptr;
  MouseTracking mouseTracking;

  // Touched by the queue's own thread only.
  std::vector<ServedSend> serving;
  DWORD lastMessageTime = 0;

  // Marks the thread to wake; the caller holds `lock` and notifies `signal` once it let go of it.
  void WakeLocked() { wakeRequested = true; }
  void Wake();
  // Records that `bits` (QS_*) arrived and wakes the thread.
  void NoteArrival(UINT bits);
  // Appends to `messages` (`posted` or `input`), records `bits` and wakes the thread.
  void Append(std::deque<MSG>& messages, const MSG& message, UINT bits);

  // Appends a send and wakes the thread; false once the thread has ended.
  bool Deliver(InboundSend* send);
  // Refuses further sends and answers 0 to those waiting.
  void End();
  // Takes the oldest send back out; null when there is none.
  InboundSend* TakeSend();
  bool HasSends();
  // Unlinks a send that nobody has taken yet; false when the receiver already has it.
  bool Withdraw(InboundSend* send);

  // Sleeps until Wake or the tick `deadline` (crt::kNoDeadline: none), with the state lock (held by the
  // caller, who found nothing to do) released meanwhile; false when the deadline passed first.
  bool WaitForWake(StateMutex& stateLock, uint64_t deadline) ZM_REQUIRES(stateLock);
};

// The record for a send from the calling thread, whose queue is `self`.
InboundSend* TakeSendRecord(const std::shared_ptr<ThreadQueue>& self);
// Gives the record back once its send is over and nobody else holds it.
void ReturnSendRecord(InboundSend* send);
// Hands the answer to the sender (or drops a notification or a send its sender gave up on).
void CompleteSend(InboundSend* send, LRESULT result);

}  // namespace win32::detail
