/*
 * Carries messages between threads and into window procedures. Posts and input wait in the target
 * thread's queue until GetMessageW or PeekMessageW takes them through Retrieve. A send to another
 * thread becomes a record that the receiver serves inside Retrieve, or while it awaits an answer
 * of its own. GetState().lock guards windows and the set of queues, each queue's lock its
 * contents; where both are needed the state lock comes first. Window procedures run with neither
 * held, as they may call back into this code.
 */
#include "win32/MessageQueue.h"

#include <algorithm>
#include <string>
#include <vector>

#include "MessageSenderInternals.h"
#include "SharedState.h"
#include "WindowInternals.h"
#include "WindowSystemHooks.h"
#include "crt/CaseFold.h"
#include "crt/Clock.h"
#include "crt/LastError.h"
#include "win32/Input.h"
#include "win32/UserDesktops.h"
#include "win32/VirtualKeys.h"
#include "win32/Win32Errors.h"

namespace win32::detail {

namespace {

using Lock = std::unique_lock<std::mutex>;

// A filter value, not a window: it selects messages without a window. GetMessageW therefore
// exempts it from its IsWindow test.
const HWND kThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));

constexpr UINT kLastFrameMouseMessage = 0x00AD;

bool IsMouseMessage(UINT message) {
  return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= kLastFrameMouseMessage);
}

// The window lies in a disabled top-level window: the owner of a modal dialog, which at home takes no mouse input
// while the dialog runs.
bool InDisabledTopLevel(std::shared_ptr<WindowRecord> record) ZM_REQUIRES(GetState().lock) {
  // Climbs to the first window that is not a child and tests only that one, so a disabled child in
  // an enabled window does not count.
  while (record && (record->style & WS_CHILD) && record->parent) {
    record = FindWindowRecord(record->parent);
  }
  return record && (record->style & WS_DISABLED);
}

// Whatever is neither a key nor WM_MOUSEMOVE counts as a button, the wheel and moves over the
// frame included.
UINT InputKind(UINT message) {
  if (message >= WM_KEYFIRST && message <= WM_KEYLAST) {
    return QS_KEY;
  }
  return message == WM_MOUSEMOVE ? QS_MOUSEMOVE : QS_MOUSEBUTTON;
}

// Computed from what the queue holds now, not from what arrived; a pending quit counts as a posted
// message. The caller holds the queue's lock.
UINT AvailableBits(const ThreadQueue& queue) {
  UINT bits = 0;
  if (!queue.posted.empty() || queue.quitRequested) {
    bits |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
  }
  for (const auto& message : queue.input) {
    bits |= InputKind(message.message);
  }
  return bits;
}

bool AnyWindowToPaint(DWORD threadId) ZM_REQUIRES(GetState().lock) {
  MSG ignored;
  return FindWindowToPaint(threadId, MessageFilter{}, ignored);
}

bool TakeMatching(std::deque<MSG>& messages, const MessageFilter& filter, bool remove, MSG& out)
    ZM_REQUIRES(GetState().lock) {
  // Takes the oldest match and leaves the messages before it in place, so a narrow filter does not
  // disturb the order of the rest.
  auto found = std::find_if(messages.begin(), messages.end(), [&](const MSG& message) ZM_REQUIRES(GetState().lock) {
    return filter.AcceptsMessage(message.message) && filter.AcceptsWindow(message.hwnd);
  });
  if (found == messages.end()) {
    return false;
  }
  out = *found;
  if (remove) {
    messages.erase(found);
  }
  return true;
}

// The procedure a send to `window` runs on the receiving thread; null when the window is gone or moved.
WNDPROC ProcedureOfOwnWindow(HWND window, DWORD threadId) {
  std::lock_guard guard(GetState().lock);
  auto record = FindWindowRecord(window);
  return (record && record->threadId == threadId) ? record->procedure : nullptr;
}

