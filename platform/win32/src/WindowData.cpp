/*
 * Reads and writes what is attached to a window: styles, procedure, instance, owner, id, user
 * data, extra bytes, title and named properties. The window-long calls meet in ReadLong and
 * SetLong, where known indexes pick a field of the record and other indexes are taken as offsets
 * into the extra bytes. Records are read and changed under the shared state lock, and messages are
 * sent after it is released, because a window procedure may call back into these functions. Title
 * reads either copy the record's text or ask the window by message, depending on which thread owns
 * it.
 */
#include <cstring>

#include "SharedState.h"
#include "WindowInternals.h"
#include "crt/LastError.h"
#include "win32/ShellRoles.h"
#include "win32/Win32Errors.h"
#include "win32/Window.h"

using namespace win32::detail;

namespace {

constexpr DWORD ERROR_INVALID_INDEX = 1413;

// Answers 0 with ERROR_INVALID_INDEX when the value would not fit whole. With 8 extra bytes,
// offset 4 and size 4 passes because 4 + 4 is not above 8, while offset 4 and size 8 fails.
LONG_PTR ReadExtra(const WindowRecord& record, int offset, size_t size) {
  LONG_PTR value = 0;
  // The sign is tested before the cast: -1 as size_t plus a size of 8 would wrap round to 7 and
  // pass the range test.
  if (offset < 0 || static_cast<size_t>(offset) + size > record.extraBytes.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  // Goes through a LONG so that the return sign-extends: four stored bytes of -1 come back as -1
  // and not as a large positive number.
  if (size == sizeof(LONG)) {
    LONG narrow = 0;
    std::memcpy(&narrow, record.extraBytes.data() + offset, size);
    return narrow;
  }
  // The offset may be any byte position, so the value is copied with memcpy and not read through a
  // cast pointer that might be misaligned.
  std::memcpy(&value, record.extraBytes.data() + offset, size);
  return value;
}

// Applies the same range rule as ReadExtra and changes nothing when it fails. A LONG write stores
// sizeof(LONG) bytes, so what lies after them keeps its value.
bool WriteExtra(WindowRecord& record, int offset, size_t size, LONG_PTR value) {
  if (offset < 0 || static_cast<size_t>(offset) + size > record.extraBytes.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return false;
  }
  if (size == sizeof(LONG)) {
    auto narrow = static_cast<LONG>(value);
    std::memcpy(record.extraBytes.data() + offset, &narrow, size);
  } else {
    std::memcpy(record.extraBytes.data() + offset, &value, size);
  }
  return true;
}

// The size matters just for the extra bytes; the named fields are returned whole and
// GetWindowLongW narrows them afterwards. An unknown window answers 0.
LONG_PTR ReadLong(HWND window, int index, size_t size) {
  std::lock_guard guard(GetState().lock);
  auto record = FindWindowOrFail(window);
  if (!record) {
    return 0;
  }
  switch (index) {
    case GWL_STYLE:
      // The style is unsigned, so it passes through LONG to be sign-extended: a style with the
      // WS_POPUP bit set comes back negative, as it does from the LONG call.
      return static_cast<LONG>(record->style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(record->exStyle);
    case GWLP_USERDATA:
      return record->userData;
    case GWLP_ID:
      return record->id;
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(record->procedure);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(record->instance);
    case GWLP_HWNDPARENT:
      // A child window answers its parent; a window without a parent answers its owner, which may
      // be null.
      return reinterpret_cast<LONG_PTR>(record->parent ? record->parent : record->owner);
    default:
      return ReadExtra(*record, index, size);
  }
}

// Answers the previous value; the style indexes also say what changed so the window can be told.
LONG_PTR WriteLong(HWND window, int index, size_t size, LONG_PTR value, STYLESTRUCT& styleChange) {
  std::lock_guard guard(GetState().lock);
  auto record = FindWindowOrFail(window);
  if (!record) {
    return 0;
  }
  LONG_PTR previous = 0;
  switch (index) {
    case GWL_STYLE:
      // Filled in again from the record, because the lock was free while WM_STYLECHANGING was
      // handled and the style may have changed since SetLong read it.
      styleChange = {record->style, static_cast<DWORD>(value)};
      previous = static_cast<LONG>(record->style);
      record->style = static_cast<DWORD>(value);
      return previous;
    case GWL_EXSTYLE:
      styleChange = {record->exStyle, static_cast<DWORD>(value)};
      previous = static_cast<LONG>(record->exStyle);
      record->exStyle = static_cast<DWORD>(value);
      return previous;
    case GWLP_USERDATA:
      previous = record->userData;
      record->userData = value;
      return previous;
    case GWLP_ID:
      previous = record->id;
      record->id = value;
      return previous;
    case GWLP_WNDPROC:
      previous = reinterpret_cast<LONG_PTR>(record->procedure);
      record->procedure = reinterpret_cast<WNDPROC>(value);
      return previous;
    case GWLP_HINSTANCE:
      previous = reinterpret_cast<LONG_PTR>(record->instance);
      record->instance = reinterpret_cast<HINSTANCE>(value);
      return previous;
    case GWLP_HWNDPARENT:
      previous = reinterpret_cast<LONG_PTR>(record->owner);
      record->owner = reinterpret_cast<HWND>(value);
      return previous;
    default:
      // Both calls check the range, so a bad offset answers 0, leaves the bytes alone and sets the
      // last error.
      previous = ReadExtra(*record, index, size);
      WriteExtra(*record, index, size, value);
      return previous;
  }
}

// Runs the whole change for both setters. A style change is announced, stored and then confirmed;
// any other index goes straight to WriteLong.
LONG_PTR SetLong(HWND window, int index, size_t size, LONG_PTR value) {
  STYLESTRUCT styleChange{};
  bool isStyle = index == GWL_STYLE || index == GWL_EXSTYLE;
  // The previous value may itself be 0, so a caller can tell that from a failure just by the last
  // error, which must not hold a stale code.
  SetLastError(ERROR_SUCCESS);
  if (isStyle) {
    LONG_PTR current = ReadLong(window, index, size);
    styleChange = {static_cast<DWORD>(current), static_cast<DWORD>(value)};
    SendMessageW(window, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&styleChange));
    // The window gets a pointer to styleChange and may edit styleNew, so the value to store is
    // read back from it.
    value = static_cast<LONG>(styleChange.styleNew);
  }
  LONG_PTR previous = WriteLong(window, index, size, value, styleChange);
  // Checked again because the handler of WM_STYLECHANGING may have destroyed the window.
  if (isStyle && IsWindow(window)) {
    SendMessageW(window, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&styleChange));
  }
  return previous;
}

// Setting, getting and removing a property share this key, so all three must keep using it to find
// the same entry.
std::u16string PropertyKey(LPCWSTR name) { return NameOrAtomText(name); }

}  // namespace

