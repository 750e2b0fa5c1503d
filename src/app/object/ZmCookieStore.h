#pragma once

// The cookies of the HTML engine, which keeps none of its own: the engine hands every cookie a page or a
// server sets to the store callback and asks the build callback for the "Cookie: " header of each request,
// from any of its threads. The store lives in memory and persists between runs in "HTMLayout.xml" of the
// user's roaming application-data folder. Once closed at shutdown it does nothing more.

#include <atomic>
#include <functional>
#include <string>

#include "app/object/ZmCookie.h"
#include "crt/WinTypes.h"
#include "hlengine/ExtraCallbacks.h"
#include "win32/CriticalSection.h"

class ZmCookieStore {
 public:
  // The engine module's exports "_HTMLayoutSetCookieStoreCallback@24" and "_HTMLayoutSetBuildCookieCallback@24".
  using CookieStoreSetter = void (*)(hlengine::CookieStore callback);
  using BuildCookieSetter = void (*)(hlengine::BuildCookie callback);

  // `appDataFolder`: the user's roaming application-data folder, empty when the shell has none.
  explicit ZmCookieStore(std::function<std::u16string()> appDataFolder);
  // Takes the callbacks back from the engine, which would otherwise call into a store that is gone.
  ~ZmCookieStore();
  ZmCookieStore(const ZmCookieStore&) = delete;
  ZmCookieStore& operator=(const ZmCookieStore&) = delete;

  // Loads the file, then gives the engine the build callback and the store callback; either setter may be
  // null when the engine module lacks it.
  void RegisterCookieCallbacks(CookieStoreSetter storeSetter, BuildCookieSetter buildSetter);

  // Adds or replaces the cookie of that name under that path, expired or not; null texts count as empty.
  void StoreCookie(LPCWSTR name, LPCWSTR content, LPCWSTR path, LONGLONG expiration);
  // "Cookie: " and "name=content; " for each cookie of the path, by name, that expires after now. Answers the
  // text's length plus its terminator, 0 when the path has no cookies; copies only into a buffer that holds
  // both.
  UINT BuildCookieHeader(LPCWSTR path, LPWSTR buffer, UINT size);

  // A missing, empty or damaged file leaves what it could read (nothing for a missing or empty one, which
  // keep the store as it was).
  void LoadCookieStore();
  // Replaces the file whole (readable by its user alone), creating the folder when missing; a failed write
  // leaves the previous file as it was. Nothing is reported.
  void SaveCookieStore();
  // Final: every later call does nothing.
  void Close() { closed_ = true; }

 private:
  std::u16string CookieFilePath() const;

  std::function<std::u16string()> appDataFolder_;
  CookieStoreSetter storeSetter_ = nullptr;
  BuildCookieSetter buildSetter_ = nullptr;
  mutable CRITICAL_SECTION lock_;
  ZmCookieMap cookies_;
  std::atomic<bool> closed_ = false;
};
