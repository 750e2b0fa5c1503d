/*
 * Sorts a request by the kind of its scheme and answers in two steps that share no state: first
 * whether it goes on, perhaps under a new address, then what serves its bytes. Both steps split
 * the request's current address anew, so a rewritten request is judged by its new address in the
 * second. An https request passes on its referer's host or on its own; a refused one is logged and
 * may be handed to the user's browser. Without an application the first step still decides but
 * neither logs nor rewrites, and the second yields no handler.
 */
#include "browser/client/ResourceRequestPolicy.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "browser/client/CefSmartReadHandler.h"
#include "browser/client/IsCefFriendlyDomain.h"
#include "browser/client/ParseResourceUrl.h"
#include "browser/client/ZmRedirectHandler.h"
#include "crt/LeadingNumber.h"
#include "htmlui/resources/BrowserResourcePaths.h"
#include "htmlui/resources/ResourceLoader.h"
#include "htmlui/resources/UIApp.h"
#include "webview/CefTask.h"
#include "webview/CefUrl.h"

namespace {

namespace paths = kdw::common_ui;

constexpr std::u16string_view kUnknownHost = u"unknown host: ";
constexpr std::u16string_view kPageExtension = u".html";

// Splitting fills url even when the parse fails; host stays empty except for https.
struct SplitUrl {
  std::u16string url;
  std::u16string path;
  std::u16string mimeType;
  uint32_t kind = 0;
  std::u16string host;
};

bool Split(const CefRefPtr<CefRequest>& request, SplitUrl& split) {
  split.url = request->GetURL().ToString16();
  return ParseResourceUrl(split.url, split.path, split.mimeType, split.kind, split.host);
}

// A missing referer, or one that does not parse, counts as unfriendly, and the decision then rests
// on the request's own host.
bool HasFriendlyReferer(const CefRefPtr<CefRequest>& request) {
  const CefString referer = request->GetHeader(CefString("Referer"));
  CefURLParts parts;
  return !referer.empty() && CefParseURL(referer, parts) && IsCefFriendlyDomain(parts.host.ToString16().c_str());
}

// Only the main frame's own navigation may open the user's browser, and on the UI thread, where the
// application checks the address it opens: a friendly page's frames and resources open nothing outside.
void OpenRefusedPage(const CefRefPtr<CefFrame>& frame, const CefRefPtr<CefRequest>& request, const SplitUrl& split) {
  const bool mainNavigation = frame && frame->IsMain() && request->GetResourceType() == RT_MAIN_FRAME;
  if (!mainNavigation || paths::FindFileExtension(split.path) != kPageExtension) {
    return;
  }
  // The closure holds its own copy of the address, since it may run after the split is gone, and
  // it asks for the application again because that may have ended by then.
  CefPostTask(TID_UI, CefCreateClosureTask([url = split.url] {
                if (UIApp* app = UIApp::Current()) {
                  app->OpenUrl(url);
                }
              }));
}

bool AllowHttps(const CefRefPtr<CefFrame>& frame, const CefRefPtr<CefRequest>& request, const SplitUrl& split) {
  UIApp* app = UIApp::Current();
  // The referer counts first, so a friendly page's picture from an unlisted host passes, and it is
  // logged like one from a friendly host.
  if (HasFriendlyReferer(request) || IsCefFriendlyDomain(split.host.c_str())) {
    if (app != nullptr) {
      app->WriteRemoteContentLog(split.url.c_str());
    }
    return true;
  }
  if (app != nullptr) {
    OpenRefusedPage(frame, request, split);
    app->WriteRemoteContentLog((std::u16string(kUnknownHost) + split.url).c_str());
  }
  return false;
}

// Replaces the address with the text that the resource loader holds under the number in the path.
// A number of zero, a failed load or an empty text leaves the request as it was, and it still goes
// on.
void RewriteElementAddress(const CefRefPtr<CefRequest>& request, const SplitUrl& split) {
  std::u16string_view path = split.path;
  // Strips the slashes at both ends, so "//1042/" becomes "1042". For a path of slashes alone the
  // first search finds nothing and min caps the result at the length; the second also finds
  // nothing, and npos + 1 wraps to 0, which gives an empty path.
  path.remove_prefix(std::min(path.find_first_not_of(u'/'), path.size()));
  path = path.substr(0, path.find_last_not_of(u'/') + 1);
  const int32_t number = crt::LeadingInt32(path);
  UIApp* app = UIApp::Current();
  std::u16string address;
  if (number != 0 && app != nullptr && app->GetResourceLoader()->LoadById(static_cast<UINT>(number), address) &&
      !address.empty()) {
    request->SetURL(CefString(address));
  }
}

}  // namespace

bool CancelResourceRequest(const CefRefPtr<CefFrame>& frame, const CefRefPtr<CefRequest>& request) {
  SplitUrl split;
  if (!Split(request, split)) {
    return true;
  }
  switch (split.kind) {
    case paths::kSchemeFile:
    case paths::kSchemeRes:
      return false;
    case paths::kSchemeHttps:
      return !AllowHttps(frame, request, split);
    case paths::kSchemeElem:
      RewriteElementAddress(request, split);
      return false;
    default:
      return true;
  }
}

CefRefPtr<CefResourceHandler> MakeResourceHandler(const CefRefPtr<CefRequest>& request) {
  SplitUrl split;
  UIApp* app = UIApp::Current();
  if (app == nullptr || !Split(request, split)) {
    return nullptr;
  }
  paths::ResourceData record;
  const bool loaded = app->GetResourceLoader()->Load({split.url, split.path, static_cast<int>(split.kind), &record});
  if (loaded && record.data != nullptr && record.size > 0) {
    // A file's block was read for this request and goes with it; a module's bytes stay the module's.
    const bool ownBlock = !record.fileContent.empty() && record.data == record.fileContent.data();
    // The comparison above has to come before this move, which empties record.fileContent;
    // record.data is not used again in that case.
    CefRefPtr<CefReadHandler> reader = ownBlock ? new CefSmartReadHandler(std::move(record.fileContent))
                                                : new CefSmartReadHandler(record.data, record.size);
    return new CefStreamResourceHandler(CefString(split.mimeType), CefStreamReader::CreateForHandler(reader));
  }
  // Bytes win over text. The load's own result is not asked here, so a record with text redirects
  // even when loaded is false.
  if (!record.text.empty()) {
    return new ZmRedirectHandler(CefString(split.mimeType), CefString(record.text));
  }
  return nullptr;
}