// Handles the oldest send addressed to this thread, with no lock held; false when there is none.
bool ServeInboundSend(ThreadQueue& queue) {
  InboundSend* send = queue.TakeSend();
  if (!send) {
    return false;
  }
  // Copied: after ReplyMessage the record may already serve the sender's next send.
  const MSG message = send->message;
  // Looked up only now, as the window may have gone since the send was delivered. The sender is
  // then answered with 0 instead of being left waiting.
  WNDPROC procedure = ProcedureOfOwnWindow(message.hwnd, queue.threadId);
  // A stack, because the procedure may send messages itself and serve others meanwhile. Those
  // nested entries are popped before it returns, so the last entry is this one again; ReplyMessage
  // and InSendMessage look at the innermost.
  queue.serving.push_back(ServedSend{send, false});
  LRESULT result = 0;
  if (procedure) {
    HandlingMessageFrom sender(message.senderProcess);
    result = procedure(message.hwnd, message.message, message.wParam, message.lParam);
  }
  ServedSend served = queue.serving.back();
  queue.serving.pop_back();
  // ReplyMessage has already completed the send, and its record may since belong to another one.
  if (!served.replied) {
    CompleteSend(served.send, result);
  }
  return true;
}

void ServeInboundSends(ThreadQueue& queue) {
  while (ServeInboundSend(queue)) {
  }
}

bool TakeQuit(ThreadQueue& queue, const MessageFilter& filter, bool remove, MSG& out) {
  // Quit is a flag rather than a queued message, so repeated PostQuitMessage calls yield one
  // WM_QUIT with the latest code. A filter range that leaves out WM_QUIT leaves it pending.
  if (!queue.quitRequested || !filter.AcceptsMessage(WM_QUIT)) {
    return false;
  }
  out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0, queue.lastMessageTime, POINT{}};
  if (remove) {
    queue.quitRequested = false;
  }
  return true;
}

// The pointer's leave stands in the input queue as a message to no window; it is taken once the input queued
// before it is gone, and never handed out.
bool IsPointerLeave(const MSG& message) { return message.hwnd == nullptr && message.message == WM_MOUSELEAVE; }

void TakePointerLeaves(ThreadQueue& queue) ZM_REQUIRES(GetState().lock) {
  // Stops at the first other input, so a leave takes effect only after the input queued ahead of
  // it.
  while (!queue.input.empty() && IsPointerLeave(queue.input.front())) {
    NotePointerLeftLocked(queue, queue.input.front().time);
    queue.input.pop_front();
  }
}

// Posted messages, input and the quit request, in that order; both locks held.
bool TakeQueued(ThreadQueue& queue, const MessageFilter& filter, bool remove, MSG& out) ZM_REQUIRES(GetState().lock) {
  std::lock_guard guard(queue.lock);
  // Looking marks everything as seen, even what the filter rejects; WaitMessage then waits for
  // later arrivals.
  queue.newBits = 0;
  TakePointerLeaves(queue);
  if (TakeMatching(queue.posted, filter, remove, out)) {
    return true;
  }
  if (TakeMatching(queue.input, filter, remove, out)) {
    if (remove) {
      // The message is noted before the leaves behind it, so the pointer's state follows the order
      // of the queue.
      NoteMouseInputLocked(queue, out);
      TakePointerLeaves(queue);
    }
    return true;
  }
  return TakeQuit(queue, filter, remove, out);
}

