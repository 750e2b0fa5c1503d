#pragma once

// The cookies of the HTML engine, which keeps none of its own: the engine hands every cookie a page or a
// server sets to the store callback and asks the build callback for the "Cookie: " header of each request,
// from any of its threads. The store lives in memory and persists between runs in "HTMLayout.xml" of the
// program's folder in the user's roaming application-data folder. Once closed at shutdown it does nothing more.
//
// The file is read and parsed on the UI thread before the engine starts, and every page may set cookies, so
// the store is bounded: a cookie too large is refused, the cookies stored longest ago make room for new
// ones, and a full store still saves a file small enough to be loaded again.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "app/object/ZmCookie.h"
#include "crt/Lock.h"
#include "crt/WinTypes.h"
#include "hlengine/ExtraCallbacks.h"

class ZmCookieStore {
 public:
  // The engine module's exports "_HTMLayoutSetCookieStoreCallback@24" and "_HTMLayoutSetBuildCookieCallback@24".
  using CookieStoreSetter = void (*)(hlengine::CookieStore callback);
  using BuildCookieSetter = void (*)(hlengine::BuildCookie callback);

  // Browsers refuse a cookie whose name and value pass 4096 bytes, so no server counts on more; in
  // characters here.
  static constexpr size_t kMaxCookieText = 4096;
  // Reading and parsing take several times the file's size in memory, and their time, on the UI thread before
  // the engine starts; a larger file is left unread.
  static constexpr uint64_t kMaxFileBytes = 8 * 1024 * 1024;
  // What the archive writes around the cookies at most: the root element with its count.
  static constexpr uint64_t kArchiveBytes = 256;
  // The most one cookie takes in the file besides its texts: the tags and indentation of its record and of
  // its own path's record, the counts and the expiration.
  static constexpr uint64_t kRecordBytes = 512;
  // The most one character of a text takes in the file: "&quot;" and "&apos;" escape one unit each.
  static constexpr uint64_t kMaxBytesPerCharacter = 6;
  // Counted as the cookies would take at most in the file, so that a full store saves a file under
  // `kMaxFileBytes`.
  static constexpr uint64_t kMaxStoreBytes = kMaxFileBytes - kArchiveBytes;

  // `appDataFolder`: the program's folder in the user's roaming application-data folder, empty when the shell
  // has none.
  explicit ZmCookieStore(std::function<std::u16string()> appDataFolder);
  // Takes the callbacks back from the engine, which would otherwise call into a store that is gone.
  ~ZmCookieStore();
  ZmCookieStore(const ZmCookieStore&) = delete;
  ZmCookieStore& operator=(const ZmCookieStore&) = delete;

  // Loads the file, then gives the engine the build callback and the store callback; either setter may be
  // null when the engine module lacks it.
  void RegisterCookieCallbacks(CookieStoreSetter storeSetter, BuildCookieSetter buildSetter);

  // Adds or replaces the cookie of that name under that path, expired or not; null texts count as empty. A
  // cookie past `kMaxCookieText` is refused and leaves the store as it was; otherwise, when the store would
  // pass `kMaxStoreBytes`, the cookies stored longest ago (those of the file first, in its order) are dropped
  // until it fits.
  void StoreCookie(LPCWSTR name, LPCWSTR content, LPCWSTR path, LONGLONG expiration);
  // "Cookie: " and "name=content; " for each cookie of the path, by name, that expires after now. Answers the
  // text's length plus its terminator, 0 when the path has no cookies; copies only into a buffer that holds
  // both.
  UINT BuildCookieHeader(LPCWSTR path, LPWSTR buffer, UINT size);

  // A missing, empty or damaged file leaves what it could read (nothing for a missing or empty one, which
  // keep the store as it was). A file past `kMaxFileBytes` is logged and not read: the store stays as it was
  // and its next save replaces the file, which this program never writes that large. The file's cookies go
  // through the bounds of `StoreCookie` in the file's order.
  void LoadCookieStore();
  // Replaces the file whole (readable by its user alone), creating the folder when missing; a failed write
  // leaves the previous file as it was. Nothing is reported.
  void SaveCookieStore();
  // Final: every later call does nothing.
  void Close() { closed_ = true; }

 private:
  struct AgedCookie {
    ZmCookie cookie;
    // Larger for a later store.
    uint64_t stamp = 0;
  };
  using AgedCookies = std::map<std::u16string, AgedCookie>;

  // The cookies by path and name, and by age to find the oldest; movable whole, so a file is read into a
  // fresh one outside the lock.
  class Contents {
   public:
    Contents() = default;
    Contents(Contents&&) = default;
    Contents& operator=(Contents&&) = default;
    Contents(const Contents&) = delete;
    Contents& operator=(const Contents&) = delete;

    // Bounded as `StoreCookie` describes.
    void Store(const std::u16string& path, const std::u16string& name, ZmCookie cookie);
    // Null for a path without cookies.
    const AgedCookies* CookiesOf(const std::u16string& path) const;
    ZmCookieMap Copy() const;

   private:
    using ByPath = std::map<std::u16string, AgedCookies>;
    using Place = std::pair<ByPath::iterator, AgedCookies::iterator>;

    void DropOldest();

    ByPath byPath_;
    // Map iterators stay valid while their elements live, also when the maps are moved.
    std::map<uint64_t, Place> byAge_;
    uint64_t bytes_ = 0;
    uint64_t nextStamp_ = 0;
  };

  std::u16string CookieFilePath() const;

  std::function<std::u16string()> appDataFolder_;
  CookieStoreSetter storeSetter_ = nullptr;
  BuildCookieSetter buildSetter_ = nullptr;
  crt::Mutex lock_;
  Contents cookies_ ZM_GUARDED_BY(lock_);
  std::atomic<bool> closed_ = false;
};
