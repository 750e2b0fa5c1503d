/*
 * Tells which screen reader is running, as a number. The system's screen-reader flag is read
 * first, and only when it is on are the running processes listed and compared with a table of
 * known program names.
 */
#include "htmlui/accessibility/ScreenReader.h"

#include <array>
#include <string_view>
#include <utility>

#include "crt/CaseFold.h"
#include "shell/Toolhelp.h"
#include "win32/Display.h"
#include "win32/KernelObject.h"

namespace htmlui {
namespace {

constexpr UINT SPI_GETSCREENREADER = 0x0046;

// Names must be in lower case here, because the process name is lowered before the comparison:
// "NVDA.EXE" matches the first entry and gives 2.
constexpr std::array<std::pair<std::u16string_view, int>, 8> kReaders{{
    {u"nvda.exe", 2},
    {u"jfw.exe", 3},
    {u"wineyes.exe", 4},
    {u"blwd.exe", 5},
    {u"pctalker.exe", 6},
    {u"blindows.exe", 7},
    {u"pcvoz.exe", 8},
    {u"winmonitor.exe", 9},
}};

int ReaderNumberOf(std::u16string_view imageName) {
  const std::u16string lower = crt::AsciiToLower(imageName);
  for (const auto& [name, number] : kReaders) {
    if (lower == name) {
      return number;
    }
  }
  return 0;
}

std::optional<std::vector<std::u16string>> RunningImageNames() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  // Toolhelp reports failure with INVALID_HANDLE_VALUE, not null.
  if (snapshot == nullptr || snapshot == INVALID_HANDLE_VALUE) {
    return std::nullopt;
  }
  std::vector<std::u16string> names;
  PROCESSENTRY32W entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    names.emplace_back(entry.szExeFile);
  }
  CloseHandle(snapshot);
  return names;
}

}  // namespace

// The answer is 0 when the flag is off, 1 when it is on but no process list could be had, and
// otherwise the number of the first known reader in process order, not table order. A list holding
// only "explorer.exe" gives 0.
int ScreenReaderNumber(bool screenReaderFlag, const std::optional<std::vector<std::u16string>>& processes) {
  if (!screenReaderFlag) {
    return 0;
  }
  if (!processes || processes->empty()) {
    return 1;
  }
  for (const std::u16string& name : *processes) {
    if (const int number = ReaderNumberOf(name); number != 0) {
      return number;
    }
  }
  return 0;
}

}  // namespace htmlui

int DetectScreenReader() {
  BOOL flag = FALSE;
  const bool on = SystemParametersInfoW(htmlui::SPI_GETSCREENREADER, 0, &flag, 0) && flag;
  return htmlui::ScreenReaderNumber(on, on ? htmlui::RunningImageNames() : std::nullopt);
}
