#pragma once

// The two events the UI-extension host signals once it has written a login-cookie file, and who owns them. The
// application holds them from start-up; the import task takes them over, once, under the application's lock,
// and closes them when it has read the files (or, never run, when it goes). Exit closes only the events never
// handed over, so each event is closed exactly once, also when exit follows the import.

#include <array>
#include <cstddef>
#include <string>

#include "crt/Lock.h"
#include "crt/ThreadSafety.h"
#include "crt/WinTypes.h"

// The social-network cookies, then the other account's; each with its file.
inline constexpr size_t kLoginCookieEventCount = 2;
inline constexpr const char16_t* kLoginCookieEventNames[kLoginCookieEventCount] = {
    u"Local\\FacebookLoginCookiesWaitEvent", u"Local\\GooglePlusLoginCookiesWaitEvent"};
inline constexpr const char16_t* kLoginCookieFileNames[kLoginCookieEventCount] = {u"uicred1.dat", u"uicred2.dat"};

using LoginCookieHandles = std::array<HANDLE, kLoginCookieEventCount>;

// The slot's file in the user's application-data folder.
std::u16string LoginCookieFile(const std::u16string& appDataFolder, size_t slot);

// The events an import task owns and the files it reads; closes the events it still holds when it goes.
class LoginCookieImport {
 public:
  LoginCookieImport(const LoginCookieHandles& events, const std::array<std::u16string, kLoginCookieEventCount>& files)
      : events_(events), files_(files) {}
  ~LoginCookieImport();
  LoginCookieImport(const LoginCookieImport&) = delete;
  LoginCookieImport& operator=(const LoginCookieImport&) = delete;

  // Waits at most 5000 ms for all its events together (the outcome does not matter: what is there is read),
  // then reads each event's file and closes the event.
  void WaitAndImport();

 private:
  LoginCookieHandles events_;
  std::array<std::u16string, kLoginCookieEventCount> files_;
};

class LoginCookieEvents {
 public:
  explicit LoginCookieEvents(crt::Mutex& appLock) : appLock_(appLock) {}
  // Closes the events never handed over.
  ~LoginCookieEvents() { CloseRemaining(); }
  LoginCookieEvents(const LoginCookieEvents&) = delete;
  LoginCookieEvents& operator=(const LoginCookieEvents&) = delete;

  // The manual-reset, non-signalled event of the slot, kept; null when it cannot be made.
  HANDLE Create(size_t slot);
  // Closes the slot's event, whose command could not be started, and forgets it.
  void Forget(size_t slot);
  // The events for the one import of the process: false (and nothing handed) when none exists or an import
  // was handed them before.
  bool HandOver(LoginCookieHandles& events);
  // Once per process, when an event exists: the files of the application-data folder are read on the browser's
  // IO thread.
  void ImportFromFiles(const std::u16string& appDataFolder);
  bool ImportStarted();
  // At exit: the events never handed over.
  void CloseRemaining();

 private:
  crt::Mutex& appLock_;
  LoginCookieHandles events_ ZM_GUARDED_BY(appLock_) = {};
  bool importStarted_ ZM_GUARDED_BY(appLock_) = false;
};
