/*
 * Keeps a clipboard inside the process: a list of format and handle pairs, guarded by one mutex. A
 * thread opens it, empties it to free the old data and become owner, sets its formats and closes
 * it; reading data and enumerating also need it open on the calling thread. Asking whether a
 * format is present, counting and registering names do not.
 */
#include "win32/Clipboard.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "crt/CaseFold.h"
#include "crt/LastError.h"
#include "win32/GlobalMemory.h"
#include "win32/MessageQueue.h"
#include "win32/Win32Errors.h"

namespace {

constexpr UINT kFirstRegisteredFormat = 0xC000;

struct ClipboardState {
  // 0 means closed. The thread marks the opener because openWindow may be null while open.
  DWORD openerThread = 0;
  HWND openWindow = nullptr;
  HWND owner = nullptr;
  // In the order set, as the formats are enumerated.
  std::vector<std::pair<UINT, HANDLE>> data;
  // Entries are not removed, so an id stays valid for the whole run.
  std::map<std::u16string, UINT> registeredFormats;
};

std::mutex g_mutex;
ClipboardState g_clipboard;

// Call with g_mutex held.
bool OpenedByCaller() { return g_clipboard.openerThread != 0 && g_clipboard.openerThread == GetCurrentThreadId(); }

void FreeData(HANDLE data) {
  if (data) {
    GlobalFree(data);
  }
}

}  // namespace

BOOL OpenClipboard(HWND owner) {
  std::lock_guard guard(g_mutex);
  // The thread that has it open may open it again, which replaces openWindow; one close then ends
  // both.
  if (g_clipboard.openerThread != 0 && !OpenedByCaller()) {
    return crt::FailWith(ERROR_ACCESS_DENIED, FALSE);
  }
  g_clipboard.openerThread = GetCurrentThreadId();
  g_clipboard.openWindow = owner;
  return TRUE;
}

BOOL CloseClipboard() {
  std::lock_guard guard(g_mutex);
  if (!OpenedByCaller()) {
    return crt::FailWith(ERROR_CLIPBOARD_NOT_OPEN, FALSE);
  }
  g_clipboard.openerThread = 0;
  g_clipboard.openWindow = nullptr;
  return TRUE;
}

BOOL EmptyClipboard() {
  std::lock_guard guard(g_mutex);
  if (!OpenedByCaller()) {
    return crt::FailWith(ERROR_CLIPBOARD_NOT_OPEN, FALSE);
  }
  for (const auto& [format, data] : g_clipboard.data) {
    FreeData(data);
  }
  g_clipboard.data.clear();
  // Ownership changes here, not on opening: a clipboard opened with a null window is left without
  // an owner.
  g_clipboard.owner = g_clipboard.openWindow;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  std::lock_guard guard(g_mutex);
  if (!OpenedByCaller()) {
    return crt::FailWith<HANDLE>(ERROR_CLIPBOARD_NOT_OPEN, nullptr);
  }
  for (auto& [known, held] : g_clipboard.data) {
    if (known == format) {
      // On success the clipboard owns the handle. Setting the same one again must not free it, or
      // the entry would keep a dead handle.
      if (held != data) {
        FreeData(held);
      }
      held = data;
      return data;
    }
  }
  g_clipboard.data.emplace_back(format, data);
  return data;
}

HANDLE GetClipboardData(UINT format) {
  std::lock_guard guard(g_mutex);
  if (!OpenedByCaller()) {
    return crt::FailWith<HANDLE>(ERROR_CLIPBOARD_NOT_OPEN, nullptr);
  }
  for (const auto& [known, data] : g_clipboard.data) {
    if (known == format) {
      // Still the clipboard's handle: the caller must not free it, and EmptyClipboard ends its
      // life.
      return data;
    }
  }
  return crt::FailWith<HANDLE>(ERROR_NOT_FOUND, nullptr);
}

BOOL IsClipboardFormatAvailable(UINT format) {
  std::lock_guard guard(g_mutex);
  for (const auto& [known, data] : g_clipboard.data) {
    if (known == format) {
      return TRUE;
    }
  }
  return FALSE;
}

int CountClipboardFormats() {
  std::lock_guard guard(g_mutex);
  return static_cast<int>(g_clipboard.data.size());
}

UINT EnumClipboardFormats(UINT format) {
  std::lock_guard guard(g_mutex);
  if (!OpenedByCaller()) {
    return crt::FailWith(ERROR_CLIPBOARD_NOT_OPEN, 0U);
  }
  // Returns the entry after `format`: with formats 13 and 1 set, 0 gives 13, 13 gives 1 and 1
  // gives 0. The cleared error tells that last 0 from a failure.
  bool passed = format == 0;
  for (const auto& [known, data] : g_clipboard.data) {
    if (passed) {
      SetLastError(ERROR_SUCCESS);
      return known;
    }
    passed = known == format;
  }
  SetLastError(ERROR_SUCCESS);
  return 0;
}

UINT RegisterClipboardFormatW(LPCWSTR name) {
  if (!name || !*name) {
    return crt::FailWith(ERROR_INVALID_PARAMETER, 0U);
  }
  std::lock_guard guard(g_mutex);
  auto& formats = g_clipboard.registeredFormats;
  const std::u16string key = crt::AsciiToLower(std::u16string_view(name));
  // The first name gets 0xC000, the next 0xC001; a known name, in whatever ASCII case, keeps its
  // id.
  auto [position, added] = formats.try_emplace(key, kFirstRegisteredFormat + static_cast<UINT>(formats.size()));
  return position->second;
}

HWND GetClipboardOwner() {
  std::lock_guard guard(g_mutex);
  return g_clipboard.owner;
}

HWND GetOpenClipboardWindow() {
  std::lock_guard guard(g_mutex);
  return g_clipboard.openWindow;
}