// Looks in the order of the home platform: sends (served in place), posted messages, input, the quit
// request, paint, timers and the hover watch. Waits for something new when asked to.
bool Retrieve(MSG& out, const MessageFilter& filter, bool remove, bool wait, bool serveSends = true) {
  std::unique_lock lock(GetState().lock);
  auto queue = CurrentQueue();
  bool idleHookRan = false;
  while (true) {
    // The handlers run unlocked and may change anything, so the search starts again from the top.
    // Sends that arrive meanwhile are thus served before a posted message is taken.
    if (serveSends && queue->HasSends()) {
      lock.unlock();
      ServeInboundSends(*queue);
      lock.lock();
      continue;
    }
    // The order of these calls is the priority: a later source is asked only when the earlier ones
    // have nothing that fits.
    if (TakeQueued(*queue, filter, remove, out) || FindWindowToPaint(queue->threadId, filter, out) ||
        TakeDueTimer(*queue, filter, remove, out) || TakeDueHover(*queue, filter, remove, out)) {
      queue->lastMessageTime = out.time;
      return true;
    }
    if (!wait) {
      return false;
    }
    // The idle hook runs at most once per call, just before the first wait. It runs unlocked, and
    // the queue is searched again afterwards because the hook may have produced a message.
    if (!idleHookRan) {
      idleHookRan = true;
      lock.unlock();
      win32::detail::RunIdleHook();
      lock.lock();
      continue;
    }
    // The next timer's due time is passed along so that a timer can end the wait as well as an
    // arrival.
    queue->WaitForWake(GetState().lock, NextTimerDue(*queue));
  }
}

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return MSG{window,
             message,
             wParam,
             lParam,
             static_cast<DWORD>(crt::CurrentClock().TickCount()),
             POINT{},
             ActingSenderProcess()};
}

bool IsRemote(HWND window) {
  auto* remote = CurrentRemoteWindowProvider();
  return window && remote && remote->IsRemoteWindow(window);
}

// Waits for the answer to `send`, serving the sends addressed to this thread meanwhile; false when the
// deadline passed first and the send was withdrawn or left to the receiver.
bool AwaitAnswer(ThreadQueue& self, ThreadQueue& target, InboundSend* send, uint64_t deadline, LRESULT& result) {
  auto& clock = crt::CurrentClock();
  Lock own(self.lock);
  while (!send->done) {
    // Serving here prevents a deadlock. If A sends to B and B's handler sends back to A, A handles
    // that send while it waits, which lets B finish and answer. The lock is dropped because the
    // handler may use this queue.
    if (self.firstSend) {
      own.unlock();
      ServeInboundSend(self);
      own.lock();
      continue;
    }
    auto answeredOrAsked = [&self, send] { return send->done || self.firstSend != nullptr; };
    if (clock.WaitUntil(own, self.signal, deadline, answeredOrAsked)) {
      continue;
    }
    // Released before the target's queue is touched: two threads timing out on each other must not
    // each hold their own lock while needing the other's.
    own.unlock();
    // A withdrawn send was never started, so its record can be returned at once.
    if (target.Withdraw(send)) {
      ReturnSendRecord(send);
      return false;
    }
    own.lock();
    // The receiver had already taken the send, and may have answered while the lock was released;
    // in that case the answer still counts. Otherwise the record is marked as abandoned and not
    // returned here, since the receiver is still using it.
    if (!send->done) {
      send->abandoned = true;
      return false;
    }
  }
  // Read before the record is returned, as it may then be reused.
  result = send->result;
  own.unlock();
  ReturnSendRecord(send);
  return true;
}

