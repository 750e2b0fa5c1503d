/*
 * Turns a log entry into the path of a tracking request and sends it with WinHTTP. Log builds the
 * path, where the derived class supplies account and page prefix, and passes it to SendHit, which
 * opens session, connection and request in turn. While the request is being sent it is shared with
 * the interruption, so another thread can close it. The random number in each hit continues the
 * process-wide sequence that was seeded when the visitor id was made.
 */
#include "remotecontent/tracking/GoogleAnalyticsLogger.h"

#include <memory>
#include <string>

#include "crt/TimeZone.h"
#include "crt/Utf.h"
#include "htmlui/resources/UIApp.h"
#include "remotecontent/tracking/EscapeHitText.h"
#include "remotecontent/tracking/RuntimeRandom.h"
#include "win32/MessageQueue.h"
#include "win32/Thread.h"

namespace {

constexpr int32_t kView = 0;
constexpr int32_t kPageText = 2;
constexpr int kTransferTimeout = 10000;
constexpr char kHexDigits[] = "0123456789abcdef";
constexpr size_t kVisitorDigits = 16;

// Thread, process and time together, so two starts in the same second still differ.
std::u16string MakeVisitorId() {
  const auto now = static_cast<uint32_t>(_time64(nullptr));
  // The product is unsigned and simply wraps at 32 bits; only its variation matters.
  SeedRuntimeRandom(GetCurrentThreadId() * GetCurrentProcessId() * now);
  std::string id = "0x";
  for (size_t digit = 0; digit < kVisitorDigits; ++digit) {
    // The low four bits of a draw pick one digit.
    id += kHexDigits[DrawRuntimeRandom() & 15];
  }
  return crt::Utf8ToUtf16(id);
}

std::u16string LanguageCode() {
  UIApp* app = UIApp::Current();
  return app != nullptr ? app->GetLanguageCode() : std::u16string();
}

struct InternetHandleCloser {
  void operator()(void* handle) const { WinHttpCloseHandle(handle); }
};
using InternetHandle = std::unique_ptr<void, InternetHandleCloser>;

// The request is handed to the interruption while it is sent, so that the list's owner can close it.
bool SendRequest(HINTERNET request, HitInterruption& interruption) {
  if (!interruption.Hold(request)) {
    WinHttpCloseHandle(request);
    return false;
  }
  // An interrupt from here on closes the handle, which makes the call in progress or the next one
  // fail.
  const bool answered =
      WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) != FALSE &&
      WinHttpReceiveResponse(request, nullptr) != FALSE;
  // False means that the interrupting thread has closed the handle already; closing it again could
  // hit a reused handle.
  if (interruption.Release()) {
    WinHttpCloseHandle(request);
  }
  return answered;
}

}  // namespace

CollectionHost CollectionHost::Parse(const std::u16string& text) {
  // The last colon counts, so only the end of the text can be a port.
  const size_t colon = text.rfind(u':');
  // The distance includes the colon, so at most five digits pass and the sum below cannot
  // overflow: 99999 is the largest value to reach the range check. A text that fails any check
  // becomes the host name whole, colon included.
  if (colon == std::u16string::npos || colon + 1 == text.size() || text.size() - colon > 6) {
    return {text};
  }
  uint32_t port = 0;
  for (const char16_t digit : text.substr(colon + 1)) {
    if (digit < u'0' || digit > u'9') {
      return {text};
    }
    port = port * 10 + (digit - u'0');
  }
  if (port == 0 || port > 0xFFFF) {
    return {text};
  }
  return {text.substr(0, colon), static_cast<INTERNET_PORT>(port)};
}

GoogleAnalyticsLogger::GoogleAnalyticsLogger(CollectionHost collectionHost)
    : collectionHost_(std::move(collectionHost)), visitorId_(MakeVisitorId()) {}

GoogleAnalyticsLogger::~GoogleAnalyticsLogger() = default;

void GoogleAnalyticsLogger::Log(int32_t kind, const char16_t* text) {
  // The built path is a temporary that lives until SendHit returns, so the pointer stays valid
  // throughout.
  SendHit(collectionHost_, BuildHit(kind, text).c_str(), interruption_);
}

bool GoogleAnalyticsLogger::Accepts(const kdw::ui::logs::LogEntry& entry) const { return entry.kind != kPageText; }

void GoogleAnalyticsLogger::Interrupt() { interruption_.Interrupt(); }

void GoogleAnalyticsLogger::BuildHitPrefix(std::u16string& hit) {
  hit += u"/__utm.gif?utmn=";
  // A draw is at most 32767, so the mask leaves it unchanged.
  hit += crt::Utf8ToUtf16(std::to_string(DrawRuntimeRandom() & 0x7FFFFFFF));
  hit += u"&utmac=";
  hit += GetAccountId();
  hit += u"&utmwv=4.4sh";
}

void GoogleAnalyticsLogger::GetPagePrefix(std::u16string&) {}

std::u16string GoogleAnalyticsLogger::BuildHit(int32_t kind, const char16_t* text) {
  std::u16string hit;
  BuildHitPrefix(hit);
  hit += kind == kView ? u"&utmp=view" : u"&utmp=click";
  GetPagePrefix(hit);
  // The slash is added even when the language code is empty, so text with its own leading slash
  // then follows a double one.
  hit += u'/';
  hit += LanguageCode();
  EscapeHitText(text, hit);
  hit += u"&utmcc=__utma%3D999.999.999.999.999.1%3B&utmvid=";
  hit += visitorId_;
  hit += u"&utmr=-";
  return hit;
}

bool GoogleAnalyticsLogger::SendHit(const CollectionHost& host, const char16_t* hitPath,
                                    HitInterruption& interruption) {
  // Building the handles and strings may throw; the exception ends here and counts as an
  // undelivered hit.
  try {
    const InternetHandle session(WinHttpOpen(u"zemro! SimpleHTTP", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                             WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    if (session == nullptr) {
      return false;
    }
    // Milliseconds, for connecting, sending and receiving; the 0 leaves name resolution without a
    // limit.
    WinHttpSetTimeouts(session.get(), 0, kTransferTimeout, kTransferTimeout, kTransferTimeout);
    // Declared after the session so that it is closed before it.
    const InternetHandle connection(WinHttpConnect(session.get(), host.name.c_str(), host.port, 0));
    if (connection == nullptr) {
      return false;
    }
    // Kept as a plain handle because either SendRequest or the interrupting thread may have to
    // close it.
    HINTERNET request = WinHttpOpenRequest(connection.get(), u"GET", hitPath, nullptr, WINHTTP_NO_REFERER,
                                           WINHTTP_DEFAULT_ACCEPT_TYPES, 0);
    return request != nullptr && SendRequest(request, interruption);
  } catch (...) {
    return false;
  }
}