LONG GetWindowLongW(HWND window, int index) { return static_cast<LONG>(ReadLong(window, index, sizeof(LONG))); }

LONG SetWindowLongW(HWND window, int index, LONG value) {
  return static_cast<LONG>(SetLong(window, index, sizeof(LONG), value));
}

LONG_PTR GetWindowLongPtrW(HWND window, int index) { return ReadLong(window, index, sizeof(LONG_PTR)); }

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
  return SetLong(window, index, sizeof(LONG_PTR), value);
}

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The window's procedure decides whether the text is accepted. On a zero answer the shell is not
  // told of a new title.
  if (!SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text))) {
    return FALSE;
  }
  NoteShellWindowRetitled(window);
  return TRUE;
}

namespace {

// A window of another thread answers from its record, so reading its title never blocks on that thread.
bool ReadTextDirectly(HWND window, std::u16string& text) {
  std::lock_guard guard(GetState().lock);
  auto record = FindWindowOrFail(window);
  // A window of the calling thread answers false so that its procedure can supply the text through
  // a message. An unknown handle also answers false and takes the message path.
  if (!record || record->threadId == GetCurrentThreadId()) {
    return false;
  }
  text = record->text;
  return true;
}

}  // namespace

int GetWindowTextW(HWND window, LPWSTR buffer, int capacity) {
  std::u16string text;
  if (ReadTextDirectly(window, text)) {
    return CopyText(text, buffer, capacity);
  }
  // Without room for even the terminator there is nothing to ask the window for.
  if (!buffer || capacity <= 0) {
    return 0;
  }
  // Terminated beforehand, so the caller gets an empty string if the window writes nothing.
  buffer[0] = u'\0';
  return static_cast<int>(
      SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(capacity), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND window) {
  std::u16string text;
  if (ReadTextDirectly(window, text)) {
    return static_cast<int>(text.size());
  }
  return static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
}

// A second call with the same name replaces the stored handle, and the old one is not handed back.
BOOL SetPropW(HWND window, LPCWSTR name, HANDLE data) {
  std::lock_guard guard(GetState().lock);
  auto record = FindWindowOrFail(window);
  if (!record || !name) {
    return FALSE;
  }
  record->properties[PropertyKey(name)] = data;
  return TRUE;
}

// Null can mean that the property is absent or that null was stored under the name.
HANDLE GetPropW(HWND window, LPCWSTR name) {
  std::lock_guard guard(GetState().lock);
  auto record = FindWindowOrFail(window);
  if (!record || !name) {
    return nullptr;
  }
  auto found = record->properties.find(PropertyKey(name));
  return found == record->properties.end() ? nullptr : found->second;
}

HANDLE RemovePropW(HWND window, LPCWSTR name) {
  std::lock_guard guard(GetState().lock);
  auto record = FindWindowOrFail(window);
  if (!record || !name) {
    return nullptr;
  }
  auto found = record->properties.find(PropertyKey(name));
  if (found == record->properties.end()) {
    return nullptr;
  }
  // Taken out before the erase, which invalidates the iterator. The caller gets the handle back.
  HANDLE data = found->second;
  record->properties.erase(found);
  return data;
}