// Delivers a send and waits for its answer; false when the window is unknown or the time-out passed.
bool Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeout, LRESULT& result) {
  result = 0;
  // Fixed at the start, so time spent serving other sends counts against the time-out.
  uint64_t deadline = crt::CurrentClock().DeadlineAfter(timeout);
  std::unique_lock lock(GetState().lock);
  auto record = FindWindowRecord(window);
  if (!record) {
    lock.unlock();
    // The provider is called without the state lock, and the time-out is not passed on to it.
    if (IsRemote(window)) {
      result = CurrentRemoteWindowProvider()->SendMessage(window, message, wParam, lParam);
      return true;
    }
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  // A window of the calling thread is called directly, without a queue or a time-out. No entry is
  // added to `serving`, so InSendMessage does not report such a call.
  if (record->threadId == GetCurrentThreadId()) {
    WNDPROC procedure = record->procedure;
    lock.unlock();
    HandlingMessageFrom sender(ActingSenderProcess());
    result = procedure ? procedure(window, message, wParam, lParam) : 0;
    return true;
  }
  auto target = FindQueue(record->threadId);
  // A window whose thread has no queue counts as reached with the answer 0, and so does a refused
  // delivery below.
  if (!target) {
    return true;
  }
  auto self = CurrentQueue();
  lock.unlock();
  InboundSend* send = TakeSendRecord(self);
  send->message = MakeMessage(window, message, wParam, lParam);
  if (!target->Deliver(send)) {
    ReturnSendRecord(send);
    return true;
  }
  if (!AwaitAnswer(*self, *target, send, deadline, result)) {
    SetLastError(ERROR_TIMEOUT);
    return false;
  }
  return true;
}

// Never creates a queue: a message to a thread without one is dropped and the caller is told.
bool PostTo(DWORD threadId, const MSG& message) ZM_REQUIRES(GetState().lock) {
  auto queue = FindQueue(threadId);
  if (!queue) {
    return false;
  }
  queue->Append(queue->posted, message, QS_POSTMESSAGE | QS_ALLPOSTMESSAGE);
  return true;
}

// A WM_TIMER's lParam is called only when it is the callback of a timer of this thread: a message
// posted with any other value must not become a call to an arbitrary address.
bool IsLiveTimerCallback(const MSG& message) {
  std::lock_guard guard(GetState().lock);
  const auto& timers = CurrentQueue()->timers;
  return std::any_of(timers.begin(), timers.end(), [&](const Timer& timer) {
    return timer.window == message.hwnd && timer.id == message.wParam &&
           reinterpret_cast<LPARAM>(timer.callback) == message.lParam;
  });
}

// Letters come out in lower case whatever the state of Shift; 0 means that the key types nothing.
char16_t CharacterOfKey(WPARAM key) {
  if ((key >= '0' && key <= '9') || key == VK_SPACE || key == VK_RETURN || key == VK_BACK || key == VK_TAB ||
      key == VK_ESCAPE) {
    return static_cast<char16_t>(key);
  }
  if (key >= 'A' && key <= 'Z') {
    return static_cast<char16_t>(key - 'A' + 'a');
  }
  return 0;
}

// What the desktop's keyboard layout types, else the US layout's one character.
std::u16string TextOfKeyDown(const MSG& message) {
  // An empty text from the layout is an answer too: the key types nothing, and the fallback is not
  // tried.
  if (auto text = win32::detail::LayoutTextOfKeyDown(message.wParam, message.lParam)) {
    return *text;
  }
  const char16_t character = CharacterOfKey(message.wParam);
  return character ? std::u16string(1, character) : std::u16string();
}

}  // namespace

bool MessageFilter::AcceptsMessage(UINT message) const {
  // A range of 0 to 0 accepts every message; otherwise both ends are included.
  return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool MessageFilter::AcceptsWindow(HWND target) const {
  if (!window) {
    return true;
  }
  if (window == kThreadMessagesOnly) {
    return target == nullptr;
  }
  // Walks up the parents, so a filter on a dialog also accepts messages for the buttons inside it.
  for (auto record = FindWindowRecord(target); record; record = FindWindowRecord(record->parent)) {
    if (record->handle == window) {
      return true;
    }
  }
  return false;
}

UINT QueueStatusBits(ThreadQueue& queue, bool available) {
  // Sends, timers and paint count while they are there; only posted messages and input count as new.
  constexpr UINT kArrivals = QS_POSTMESSAGE | QS_ALLPOSTMESSAGE | QS_INPUT | QS_HOTKEY;
  UINT bits = 0;
  {
    std::lock_guard guard(queue.lock);
    // Leaves newBits as they are, so GetQueueStatus can ask for both views before clearing them.
    bits = available ? AvailableBits(queue) : (queue.newBits & kArrivals);
    if (queue.firstSend) {
      bits |= QS_SENDMESSAGE;
    }
  }
  if (AnyTimerDue(queue)) {
    bits |= QS_TIMER;
  }
  if (AnyWindowToPaint(queue.threadId)) {
    bits |= QS_PAINT;
  }
  return bits;
}

namespace {

// The top-level windows a broadcast of the calling thread reaches: those of its desktop.
std::vector<HWND> TopLevelWindowsOfThreadDesktop() {
  // Collects handles instead of sending from the loop, because the sends need the state lock for
  // themselves.
  const std::u16string desktop = win32::ThreadDesktopName();
  std::vector<HWND> windows;
  std::lock_guard guard(GetState().lock);
  for (HWND topLevel : GetState().topLevel) {
    if (win32::SameDesktop(FindWindowRecord(topLevel)->desktop, desktop)) {
      windows.push_back(topLevel);
    }
  }
  return windows;
}

}  // namespace

}  // namespace win32::detail

