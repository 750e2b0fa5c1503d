#pragma once

#include <optional>
#include <string>

#include <json/value.h>

#include "ReservedOrigin.h"
#include "webview/CefApp.h"
#include "webview/CefRequest.h"

namespace webview::chromium {

// A request Chromium paused before sending it (the params of "Fetch.requestPaused"), as the program's hooks
// see it: its own addresses translated back, method, headers and the kind of resource.
class PausedRequest {
 public:
  // `subFrame`: the request's frame is not its page's main frame; `pageStarted`: the kind of navigation the page
  // started with this document request.
  PausedRequest(const Json::Value& params, bool subFrame, std::optional<NavigationType> pageStarted);

  const std::string& Id() const { return id_; }
  // An address under the reserved origin that names none of the program's schemes (a root-relative link of a
  // local page, the icon Chromium asks for): nobody serves it.
  bool IsUnserved() const { return IsUnderReservedOrigin(url_); }
  // Whether a web page asks for one of the program's own addresses: Chromium sees those as one more https site,
  // where the home engine never let a remote page load, embed or open "file:" and the program's schemes. A page
  // the program itself navigates to stays allowed; `framePage` is the address the request's frame shows.
  bool IsWebPageReachingProgram(const std::string& framePage, bool pageStarted) const;
  // Chromium follows a redirect with a new paused request that names the one redirected.
  bool IsRedirect() const { return redirect_; }
  // A new request object for the hooks each time, so one hook's changes reach no other's.
  CefRefPtr<CefRequest> MakeRequest() const;
  // What the hooks changed of the request, in the form "Fetch.continueRequest" takes it.
  Json::Value Changes(const CefRefPtr<CefRequest>& request) const;

 private:
  std::string id_;
  std::string url_;
  std::string method_;
  CefHeaderMap headers_;
  cef_resource_type_t type_ = RT_SUB_RESOURCE;
  cef_transition_type_t transition_ = TT_EXPLICIT;
  bool redirect_ = false;
};

}  // namespace webview::chromium
