#pragma once

// Events as kernel objects. Other libraries may create a win32::Event directly and insert it into the
// handle table.

#include "crt/WinTypes.h"
#include "win32/KernelObject.h"

namespace win32 {

class Event : public Waitable {
 public:
  Event(bool manualReset, bool initialState);

  // Virtual so that an event shared with other processes passes the set on before SetEvent returns.
  virtual void Set();
  void Reset();
  // Releases the threads waiting on it now (all of them for a manual-reset event, the one that began
  // waiting first otherwise) and leaves the event non-signalled.
  void Pulse();

  bool IsSignaled() const override;
  void Acquire() override;

 private:
  const bool manualReset_;
  bool signaled_;
};

}  // namespace win32

struct SECURITY_ATTRIBUTES {
  DWORD nLength = sizeof(SECURITY_ATTRIBUTES);
  LPVOID lpSecurityDescriptor = nullptr;
  BOOL bInheritHandle = FALSE;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

inline constexpr DWORD EVENT_MODIFY_STATE = 0x0002;
inline constexpr DWORD SYNCHRONIZE = 0x00100000;
inline constexpr DWORD EVENT_ALL_ACCESS = 0x001F0003;

// A named event goes to the installed named-object provider.
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCWSTR name);
HANDLE OpenEventW(DWORD access, BOOL inherit, LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
BOOL PulseEvent(HANDLE event);