using namespace win32::detail;

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!window) {
    return PostThreadMessageW(GetCurrentThreadId(), message, wParam, lParam);
  }
  // Its lParam points to data of the sender that is valid only during a send, so it cannot wait in
  // a queue.
  if (message == WM_COPYDATA) {
    SetLastError(ERROR_MESSAGE_SYNC_ONLY);
    return FALSE;
  }
  {
    std::lock_guard guard(GetState().lock);
    // One message is made per top-level window. The answer is TRUE even when some of their threads
    // have no queue.
    if (window == HWND_BROADCAST) {
      for (HWND topLevel : GetState().topLevel) {
        PostTo(FindWindowRecord(topLevel)->threadId, MakeMessage(topLevel, message, wParam, lParam));
      }
      return TRUE;
    }
    if (auto record = FindWindowRecord(window)) {
      return PostTo(record->threadId, MakeMessage(window, message, wParam, lParam)) ? TRUE : FALSE;
    }
  }
  if (IsRemote(window)) {
    return CurrentRemoteWindowProvider()->PostMessage(window, message, wParam, lParam);
  }
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return FALSE;
}

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  std::lock_guard guard(GetState().lock);
  if (threadId == GetCurrentThreadId()) {
    // Called for its effect alone: the calling thread has a queue before PostTo looks for one.
    // Another thread without a queue gets ERROR_INVALID_THREAD_ID.
    CurrentQueue();
  }
  if (!PostTo(threadId, MakeMessage(nullptr, message, wParam, lParam))) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  std::lock_guard guard(GetState().lock);
  auto queue = CurrentQueue();
  {
    std::lock_guard own(queue->lock);
    queue->quitRequested = true;
    queue->quitCode = exitCode;
  }
  queue->NoteArrival(QS_POSTMESSAGE);
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // A failed send answers 0, which looks the same as a handler's 0; SendMessageTimeoutW tells them
  // apart.
  Send(window, message, wParam, lParam, INFINITE, result);
  return result;
}

LRESULT SendMessageTimeoutW(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT, UINT timeout,
                            DWORD_PTR* result) {
  LRESULT answer = 0;
  // Here INFINITE is a time-out like any other (some 49 days), not a wait without end.
  bool delivered = Send(window, message, wParam, lParam, timeout == INFINITE ? INFINITE - 1 : timeout, answer);
  // Written after a failure too, then with 0.
  if (result) {
    *result = static_cast<DWORD_PTR>(answer);
  }
  return delivered ? TRUE : FALSE;
}

