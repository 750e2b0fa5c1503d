/*
 * Turns a PipeMessage into the pipe's fixed block of bytes and back. Encoding and decoding each
 * switch on the code and share the same offsets, so a field moved in one must move in the other.
 * The helpers shift values in and out byte by byte, which keeps the layout independent of the
 * machine's byte order and alignment.
 */
#include "sandbox/securedesktop/tray/SecureDesktopPipeMessage.h"

#include <algorithm>
#include <cstring>

namespace notify {
namespace {

// The codes reuse the same offsets: byte 8 begins the shell code, the icon data or the language,
// depending on the code.
constexpr size_t kArguments = 4;
constexpr size_t kSecondWord = 8;
constexpr size_t kThirdWord = 12;
constexpr size_t kLanguage = 8;
// The language fills only bytes 8 and 9, so the token follows at once and ends at byte 13, off any
// four-byte boundary.
constexpr size_t kStartText = 10;

// Lowest byte first: 0xA7AA0003 is stored as 03 00 AA A7.
void Put32(PipeMessageBytes& bytes, size_t offset, uint32_t value) {
  for (size_t index = 0; index < 4; ++index) {
    bytes[offset + index] = static_cast<BYTE>(value >> (8 * index));
  }
}

void Put16(PipeMessageBytes& bytes, size_t offset, uint16_t value) {
  bytes[offset] = static_cast<BYTE>(value);
  bytes[offset + 1] = static_cast<BYTE>(value >> 8);
}

uint32_t Get32(const BYTE* bytes, size_t offset) {
  uint32_t value = 0;
  for (size_t index = 0; index < 4; ++index) {
    value |= static_cast<uint32_t>(bytes[offset + index]) << (8 * index);
  }
  return value;
}

uint16_t Get16(const BYTE* bytes, size_t offset) {
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// Writes no terminator, relying on the block being zeroed beforehand. Nineteen characters fill
// bytes 4 to 41, so two zero bytes still follow the longest name.
void PutName(PipeMessageBytes& bytes, const std::u16string& name) {
  const size_t length = std::min(name.size(), kPipeEventNameLength);
  for (size_t index = 0; index < length; ++index) {
    Put16(bytes, kArguments + 2 * index, static_cast<uint16_t>(name[index]));
  }
}

std::u16string GetName(const BYTE* bytes) {
  std::u16string name;
  for (size_t index = 0; index < kPipeEventNameLength; ++index) {
    const auto character = static_cast<char16_t>(Get16(bytes, kArguments + 2 * index));
    if (character == u'\0') {
      break;
    }
    name.push_back(character);
  }
  return name;
}

}  // namespace

PipeMessageBytes EncodePipeMessage(const PipeMessage& message) {
  PipeMessageBytes bytes{};
  Put32(bytes, 0, message.code);
  switch (message.code) {
    case kPipeOpenDesktop:
      PutName(bytes, message.eventName);
      break;
    case kPipeSwitchToDesktop:
      Put32(bytes, kThirdWord, message.switchValue);
      break;
    case kPipeShellHook:
      Put32(bytes, kArguments, message.hookMessage);
      Put32(bytes, kSecondWord, message.shellCode);
      Put32(bytes, kThirdWord, message.window);
      break;
    case kPipeNotifyIcon:
      Put32(bytes, kArguments, message.iconAction);
      // The 36 bytes of icon data start at 8 and end exactly at the block's 44.
      std::copy(message.iconData.begin(), message.iconData.end(), bytes.begin() + kSecondWord);
      break;
    case kPipeStartBrowser:
      Put32(bytes, kArguments, message.browserFlags);
      Put16(bytes, kLanguage, message.language);
      Put32(bytes, kStartText, message.startTextToken);
      break;
    default:
      break;
  }
  return bytes;
}

std::optional<PipeMessage> DecodePipeMessage(const BYTE* bytes, size_t size) {
  // A longer block is refused as well as a shorter one, so the fixed offsets below stay in bounds.
  if (bytes == nullptr || size != kPipeMessageSize) {
    return std::nullopt;
  }
  PipeMessage message;
  message.code = Get32(bytes, 0);
  switch (message.code) {
    case kPipeOpenDesktop:
      message.eventName = GetName(bytes);
      break;
    case kPipeSwitchToDesktop:
      message.switchValue = Get32(bytes, kThirdWord);
      break;
    case kPipeShellHook:
      message.hookMessage = Get32(bytes, kArguments);
      message.shellCode = Get32(bytes, kSecondWord);
      message.window = Get32(bytes, kThirdWord);
      break;
    case kPipeNotifyIcon:
      message.iconAction = Get32(bytes, kArguments);
      std::copy(bytes + kSecondWord, bytes + kSecondWord + kPipeIconDataSize, message.iconData.begin());
      break;
    case kPipeStartBrowser:
      message.browserFlags = Get32(bytes, kArguments);
      message.language = Get16(bytes, kLanguage);
      message.startTextToken = Get32(bytes, kStartText);
      break;
    default:
      break;
  }
  return message;
}

}  // namespace notify
