/*
 * Lets this process find and message windows that other processes publish. Find asks the peer
 * listening under the class name and maps the window it reports to a local proxy handle; Send and
 * Post look the proxy up and forward the message through Deliver. The mutex guards the proxy table
 * and is never held during socket traffic.
 */
#include "RemoteWindowProxies.h"

#include "SocketChannel.h"
#include "WindowRequests.h"
#include "crt/Utf.h"
#include "win32/Messages.h"

namespace shell {
namespace {

// Each request uses a fresh connection and waits for one 64-bit answer. No listener, a failed send
// and a missing or short reply all give nullopt.
std::optional<uint64_t> Ask(const std::u16string& className, const MessageWriter& request) {
  machine::UniqueFd connection = ConnectTo(AbstractName("window", className));
  if (!connection.IsValid() || !SendMessageFrame(connection.Get(), request)) {
    return std::nullopt;
  }
  auto reply = ReceiveMessageFrame(connection.Get());
  return reply ? reply->U64() : std::nullopt;
}

}  // namespace

HWND RemoteWindowProxies::Find(const std::u16string& className, const char16_t* windowName) {
  MessageWriter request;
  // The flag tells a null window name from an empty one, as both send empty text.
  request.U8(kFindWindow).U8(windowName != nullptr ? 1 : 0);
  request.Text(windowName != nullptr ? std::u16string_view(windowName, crt::WideLength(windowName))
                                     : std::u16string_view());
  auto remote = Ask(className, request);
  if (!remote || *remote == 0) {
    return nullptr;
  }
  std::lock_guard lock(mutex_);
  // Finding the same window again returns its earlier proxy, so handles can be compared for
  // equality.
  for (const auto& [proxy, target] : proxies_) {
    if (target.remoteWindow == *remote && target.className == className) {
      return reinterpret_cast<HWND>(proxy);
    }
  }
  const uintptr_t proxy = nextProxy_;
  nextProxy_ += 4;
  proxies_[proxy] = Target{className, *remote};
  return reinterpret_cast<HWND>(proxy);
}

bool RemoteWindowProxies::IsProxy(HWND window) {
  std::lock_guard lock(mutex_);
  return proxies_.contains(reinterpret_cast<uintptr_t>(window));
}

LRESULT RemoteWindowProxies::Deliver(uint8_t kind, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Target target;
  {
    std::lock_guard lock(mutex_);
    auto found = proxies_.find(reinterpret_cast<uintptr_t>(window));
    if (found == proxies_.end()) {
      return 0;
    }
    // Copied so that the lock can be dropped before the wait for the peer.
    target = found->second;
  }
  // The lParam of WM_COPYDATA points into this process's memory and means nothing to the peer, so
  // the structure's number and bytes travel with the message.
  const auto* copy = message == WM_COPYDATA ? reinterpret_cast<const COPYDATASTRUCT*>(lParam) : nullptr;
  MessageWriter request;
  request.U8(kind).U64(target.remoteWindow).U32(message).U64(wParam).U64(static_cast<uint64_t>(lParam));
  request.U8(copy != nullptr ? 1 : 0).U64(copy != nullptr ? copy->dwData : 0);
  request.Bytes(copy != nullptr ? copy->lpData : nullptr,
                copy != nullptr && copy->lpData != nullptr ? copy->cbData : 0);
  auto result = Ask(target.className, request);
  return result ? static_cast<LRESULT>(*result) : 0;
}

LRESULT RemoteWindowProxies::Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Deliver(kSendToWindow, window, message, wParam, lParam);
}

BOOL RemoteWindowProxies::Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Deliver(kPostToWindow, window, message, wParam, lParam) != 0 ? TRUE : FALSE;
}

}  // namespace shell