BOOL SendNotifyMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == HWND_BROADCAST) {
    for (HWND topLevel : TopLevelWindowsOfThreadDesktop()) {
      SendNotifyMessageW(topLevel, message, wParam, lParam);
    }
    return TRUE;
  }
  {
    std::lock_guard guard(GetState().lock);
    auto record = FindWindowOrFail(window);
    if (!record) {
      return FALSE;
    }
    // For a window of another thread nobody waits for the answer. TRUE is returned even when that
    // thread has no queue or refuses the delivery.
    if (record->threadId != GetCurrentThreadId()) {
      if (auto target = FindQueue(record->threadId)) {
        auto send = std::make_unique<InboundSend>();
        send->message = MakeMessage(window, message, wParam, lParam);
        // Once delivered, the record belongs to the receiving side; otherwise the unique_ptr frees
        // it.
        if (target->Deliver(send.get())) {
          send.release();
        }
      }
      return TRUE;
    }
  }
  // A window of this thread is handled before the call returns, with the state lock already
  // released.
  SendMessageW(window, message, wParam, lParam);
  return TRUE;
}

BOOL InSendMessage() {
  std::lock_guard guard(GetState().lock);
  return CurrentQueue()->serving.empty() ? FALSE : TRUE;
}

DWORD InSendMessageEx(LPVOID) {
  std::lock_guard guard(GetState().lock);
  auto queue = CurrentQueue();
  if (queue->serving.empty()) {
    return ISMEX_NOSEND;
  }
  return ISMEX_SEND | (queue->serving.back().replied ? ISMEX_REPLIED : 0);
}

// Lets the sender go on while the handler is still running. It works once per send: a second call,
// or one outside a send, answers FALSE.
BOOL ReplyMessage(LRESULT result) {
  std::lock_guard guard(GetState().lock);
  auto queue = CurrentQueue();
  if (queue->serving.empty() || queue->serving.back().replied) {
    return FALSE;
  }
  ServedSend& served = queue->serving.back();
  CompleteSend(served.send, result);
  // Cleared because the sender may reuse the record from now on; the flag tells ServeInboundSend
  // not to complete it again.
  served.send = nullptr;
  served.replied = true;
  return TRUE;
}

BOOL GetMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax) {
  // There are three answers: -1 for bad arguments, 0 for WM_QUIT and 1 for anything else. A loop
  // that tests only for non-zero would carry on after -1.
  if (!message || (window && window != kThreadMessagesOnly && !IsWindow(window))) {
    SetLastError(message ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return -1;
  }
  Retrieve(*message, MessageFilter{window, filterMin, filterMax}, true, true);
  return message->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (!message) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  constexpr UINT kKinds = 0xFFFF0000;
  // The high word lists the kinds of message asked for. An empty one, as with PM_REMOVE alone,
  // serves sends; otherwise PM_QS_SENDMESSAGE must be among them.
  const bool serveSends = (removeFlags & kKinds) == 0 || (removeFlags & PM_QS_SENDMESSAGE) != 0;
  return Retrieve(*message, MessageFilter{window, filterMin, filterMax}, (removeFlags & PM_REMOVE) != 0, false,
                  serveSends)
             ? TRUE
             : FALSE;
}

BOOL TranslateMessage(const MSG* message) {
  if (!message || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN)) {
    return FALSE;
  }
  const std::u16string text = TextOfKeyDown(*message);
  if (!text.empty()) {
    std::lock_guard guard(GetState().lock);
    UINT charMessage = message->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    auto queue = CurrentQueue();
    std::lock_guard own(queue->lock);
    // Pushing to the front in reverse keeps the text in order: for "ab", b goes in first and a
    // lands before it. The characters thus precede messages already posted and follow their key
    // directly.
    for (auto unit = text.rbegin(); unit != text.rend(); ++unit) {
      queue->posted.push_front(MakeMessage(message->hwnd, charMessage, *unit, message->lParam));
    }
    // Set by hand because the characters were not added through Append; without it WaitMessage
    // could sleep although they are waiting.
    queue->newBits |= QS_POSTMESSAGE;
  }
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* message) {
  if (!message) {
    return 0;
  }
  // A timer with a callback bypasses the window procedure. If the timer has been removed since,
  // the message is dropped rather than passed to the window.
  if (message->message == WM_TIMER && message->lParam) {
    if (IsLiveTimerCallback(*message)) {
      reinterpret_cast<TIMERPROC>(message->lParam)(message->hwnd, WM_TIMER, message->wParam, GetTickCount());
    }
    return 0;
  }
  if (!message->hwnd) {
    return 0;
  }
  WNDPROC procedure = nullptr;
  {
    std::lock_guard guard(GetState().lock);
    auto record = FindWindowOrFail(message->hwnd);
    if (!record) {
      return 0;
    }
    if (record->threadId != GetCurrentThreadId()) {
      SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
      return 0;
    }
    // Copied under the lock and called after it is released, since the handler may need the lock.
    procedure = record->procedure;
  }
  win32::NoteKeyMessage(message->message, message->wParam);
  HandlingMessageFrom sender(message->senderProcess);
  return procedure ? procedure(message->hwnd, message->message, message->wParam, message->lParam) : 0;
}

