#include "WindowPublisher.h"

#include <cstdint>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "SocketChannel.h"
#include "WindowRequests.h"
#include "machine/NameFold.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Window.h"

namespace shell {
namespace {

HWND WindowOf(uint64_t value) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(value)); }

}  // namespace

WindowPublisher::WindowPublisher() : wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), thread_([this] { Serve(); }) {}

WindowPublisher::~WindowPublisher() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(wake_.Get(), &one, sizeof one);
  thread_.join();
}

bool WindowPublisher::Publish(const std::u16string& className) {
  machine::UniqueFd listener = ListenOn(AbstractName("window", className));
  if (!listener.IsValid()) {
    return false;
  }
  {
    std::lock_guard lock(mutex_);
    classOfListener_[listener.Get()] = className;
    listeners_[machine::FoldName(className)] = std::move(listener);
  }
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(wake_.Get(), &one, sizeof one);
  return true;
}

bool WindowPublisher::Publishes(std::u16string_view className) {
  std::lock_guard lock(mutex_);
  return listeners_.contains(machine::FoldName(className));
}

void WindowPublisher::Serve() {
  for (;;) {
    std::vector<pollfd> descriptors{{wake_.Get(), POLLIN, 0}};
    {
      std::lock_guard lock(mutex_);
      if (stopping_) {
        return;
      }
      for (const auto& [name, listener] : listeners_) {
        descriptors.push_back({listener.Get(), POLLIN, 0});
      }
    }
    if (::poll(descriptors.data(), descriptors.size(), -1) < 0) {
      continue;
    }
    if ((descriptors[0].revents & POLLIN) != 0) {
      uint64_t drained = 0;
      [[maybe_unused]] const ssize_t read = ::read(wake_.Get(), &drained, sizeof drained);
    }
    for (size_t index = 1; index < descriptors.size(); ++index) {
      if (descriptors[index].revents == 0) {
        continue;
      }
      std::u16string className;
      {
        std::lock_guard lock(mutex_);
        className = classOfListener_[descriptors[index].fd];
      }
      machine::UniqueFd connection = AcceptPeer(descriptors[index].fd);
      if (connection.IsValid()) {
        Answer(connection.Get(), className);
      }
    }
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
    HWND found = hasName && name ? FindWindowW(className.c_str(), *hasName != 0 ? name->c_str() : nullptr) : nullptr;
    if (found != nullptr) {
      std::lock_guard lock(mutex_);
      answered_.insert(reinterpret_cast<uintptr_t>(found));
    }
    reply.U64(reinterpret_cast<uintptr_t>(found));
  } else if (kind == kSendToWindow || kind == kPostToWindow) {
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
    return;
  }
  SendMessageFrame(connection, reply);
}

}  // namespace shell
