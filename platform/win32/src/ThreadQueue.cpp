/*
 * Implements the queue a thread sleeps on: other threads add messages, input bits or sends and
 * wake it, and the owner takes them out. Sends are records linked through their own `next`
 * pointers; CompleteSend writes the result into the record and wakes the sender's queue. The
 * queue's own lock guards the list, the new bits and the wake flag.
 */
#include "ThreadQueue.h"

#include "crt/Clock.h"

namespace win32::detail {

namespace {

// Records of sends the thread made that are over; a send takes one from here instead of allocating.
thread_local std::vector<std::unique_ptr<InboundSend>> t_freeSends;

}  // namespace

void ThreadQueue::Wake() {
  {
    std::lock_guard guard(lock);
    WakeLocked();
  }
  signal.notify_one();
}

void ThreadQueue::NoteArrival(UINT bits) {
  {
    std::lock_guard guard(lock);
    newBits |= bits;
    WakeLocked();
  }
  signal.notify_one();
}

void ThreadQueue::Append(std::deque<MSG>& messages, const MSG& message, UINT bits) {
  {
    std::lock_guard guard(lock);
    messages.push_back(message);
    newBits |= bits;
    WakeLocked();
  }
  signal.notify_one();
}

bool ThreadQueue::Deliver(InboundSend* send) {
  {
    std::lock_guard guard(lock);
    if (ended) {
      return false;
    }
    send->next = nullptr;
    (lastSend ? lastSend->next : firstSend) = send;
    lastSend = send;
    newBits |= QS_SENDMESSAGE;
    WakeLocked();
  }
  signal.notify_one();
  return true;
}

void ThreadQueue::End() {
  {
    std::lock_guard guard(lock);
    // Set before the list is emptied, so Deliver refuses any send that comes later and none is
    // left without an answer.
    ended = true;
  }
  while (InboundSend* send = TakeSend()) {
    CompleteSend(send, 0);
  }
}

InboundSend* ThreadQueue::TakeSend() {
  std::lock_guard guard(lock);
  InboundSend* send = firstSend;
  if (send) {
    firstSend = send->next;
    if (!firstSend) {
      lastSend = nullptr;
    }
    send->next = nullptr;
  }
  return send;
}

bool ThreadQueue::HasSends() {
  std::lock_guard guard(lock);
  return firstSend != nullptr;
}

// False means the record is not in this queue, for instance because the thread has already taken
// it to handle.
bool ThreadQueue::Withdraw(InboundSend* send) {
  std::lock_guard guard(lock);
  InboundSend* previous = nullptr;
  for (InboundSend* each = firstSend; each; previous = each, each = each->next) {
    if (each == send) {
      (previous ? previous->next : firstSend) = send->next;
      if (lastSend == send) {
        lastSend = previous;
      }
      send->next = nullptr;
      return true;
    }
  }
  return false;
}

bool ThreadQueue::WaitForWake(StateMutex& stateLock, uint64_t deadline) {
  std::unique_lock own(lock);
  // The queue's lock is already held here, so a wake between letting the state lock go and
  // sleeping cannot be lost.
  stateLock.unlock();
  bool woken = crt::CurrentClock().WaitUntil(own, signal, deadline, [this] { return wakeRequested; });
  wakeRequested = false;
  // Let go first, since the state lock must not be taken while a queue's lock is held.
  own.unlock();
  stateLock.lock();
  return woken;
}

InboundSend* TakeSendRecord(const std::shared_ptr<ThreadQueue>& self) {
  if (t_freeSends.empty()) {
    auto fresh = std::make_unique<InboundSend>();
    fresh->sender = self;
    t_freeSends.push_back(std::move(fresh));
  }
  // Ownership passes to the caller as a raw pointer, until ReturnSendRecord takes it back or
  // CompleteSend deletes it.
  InboundSend* send = t_freeSends.back().release();
  t_freeSends.pop_back();
  send->done = false;
  send->abandoned = false;
  send->result = 0;
  return send;
}

void ReturnSendRecord(InboundSend* send) { t_freeSends.emplace_back(send); }

void CompleteSend(InboundSend* send, LRESULT result) {
  // Without a sender nobody waits for the result, so the record is freed here.
  if (!send->sender) {
    delete send;
    return;
  }
  // Kept for the notification: once `done` is set the sender may return and its thread end.
  std::shared_ptr<ThreadQueue> sender = send->sender;
  bool abandoned = false;
  {
    std::lock_guard guard(sender->lock);
    // Read under the sender's lock. When it is set, the result is dropped, the record is freed
    // here and nobody is woken.
    abandoned = send->abandoned;
    if (!abandoned) {
      send->result = result;
      send->done = true;
      sender->WakeLocked();
    }
  }
  if (abandoned) {
    delete send;
    return;
  }
  sender->signal.notify_one();
}

}  // namespace win32::detail