BOOL WaitMessage() {
  win32::detail::RunIdleHook();
  std::lock_guard guard(GetState().lock);
  auto queue = CurrentQueue();
  auto ready = [&] {
    // Tests for new arrivals, not for contents: a message that a peek has seen and left in the
    // queue does not end the wait.
    std::lock_guard own(queue->lock);
    return queue->newBits != 0 || queue->firstSend;
  };
  while (!ready() && !AnyTimerDue(*queue)) {
    queue->WaitForWake(GetState().lock, NextTimerDue(*queue));
  }
  return TRUE;
}

DWORD GetQueueStatus(UINT flags) {
  std::lock_guard guard(GetState().lock);
  auto queue = CurrentQueue();
  // Read before newBits is cleared. After one post the first call reports it in both words, a
  // second call only in the high word, as present but no longer new.
  UINT added = QueueStatusBits(*queue, false) & flags;
  UINT present = (QueueStatusBits(*queue, true)) & flags;
  std::lock_guard own(queue->lock);
  // Clears every kind, including those the caller did not ask about.
  queue->newBits = 0;
  return MAKELONG(static_cast<WORD>(added), static_cast<WORD>(present));
}

DWORD GetMessageTime() {
  std::lock_guard guard(GetState().lock);
  return CurrentQueue()->lastMessageTime;
}

UINT RegisterWindowMessageW(LPCWSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Names differing only in ASCII case share a number, so "MyMessage" and "mymessage" are the same
  // message.
  std::u16string key = crt::AsciiToLower(std::u16string_view(name));
  auto& state = GetState();
  std::lock_guard guard(GetState().lock);
  // A known name keeps its number; the counter moves on only when a name is added.
  auto [position, inserted] = state.registeredMessages.try_emplace(key, state.nextRegisteredMessage);
  if (inserted) {
    ++state.nextRegisteredMessage;
  }
  return position->second;
}

namespace win32 {

BOOL QueueInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::lock_guard guard(GetState().lock);
  auto record = FindWindowOrFail(window);
  auto queue = record ? FindQueue(record->threadId) : nullptr;
  // Mouse input for a disabled top-level window is refused, while key messages still pass. Refused
  // input does not renew the input time.
  if (!queue || (IsMouseMessage(message) && InDisabledTopLevel(record))) {
    return FALSE;
  }
  queue->Append(queue->input, MakeMessage(window, message, wParam, lParam), InputKind(message));
  win32::NoteUserInput();
  return TRUE;
}

BOOL QueuePointerLeave(DWORD threadId) {
  std::lock_guard guard(GetState().lock);
  auto queue = FindQueue(threadId);
  if (!queue) {
    return FALSE;
  }
  // Queued behind earlier input so that TakePointerLeaves reaches it in its turn.
  queue->Append(queue->input, MakeMessage(nullptr, WM_MOUSELEAVE, 0, 0), QS_MOUSEMOVE);
  return TRUE;
}

}  // namespace win32
