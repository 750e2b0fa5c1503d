#pragma once

// Where the machine layer plugs objects that live across processes into the window and kernel-object
// functions. The defaults keep everything inside the process; the machine layer installs its own.

#include <memory>
#include <string>

#include "crt/WinTypes.h"

namespace win32 {

class NamedObjectProvider {
 public:
  virtual ~NamedObjectProvider() = default;
  // Each answers a handle (from InsertHandle) or null with the last error set. `alreadyExisted` is set
  // when the name was taken (the caller then reports ERROR_ALREADY_EXISTS through the last error).
  virtual HANDLE CreateEvent(const std::u16string& name, bool manualReset, bool initialState, bool& alreadyExisted) = 0;
  virtual HANDLE OpenEvent(const std::u16string& name) = 0;
  virtual HANDLE CreateMutex(const std::u16string& name, bool initialOwner, bool& alreadyExisted) = 0;
  virtual HANDLE OpenMutex(const std::u16string& name) = 0;
};

// Windows of other processes, reached through proxy handles that the local window table does not own.
class RemoteWindowProvider {
 public:
  virtual ~RemoteWindowProvider() = default;
  // Null when no other process publishes a matching window.
  virtual HWND FindWindow(const char16_t* className, const char16_t* windowName) = 0;
  virtual bool IsRemoteWindow(HWND window) = 0;
  // Delivers a sent message (WM_COPYDATA with its payload copied) and answers the peer's result;
  // 0 when the peer is gone.
  virtual LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

// Null restores the in-process default. The provider must outlive its installation.
void SetNamedObjectProvider(NamedObjectProvider* provider);
void SetRemoteWindowProvider(RemoteWindowProvider* provider);

}  // namespace win32
