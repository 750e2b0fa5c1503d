/*
 * Serves this process's windows to its peers over one listening socket per published class.
 * Publish stores the listener and wakes the polling thread, which gets its sockets from
 * ListenerFds and hands them to AcceptAndAnswer; each connection carries one request and at most
 * one reply. A peer must find a window before it can send to it, because Answer only accepts
 * handles it has recorded in answered_. mutex_ guards the two listener maps and that set, and is
 * not held while a message is delivered.
 */
#include "WindowPublisher.h"

#include <cstdint>
#include <vector>

#include <sys/socket.h>

#include "SocketChannel.h"
#include "WindowRequests.h"
#include "machine/NameFold.h"
#include "win32/MessageQueue.h"
#include "win32/MessageSender.h"
#include "win32/Messages.h"
#include "win32/Window.h"

namespace shell {
namespace {

HWND WindowOf(uint64_t value) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(value)); }

// The peer's process, so that a window tells what it relays from this process's own messages; never 0.
DWORD PeerProcess(int connection) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.pid > 0) {
    return static_cast<DWORD>(credentials.pid);
  }
  // A sender of 0 means that a message was not relayed, so an unknown peer needs some other value.
  return 0xFFFFFFFF;
}

}  // namespace

// thread_ is the last member declared, so the mutex and maps its callbacks use are built before
// it.
WindowPublisher::WindowPublisher()
    : thread_([this] { return ListenerFds(); }, [this](int listener) { AcceptAndAnswer(listener); }) {}

bool WindowPublisher::Publish(const std::u16string& className) {
  machine::UniqueFd listener = ListenOn(AbstractName("window", className));
  if (!listener.IsValid()) {
    return false;
  }
  {
    std::lock_guard lock(mutex_);
    // The descriptor is read here because the next statement moves the listener away.
    classOfListener_[listener.Get()] = className;
    listeners_[machine::FoldName(className)] = std::move(listener);
  }
  thread_.Wake();
  return true;
}

bool WindowPublisher::Publishes(std::u16string_view className) {
  std::lock_guard lock(mutex_);
  return listeners_.contains(machine::FoldName(className));
}

std::vector<int> WindowPublisher::ListenerFds() {
  std::lock_guard lock(mutex_);
  std::vector<int> fds;
  for (const auto& [name, listener] : listeners_) {
    fds.push_back(listener.Get());
  }
  return fds;
}

void WindowPublisher::AcceptAndAnswer(int listener) {
  std::u16string className;
  {
    std::lock_guard lock(mutex_);
    // Copied so that the lock is free again before Answer, which takes the same non-recursive
    // mutex.
    className = classOfListener_[listener];
  }
  machine::UniqueFd connection = AcceptPeer(listener);
  if (connection.IsValid()) {
    Answer(connection.Get(), className);
  }
}

// Windows are reached on their own threads by SendMessageW, so this thread waits while the window's
// thread handles the message, as a sender at home would.
void WindowPublisher::Answer(int connection, const std::u16string& className) {
  auto request = ReceiveMessageFrame(connection);
  auto kind = request ? request->U8() : std::nullopt;
  MessageWriter reply;
  if (kind == kFindWindow) {
    auto hasName = request->U8();
    auto name = request->Text();
    // The class comes from the socket the peer connected to, not from its request. A zero hasName
    // passes a null title, which matches any window of the class, whereas an empty name would ask
    // for an empty title.
    HWND found = hasName && name ? FindWindowW(className.c_str(), *hasName != 0 ? name->c_str() : nullptr) : nullptr;
    if (found != nullptr) {
      std::lock_guard lock(mutex_);
      answered_.insert(reinterpret_cast<uintptr_t>(found));
    }
    reply.U64(reinterpret_cast<uintptr_t>(found));
  } else if (kind == kSendToWindow || kind == kPostToWindow) {
    // The reads take the fields off the frame one after another, so their order has to match the
    // order the peer wrote them in.
    auto window = request->U64();
    auto message = request->U32();
    auto wParam = request->U64();
    auto lParam = request->U64();
    auto copyData = request->U8();
    auto tag = request->U64();
    auto payload = request->Bytes();
    bool known = false;
    {
      std::lock_guard lock(mutex_);
      known = window && answered_.contains(static_cast<uintptr_t>(*window));
    }
    uint64_t result = 0;
    if (known && message && wParam && lParam && copyData && tag && payload && IsWindow(WindowOf(*window))) {
      win32::ScopedMessageSenderProcess peer(PeerProcess(connection));
      // Copy data is sent even for a post request, since copy and its payload live only until this
      // call returns. The message number and wParam of the request are not used here.
      if (*copyData != 0) {
        COPYDATASTRUCT copy{static_cast<ULONG_PTR>(*tag), static_cast<DWORD>(payload->size()),
                            payload->empty() ? nullptr : payload->data()};
        result =
            static_cast<uint64_t>(SendMessageW(WindowOf(*window), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy)));
      } else if (kind == kSendToWindow) {
        result = static_cast<uint64_t>(
            SendMessageW(WindowOf(*window), *message, static_cast<WPARAM>(*wParam), static_cast<LPARAM>(*lParam)));
      } else {
        result = static_cast<uint64_t>(
            PostMessageW(WindowOf(*window), *message, static_cast<WPARAM>(*wParam), static_cast<LPARAM>(*lParam)));
      }
    }
    reply.U64(result);
  } else {
    // An unknown or unreadable request gets no reply; the peer just sees the connection close.
    return;
  }
  SendMessageFrame(connection, reply);
}

}  // namespace shell
