/*
 * Carries out a decoded pipe message through calls on the host, which is first asked whether the
 * desktop exists where the effect depends on it. Start texts wait in a mutex-guarded table between
 * Keep and Take, so the message needs only a number. Codes without a case, the notify-icon notice
 * among them, have no effect here.
 */
#include "sandbox/securedesktop/tray/SecureDesktopRequests.h"

#include <utility>

#include "crt/Lock.h"

namespace notify {
namespace {

constexpr uint32_t kShellWindowCreated = 1;
constexpr uint32_t kShellWindowDestroyed = 2;
constexpr uint32_t kShellWindowActivated = 4;
constexpr uint32_t kShellRudeAppActivated = 0x8004;
constexpr uint32_t kShellGetMinRect = 5;
constexpr uint32_t kShellRedraw = 6;

// Without a matching event the notice is dropped before the host is even asked about the desktop.
std::optional<WPARAM> TaskbarEventOf(uint32_t shellCode) {
  switch (shellCode) {
    case kShellWindowCreated:
      return kTaskbarWindowCreated;
    case kShellWindowDestroyed:
      return kTaskbarWindowDestroyed;
    case kShellWindowActivated:
    case kShellRudeAppActivated:
      return kTaskbarWindowActivated;
    case kShellGetMinRect:
      return kTaskbarMinimizeRect;
    case kShellRedraw:
      return kTaskbarRedraw;
    default:
      return std::nullopt;
  }
}

void OpenDesktop(const PipeMessage& message, SecureDesktopHost& host) {
  // The threads are started only for a desktop this request created; one already present is
  // neither switched to nor started again.
  if (!host.DesktopPresent() && host.CreateDesktop()) {
    host.SwitchToDesktop();
    host.StartDesktopThreads();
  }
  // Whatever happened, the requester stops waiting and looks for the desktop itself.
  host.SetRequesterEvent(message.eventName);
}

}  // namespace

uint32_t StartTextTable::Keep(std::u16string text) {
  crt::MutexLock guard(mutex_);
  // The counter can wrap from 0xFFFFFFFF to 0, which means no text. A token still waiting is
  // skipped too, because emplace would keep the old text under it.
  do {
    ++lastToken_;
  } while (lastToken_ == 0 || texts_.contains(lastToken_));
  texts_.emplace(lastToken_, std::move(text));
  return lastToken_;
}

std::optional<std::u16string> StartTextTable::Take(uint32_t token) {
  crt::MutexLock guard(mutex_);
  const auto found = texts_.find(token);
  if (found == texts_.end()) {
    return std::nullopt;
  }
  std::u16string text = std::move(found->second);
  texts_.erase(found);
  return text;
}

void ServePipeMessage(const PipeMessage& message, SecureDesktopHost& host, StartTextTable& texts,
                      bool senderIsThisProcess) {
  switch (message.code) {
    case kPipeOpenDesktop:
      OpenDesktop(message, host);
      break;
    case kPipeSwitchToDesktop:
      if (host.DesktopPresent()) {
        host.SwitchToDesktop();
        host.PostTaskbarEvent(kTaskbarDesktopShown, static_cast<LPARAM>(message.switchValue));
      }
      break;
    case kPipeSwitchBack:
      if (host.DesktopPresent()) {
        host.SwitchToDefault();
      }
      break;
    case kPipeShellHook:
      if (const std::optional<WPARAM> event = TaskbarEventOf(message.shellCode); event && host.DesktopPresent()) {
        host.PostTaskbarEvent(*event, static_cast<LPARAM>(message.window));
      }
      break;
    case kPipeStartBrowser: {
      std::optional<std::u16string> text;
      // For another process the token is ignored without touching the table: the browser starts
      // with no text, and the entry stays for its owner.
      if (senderIsThisProcess && message.startTextToken != 0) {
        text = texts.Take(message.startTextToken);
      }
      host.StartBrowser(message.browserFlags, message.language, text);
      break;
    }
    default:
      break;
  }
}

}  // namespace notify
