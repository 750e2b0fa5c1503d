#include "app/object/ZmCookieStore.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include "app/object/CookieXml.h"
#include "crt/TimeZone.h"
#include "crt/Utf.h"
#include "fs/WholeFiles.h"
#include "htmlui/CriticalSectionLock.h"
#include "suite/base/Base.h"

namespace {

constexpr std::u16string_view kCacheFolder = u"\\ZEMRO Software\\Zemro\\Cache";
constexpr std::u16string_view kCookieFile = u"\\HTMLayout.xml";
constexpr std::u16string_view kHeaderPrefix = u"Cookie: ";

std::u16string TextOf(LPCWSTR text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

}  // namespace

ZmCookieStore::ZmCookieStore(std::function<std::u16string()> appDataFolder)
    : appDataFolder_(std::move(appDataFolder)) {
  InitializeCriticalSection(&lock_);
}

ZmCookieStore::~ZmCookieStore() {
  if (buildSetter_ != nullptr) {
    buildSetter_(nullptr);
  }
  if (storeSetter_ != nullptr) {
    storeSetter_(nullptr);
  }
  DeleteCriticalSection(&lock_);
}

void ZmCookieStore::RegisterCookieCallbacks(CookieStoreSetter storeSetter, BuildCookieSetter buildSetter) {
  LoadCookieStore();
  if (buildSetter != nullptr) {
    buildSetter_ = buildSetter;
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
  if (closed_) {
    return;
  }
  ZmCookie cookie{TextOf(name), TextOf(content), TextOf(path), expiration};
  CriticalSectionLock guard(lock_);
  auto& named = cookies_[cookie.path];
  named[cookie.name] = std::move(cookie);
}

UINT ZmCookieStore::BuildCookieHeader(LPCWSTR path, LPWSTR buffer, UINT size) {
  if (closed_ || path == nullptr) {
    return 0;
  }
  std::u16string header;
  {
    CriticalSectionLock guard(lock_);
    const auto found = cookies_.find(std::u16string(path));
    if (found == cookies_.end()) {
      return 0;
    }
    const int64_t now = _time64(nullptr);
    header = kHeaderPrefix;
    for (const auto& [name, cookie] : found->second) {
      if (cookie.expiration > now) {
        header += cookie.name + u'=' + cookie.content + u"; ";
      }
    }
  }
  const auto count = static_cast<UINT>(header.size() + 1);
  if (buffer != nullptr && size >= count) {
    std::copy_n(header.c_str(), count, buffer);
  }
  return count;
}

std::u16string ZmCookieStore::CookieFilePath() const {
  const std::u16string folder = appDataFolder_();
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
  const std::optional<std::string> text = fs::ReadWholeFile(file);
  if (!text || text->empty()) {
    return;
  }
  ZmCookieMap loaded = ReadCookieXml(*text);
  CriticalSectionLock guard(lock_);
  cookies_ = std::move(loaded);
}

void ZmCookieStore::SaveCookieStore() {
  if (closed_) {
    return;
  }
  ZmCookieMap copy;
  {
    CriticalSectionLock guard(lock_);
    copy = cookies_;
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
    fs::ReplaceWholeFile(file, WriteCookieXml(copy), &ownerOnly);
  } catch (const std::exception&) {
    // Nothing is reported: the previous file stays as it was.
  }
}
