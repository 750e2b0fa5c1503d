/*
 * Turns the raw bytes of a notification-icon request into a record and writes it as one debug
 * line. OnTrayNotifyMessage bounds the copy and ends the texts before LogTrayNotification reads
 * them as null-terminated strings. Missing bytes read as zero, so even a short or empty request is
 * logged.
 */
#include "sandbox/securedesktop/TrayNotification.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "crt/Format.h"
#include "win32/DebugOutput.h"
#include "win32/Window.h"

namespace sandbox {
namespace {

constexpr size_t kClassNameLength = 100;

// Gives 0 when fewer than four bytes remain at the offset. Copying avoids an unaligned read.
uint32_t WordAt(std::span<const BYTE> bytes, size_t offset) {
  uint32_t word = 0;
  if (bytes.size() >= offset + sizeof word) {
    std::memcpy(&word, bytes.data() + offset, sizeof word);
  }
  return word;
}

// The numbers are those of Shell_NotifyIcon; others, such as 3, show as "unk".
const char16_t* MessageName(uint32_t message) {
  switch (message) {
    case 0:
      return u"add";
    case 1:
      return u"mod";
    case 2:
      return u"del";
    case 4:
      return u"ver";
    default:
      return u"unk";
  }
}

std::u16string ClassNameOf(HWND window) {
  std::array<char16_t, kClassNameLength + 1> name{};
  const int length = GetClassNameW(window, name.data(), static_cast<int>(name.size()));
  // GetClassNameW answers 0 on failure, for instance for a window already gone, which leaves the
  // name empty.
  return std::u16string(name.data(), static_cast<size_t>(std::max(length, 0)));
}

}  // namespace

LRESULT OnTrayNotifyMessage(std::span<const BYTE> request) {
  const uint32_t message = WordAt(request, 4);
  const std::span<const BYTE> data =
      request.size() > kTrayRequestHeadSize ? request.subspan(kTrayRequestHeadSize) : std::span<const BYTE>();
  TrayIconData record;
  const size_t declared = WordAt(data, 0);
  if (declared <= sizeof record && !data.empty()) {
    // The smallest of three sizes wins: if 100 bytes arrived and the record declares 504, 100 are
    // copied and the other fields stay zero. A declared size of 1000 copies nothing.
    std::memcpy(&record, data.data(), std::min({data.size(), sizeof record, declared}));
  }
  record.tip.back() = u'\0';
  record.info.back() = u'\0';
  record.infoTitle.back() = u'\0';
  LogTrayNotification(message, record);
  return 1;
}

void LogTrayNotification(uint32_t message, const TrayIconData& record) {
  // The record holds handles in 32 bits, so they are widened to pointer size first.
  const auto window = reinterpret_cast<HWND>(static_cast<uintptr_t>(record.window));
  const std::u16string tip(record.tip.data());
  const std::u16string className = ClassNameOf(window);
  const std::u16string line = crt::FormatW(
      u"Tray: %s(%d), hwnd:%X(%d), class:\"%s\", id:%d, flag:%02x, state:%x(%x), msg:%x, icon:%x, tip:\"%s\"",
      MessageName(message), static_cast<int>(message), record.window, IsWindow(window) ? 1 : 0,
      std::u16string_view(className), static_cast<int>(record.id), record.flags, record.state, record.stateMask,
      record.callbackMessage, record.icon, std::u16string_view(tip));
  OutputDebugStringW(line.c_str());
}

}  // namespace sandbox
