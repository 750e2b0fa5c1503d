/*
 * Holds the cookies in two maps, one by path and name and one by age, which Contents alone
 * changes, and guards them with one lock because the engine calls in from its own threads.
 * RegisterCookieCallbacks loads the file before it hands out the callbacks, so the first request
 * already sees the saved cookies. Reading, parsing and writing the file happen outside the lock,
 * on a fresh Contents that is swapped in or on a plain copy that is taken out. A cookie from the
 * engine and one from the file both enter through Contents::Store, which keeps the size bound.
 */
#include "app/object/ZmCookieStore.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include "app/object/CookieXml.h"
#include "crt/TimeZone.h"
#include "crt/Utf.h"
#include "fs/Files.h"
#include "fs/WholeFiles.h"
#include "suite/base/Base.h"
#include "suite/log/LogModule.h"
#include "win32/UniqueHandle.h"

namespace {

constexpr std::u16string_view kCacheFolder = u"\\Cache";
constexpr std::u16string_view kCookieFile = u"\\HTMLayout.xml";
constexpr std::u16string_view kHeaderPrefix = u"Cookie: ";

// Level 3 is kept also when only the important lines are logged.
constexpr DWORD kWarningLevel = 3;

// Building a string from a null pointer is undefined, so null becomes the empty text.
std::u16string TextOf(LPCWSTR text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

// The file holds the path and name twice each: as keys and in the cookie's record.
uint64_t WorstSavedBytes(const std::u16string& path, const std::u16string& name, const ZmCookie& cookie) {
  // For a path of 10 characters, a name of 5 and a content of 20 the sum is 10 + 5 + 5 + 20 + 10 =
  // 50, which counts as 512 + 6 * 50 = 812 bytes.
  const uint64_t characters =
      path.size() + name.size() + cookie.name.size() + cookie.content.size() + cookie.path.size();
  return ZmCookieStore::kRecordBytes + ZmCookieStore::kMaxBytesPerCharacter * characters;
}

win32::UniqueHandle OpenForReading(const std::u16string& file) {
  // The three sharing flags let the file be opened while another handle writes, renames or deletes
  // it.
  return win32::UniqueHandle(CreateFileW(file.c_str(), FILE_READ_DATA,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

// Nothing for a missing file, or one past the ceiling, which is logged.
std::optional<std::string> ReadCookieFile(const std::u16string& file) {
  const win32::UniqueHandle opened = OpenForReading(file);
  LARGE_INTEGER size;
  if (!opened || !GetFileSizeEx(opened.get(), &size)) {
    return std::nullopt;
  }
  // The size is taken from the handle that is read afterwards, so both concern the same file even
  // when the name is given to another one in between.
  if (static_cast<uint64_t>(size.QuadPart) > ZmCookieStore::kMaxFileBytes) {
    logDebugA(kWarningLevel, "Cookie file %S not loaded: %I64d bytes, more than %I64u; the next save replaces it",
              file.c_str(), size.QuadPart, ZmCookieStore::kMaxFileBytes);
    return std::nullopt;
  }
  return fs::ReadWholeFile(opened.get());
}

}  // namespace

ZmCookieStore::ZmCookieStore(std::function<std::u16string()> appDataFolder)
    : appDataFolder_(std::move(appDataFolder)) {}

ZmCookieStore::~ZmCookieStore() {
  // Only setters remembered at registration are called, so a store that was never registered, or
  // an engine without the export, needs nothing here.
  if (buildSetter_ != nullptr) {
    buildSetter_(nullptr);
  }
  if (storeSetter_ != nullptr) {
    storeSetter_(nullptr);
  }
}

void ZmCookieStore::RegisterCookieCallbacks(CookieStoreSetter storeSetter, BuildCookieSetter buildSetter) {
  LoadCookieStore();
  if (buildSetter != nullptr) {
    buildSetter_ = buildSetter;
    // Both callbacks capture this, so the store has to stay at its address for as long as they are
    // registered; copying is deleted and the destructor ends the registration.
    buildSetter([this](LPCWSTR path, LPWSTR buffer, UINT size) { return BuildCookieHeader(path, buffer, size); });
  }
  if (storeSetter != nullptr) {
    storeSetter_ = storeSetter;
    storeSetter([this](LPCWSTR name, LPCWSTR content, LPCWSTR path, LONGLONG expiration) {
      StoreCookie(name, content, path, expiration);
    });
  }
}

void ZmCookieStore::StoreCookie(LPCWSTR name, LPCWSTR content, LPCWSTR path, LONGLONG expiration) {
  // The flag is read without the lock: a call already past this test when Close runs still
  // completes.
  if (closed_) {
    return;
  }
  const std::u16string pathText = TextOf(path);
  const std::u16string nameText = TextOf(name);
  // The texts are copied before the lock is taken, so other threads wait only for the change of
  // the maps.
  ZmCookie cookie{nameText, TextOf(content), pathText, expiration};
  crt::MutexLock guard(lock_);
  cookies_.Store(pathText, nameText, std::move(cookie));
}

UINT ZmCookieStore::BuildCookieHeader(LPCWSTR path, LPWSTR buffer, UINT size) {
  if (closed_ || path == nullptr) {
    return 0;
  }
  std::u16string header;
  {
    crt::MutexLock guard(lock_);
    const AgedCookies* found = cookies_.CookiesOf(path);
    if (found == nullptr) {
      return 0;
    }
    const int64_t now = _time64(nullptr);
    header = kHeaderPrefix;
    for (const auto& [name, aged] : *found) {
      const ZmCookie& cookie = aged.cookie;
      // A cookie that expires in this very second is left out. Expired cookies are skipped, not
      // removed; they leave the store by replacement or by age.
      if (cookie.expiration > now) {
        header += cookie.name + u'=' + cookie.content + u"; ";
      }
    }
  }
  // The terminator counts too: one live cookie a=b gives "Cookie: a=b; ", 13 characters, and the
  // answer 14. A null or short buffer gets the same answer with nothing copied, so a caller can
  // ask for the size first.
  const auto count = static_cast<UINT>(header.size() + 1);
  if (buffer != nullptr && size >= count) {
    std::copy_n(header.c_str(), count, buffer);
  }
  return count;
}

std::u16string ZmCookieStore::CookieFilePath() const {
  const std::u16string folder = appDataFolder_();
  // An empty folder stays an empty path, which loading and saving take as nothing to do; with the
  // names appended it would point to the root of the current drive.
  return folder.empty() ? folder : folder + std::u16string(kCacheFolder) + std::u16string(kCookieFile);
}

void ZmCookieStore::LoadCookieStore() {
  if (closed_) {
    return;
  }
  const std::u16string file = CookieFilePath();
  if (file.empty()) {
    return;
  }
  const std::optional<std::string> text = ReadCookieFile(file);
  if (!text || text->empty()) {
    return;
  }
  Contents loaded;
  for (auto& [path, named] : ReadCookieXml(*text)) {
    for (auto& [name, cookie] : named) {
      loaded.Store(path, name, std::move(cookie));
    }
  }
  // The cookies replaced are freed once the engine's threads may go on.
  {
    crt::MutexLock guard(lock_);
    // The swap carries the byte total and the next stamp along with the maps, so cookies stored
    // later still count as newer than those of the file.
    std::swap(cookies_, loaded);
  }
}

void ZmCookieStore::SaveCookieStore() {
  if (closed_) {
    return;
  }
  ZmCookieMap copy;
  {
    crt::MutexLock guard(lock_);
    // Only the copying needs the lock; building the XML and writing the disk follow without it, so
    // the engine's threads do not wait for them.
    copy = cookies_.Copy();
  }
  const std::u16string file = CookieFilePath();
  if (file.empty()) {
    return;
  }
  // The browser makes the folder at home when it starts; the store is saved also when it never ran.
  basValidatePath(file.c_str(), 0);
  SECURITY_ATTRIBUTES ownerOnly;
  ownerOnly.lpSecurityDescriptor = OwnerOnlySecurityDescriptor();
  try {
    // Saving answers nothing by design: a failed replacement keeps the previous file whole.
    static_cast<void>(fs::ReplaceWholeFile(file, WriteCookieXml(copy), &ownerOnly));
  } catch (const std::exception&) {
    // Nothing is reported: the previous file stays as it was.
  }
}

void ZmCookieStore::Contents::Store(const std::u16string& path, const std::u16string& name, ZmCookie cookie) {
  const uint64_t bytes = WorstSavedBytes(path, name, cookie);
  // Both refusals come before any change, so an older cookie of the same name survives them. The
  // second also means that a single cookie fits the store, so the loop below ends before it
  // reaches the one just added.
  if (cookie.name.size() + cookie.content.size() > kMaxCookieText || bytes > kMaxStoreBytes) {
    return;
  }
  const auto pathPlace = byPath_.try_emplace(path).first;
  const auto [namePlace, added] = pathPlace->second.try_emplace(name);
  // A replaced cookie gives back its old size and its old stamp before it is overwritten;
  // otherwise the total would count it twice and byAge_ would hold two entries for one place.
  if (!added) {
    bytes_ -= WorstSavedBytes(path, name, namePlace->second.cookie);
    byAge_.erase(namePlace->second.stamp);
  }
  namePlace->second = AgedCookie{std::move(cookie), nextStamp_};
  // The new stamp is the largest so far, so a replaced cookie also moves to the young end.
  byAge_.emplace(nextStamp_++, Place(pathPlace, namePlace));
  bytes_ += bytes;
  // With 8,388,000 bytes held, a cookie of 812 makes 8,388,812, which is 460 above the bound of
  // 8,388,352. Each cookie counts at least 512 bytes, so dropping one is enough here.
  while (bytes_ > kMaxStoreBytes) {
    DropOldest();
  }
}

// Needs at least one cookie, since the first entry is read unchecked; Store calls it only while
// the total is above the bound, which an empty store cannot be.
void ZmCookieStore::Contents::DropOldest() {
  const auto oldest = byAge_.begin();
  // The two iterators are copied out of the entry, so they stay usable after the entry is erased.
  // The size must be taken off first, while the cookie still exists.
  const auto [pathPlace, namePlace] = oldest->second;
  bytes_ -= WorstSavedBytes(pathPlace->first, namePlace->first, namePlace->second.cookie);
  byAge_.erase(oldest);
  pathPlace->second.erase(namePlace);
  // A path left without cookies goes too, so that CookiesOf answers null for it and
  // BuildCookieHeader answers 0 instead of a bare prefix.
  if (pathPlace->second.empty()) {
    byPath_.erase(pathPlace);
  }
}

// The pointer leads into the map itself, so it may be used only while the caller holds the lock.
const ZmCookieStore::AgedCookies* ZmCookieStore::Contents::CookiesOf(const std::u16string& path) const {
  const auto found = byPath_.find(path);
  return found != byPath_.end() ? &found->second : nullptr;
}

ZmCookieMap ZmCookieStore::Contents::Copy() const {
  ZmCookieMap copy;
  for (const auto& [path, named] : byPath_) {
    auto& copyNamed = copy[path];
    for (const auto& [name, aged] : named) {
      // The source is already in key order, so the end is the right place for each cookie and no
      // search is needed.
      copyNamed.emplace_hint(copyNamed.end(), name, aged.cookie);
    }
  }
  return copy;
}
