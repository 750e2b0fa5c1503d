/*
 * Holds the registered window classes in the shared state and finds them by atom or by name,
 * ignoring ASCII case. Each lookup goes through FindClassQuietly, which first makes sure the
 * system classes exist, so a program cannot register a class under one of their names before them.
 * The list and the atom counter are used under the state lock.
 */
#include <algorithm>

#include "SharedState.h"
#include "WindowInternals.h"
#include "crt/CaseFold.h"
#include "crt/LastError.h"
#include "win32/Win32Errors.h"
#include "win32/Window.h"

namespace win32::detail {

namespace {

// Does not check for duplicates; RegisterClassExW does that first.
std::shared_ptr<WindowClass> MakeClass(const std::u16string& name, const WNDCLASSEXW& info)
    ZM_REQUIRES(GetState().lock) {
  auto& state = GetState();
  auto windowClass = std::make_shared<WindowClass>();
  windowClass->name = name;
  windowClass->atom = state.nextAtom++;
  windowClass->info = info;
  // The pointer belongs to the registering caller and may not last, so the class relies on its own
  // copy in `name`.
  windowClass->info.lpszClassName = nullptr;
  state.classes.push_back(windowClass);
  return windowClass;
}

// The system's classes that windows here are made of: dialogs and the plain controls.
void EnsureSystemClassesLocked() ZM_REQUIRES(GetState().lock) {
  // Guarded by the state lock. The classes are added once only, so one that is unregistered later
  // does not come back.
  static bool registered = false;
  if (registered) {
    return;
  }
  registered = true;
  WNDCLASSEXW dialog;
  dialog.lpfnWndProc = DefDialogProcedure;
  dialog.cbWndExtra = DLGWINDOWEXTRA;
  MakeClass(u"#32770", dialog);
  for (const char16_t* name : {u"Static", u"Button", u"Edit", u"ListBox", u"ComboBox", u"ScrollBar"}) {
    WNDCLASSEXW control;
    control.lpfnWndProc = DefWindowProcW;
    MakeClass(name, control);
  }
}

// Sets no error, because a miss is the good case for RegisterClassExW and other callers report
// their own code.
std::shared_ptr<WindowClass> FindClassQuietly(LPCWSTR nameOrAtom) ZM_REQUIRES(GetState().lock) {
  EnsureSystemClassesLocked();
  auto& classes = GetState().classes;
  auto found = std::find_if(classes.begin(), classes.end(), [&](const auto& windowClass) {
    // A value that fits in 16 bits is an atom, not an address, and must not be read as text.
    if (IS_INTRESOURCE(nameOrAtom)) {
      return windowClass->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(nameOrAtom));
    }
    return crt::EqualsIgnoreAsciiCase(windowClass->name, nameOrAtom);
  });
  return found == classes.end() ? nullptr : *found;
}

}  // namespace

// The lookup for callers that want ERROR_CANNOT_FIND_WND_CLASS set on a miss; a null name counts
// as one.
std::shared_ptr<WindowClass> FindClassLocked(LPCWSTR nameOrAtom) {
  auto windowClass = nameOrAtom ? FindClassQuietly(nameOrAtom) : nullptr;
  if (!windowClass) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
  }
  return windowClass;
}

}  // namespace win32::detail

ATOM RegisterClassExW(const WNDCLASSEXW* windowClass) {
  if (!windowClass || !windowClass->lpszClassName || IS_INTRESOURCE(windowClass->lpszClassName) ||
      !windowClass->lpfnWndProc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard guard(win32::detail::GetState().lock);
  // Lookup and insertion share one hold of the lock, so two threads cannot both register the same
  // name.
  if (win32::detail::FindClassQuietly(windowClass->lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  return win32::detail::MakeClass(windowClass->lpszClassName, *windowClass)->atom;
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
  std::lock_guard guard(win32::detail::GetState().lock);
  auto windowClass = win32::detail::FindClassQuietly(className);
  if (!windowClass) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // Drops only the list's reference; whoever still holds the shared pointer keeps the class.
  std::erase(win32::detail::GetState().classes, windowClass);
  return TRUE;
}

BOOL GetClassInfoExW(HINSTANCE, LPCWSTR className, WNDCLASSEXW* windowClass) {
  std::lock_guard guard(win32::detail::GetState().lock);
  auto found = win32::detail::FindClassQuietly(className);
  if (!found || !windowClass) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *windowClass = found->info;
  // The stored copy has no name pointer, so the caller gets back the name or atom it asked with.
  windowClass->lpszClassName = className;
  // Success is reported as the class's atom instead of plain TRUE.
  return found->atom;
}

int GetClassNameW(HWND window, LPWSTR buffer, int capacity) {
  std::lock_guard guard(win32::detail::GetState().lock);
  auto record = win32::detail::FindWindowOrFail(window);
  if (!record) {
    return 0;
  }
  return win32::detail::CopyText(record->windowClass->name, buffer, capacity);
}
