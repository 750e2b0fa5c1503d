#pragma once

// What the messages of the secure desktop's pipe do: each code's effect on the desktop, its taskbar and the safe
// browser, through the host the server was given. A browser start text never crosses the pipe: the sender keeps
// it in the server's table and sends its token, which counts only when the sender is this very process.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "crt/Lock.h"
#include "crt/WinTypes.h"
#include "notify/core/AppEvent.h"
#include "sandbox/securedesktop/tray/SecureDesktopPipeMessage.h"

namespace notify {

// Taskbar events of the secure desktop.
inline constexpr WPARAM kTaskbarWindowCreated = EventCode(AppEvent::kTaskbarWindowCreated);
inline constexpr WPARAM kTaskbarWindowDestroyed = EventCode(AppEvent::kTaskbarWindowDestroyed);
inline constexpr WPARAM kTaskbarWindowActivated = EventCode(AppEvent::kTaskbarWindowActivated);
inline constexpr WPARAM kTaskbarMinimizeRect = EventCode(AppEvent::kTaskbarMinimizeRect);
inline constexpr WPARAM kTaskbarRedraw = EventCode(AppEvent::kTaskbarRedraw);
inline constexpr WPARAM kTaskbarDesktopShown = EventCode(AppEvent::kTaskbarDesktopShown);

class SecureDesktopHost {
 public:
  virtual ~SecureDesktopHost() = default;

  virtual bool DesktopPresent() = 0;
  // True when the desktop was made.
  virtual bool CreateDesktop() = 0;
  virtual void SwitchToDesktop() = 0;
  virtual void SwitchToDefault() = 0;
  // The keyboard bridge, the taskbar's thread and the shell registration of a desktop just made.
  virtual void StartDesktopThreads() = 0;
  // Sets the requester's named event; nothing when it cannot be opened.
  virtual void SetRequesterEvent(const std::u16string& name) = 0;
  virtual void PostTaskbarEvent(WPARAM event, LPARAM value) = 0;
  virtual void StartBrowser(uint32_t flags, uint16_t language, const std::optional<std::u16string>& startText) = 0;
  // The desktop's taskbar, made on the calling thread (the desktop's taskbar thread), which then serves its
  // messages; false when it cannot be made. Destroyed on the same thread.
  virtual bool MakeTaskbar() { return false; }
  virtual void DestroyTaskbar() {}
};

// The start texts waiting for their browser, by token; a token is taken once.
class StartTextTable {
 public:
  // A token never 0.
  uint32_t Keep(std::u16string text);
  std::optional<std::u16string> Take(uint32_t token);

 private:
  crt::Mutex mutex_;
  uint32_t lastToken_ ZM_GUARDED_BY(mutex_) = 0;
  std::map<uint32_t, std::u16string> texts_ ZM_GUARDED_BY(mutex_);
};

// Acts on one message. `senderIsThisProcess` decides whether a start text's token is honoured.
void ServePipeMessage(const PipeMessage& message, SecureDesktopHost& host, StartTextTable& texts,
                      bool senderIsThisProcess);

}  // namespace notify
