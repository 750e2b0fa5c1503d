#pragma once

// The one message a connection to the secure desktop's pipe carries: 44 bytes, little-endian, a code and its
// arguments at fixed offsets, every byte the code does not use zero. A message that is not whole is no message.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "crt/WinTypes.h"

namespace notify {

inline constexpr size_t kPipeMessageSize = 44;
using PipeMessageBytes = std::array<BYTE, kPipeMessageSize>;

inline constexpr uint32_t kPipeOpenDesktop = 0xA7AA0001;
inline constexpr uint32_t kPipeSwitchToDesktop = 0xA7AA0002;
inline constexpr uint32_t kPipeSwitchBack = 0xA7AA0003;
inline constexpr uint32_t kPipeShellHook = 0xA7AA0004;
inline constexpr uint32_t kPipeNotifyIcon = 0xA7AA0005;
inline constexpr uint32_t kPipeStartBrowser = 0xA7AA0006;

// The longest event name an open request carries, without its terminator.
inline constexpr size_t kPipeEventNameLength = 19;
inline constexpr size_t kPipeIconDataSize = 36;

struct PipeMessage {
  uint32_t code = 0;
  // Open request: the requester's event.
  std::u16string eventName;
  // Switch request: the value the taskbar hears with event 23.
  uint32_t switchValue = 0;
  // Shell-hook notice.
  uint32_t hookMessage = 0;
  uint32_t shellCode = 0;
  uint32_t window = 0;
  // Notify-icon notice.
  uint32_t iconAction = 0;
  std::array<BYTE, kPipeIconDataSize> iconData{};
  // Browser start: the flags, the language and a token of the start text (0: none), which only the server's own
  // table turns into a text.
  uint32_t browserFlags = 0;
  uint16_t language = 0;
  uint32_t startTextToken = 0;

  bool operator==(const PipeMessage&) const = default;
};

// The bytes of a message; an event name longer than kPipeEventNameLength is cut there.
PipeMessageBytes EncodePipeMessage(const PipeMessage& message);
// The message of exactly kPipeMessageSize bytes; none for fewer. A code outside 0xA7AA0001-0xA7AA0006 is kept
// with no arguments read.
std::optional<PipeMessage> DecodePipeMessage(const BYTE* bytes, size_t size);

}  // namespace notify
