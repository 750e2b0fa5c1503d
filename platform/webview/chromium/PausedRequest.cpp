/*
 * Reads a paused request event into fields in the program's form, and later works out what to tell
 * Chromium about it. MakeRequest builds a request from those fields, and Changes compares such a
 * request with them after others have had it. Addresses and Referer headers pass through
 * FromChromium on the way in and ToChromium on the way out, so every comparison in between is
 * between program forms. Missing or misshapen members read as empty text instead of throwing.
 */
#include "PausedRequest.h"

#include <array>
#include <string_view>
#include <utility>

#include "FetchAnswer.h"
#include "ReservedOrigin.h"
#include "crt/CaseFold.h"
#include "webview/CefUrl.h"

namespace webview::chromium {
namespace {

// Chromium's resource types the layer tells apart; documents depend on their frame.
constexpr std::array<std::pair<std::string_view, cef_resource_type_t>, 4> kResourceTypes = {{
    {"Stylesheet", RT_STYLESHEET},
    {"Script", RT_SCRIPT},
    {"Image", RT_IMAGE},
    {"Font", RT_FONT_RESOURCE},
}};

// Only a document looks at subFrame. A type outside the table, such as "Media", becomes
// RT_SUB_RESOURCE.
cef_resource_type_t ResourceTypeOf(const std::string& type, bool subFrame) {
  if (type == "Document") {
    return subFrame ? RT_SUB_FRAME : RT_MAIN_FRAME;
  }
  for (const auto& [name, value] : kResourceTypes) {
    if (type == name) {
      return value;
    }
  }
  return RT_SUB_RESOURCE;
}

// Nullopt means the page did not start the navigation, which counts as explicit. Both form kinds
// become a form submit, and the rest, a reload included, a link.
cef_transition_type_t TransitionOf(std::optional<NavigationType> pageStarted) {
  if (!pageStarted) {
    return TT_EXPLICIT;
  }
  return *pageStarted == NAVIGATION_FORM_SUBMITTED || *pageStarted == NAVIGATION_FORM_RESUBMITTED ? TT_FORM_SUBMIT
                                                                                                  : TT_LINK;
}

// The text of a member, empty when the event holds none or something else there.
std::string TextOf(const Json::Value& object, const char* name) {
  if (!object.isObject()) {
    return "";
  }
  // The object is const here, so a missing member reads as null and is not added.
  const Json::Value& value = object[name];
  return value.isString() ? value.asString() : "";
}

bool IsReferer(const CefString& name) { return crt::EqualsIgnoreAsciiCase(name.ToString(), "Referer"); }

// A Referer names the page in Chromium's form; the hooks see the program's.
CefHeaderMap HeadersFrom(const Json::Value& headers) {
  CefHeaderMap map;
  if (!headers.isObject()) {
    return map;
  }
  for (const std::string& name : headers.getMemberNames()) {
    const std::string value = TextOf(headers, name.c_str());
    map.emplace(CefString(name), CefString(IsReferer(CefString(name)) ? FromChromium(value) : value));
  }
  return map;
}

// The way back from HeadersFrom: only the Referer's value changes, the other headers pass as they
// are.
CefHeaderMap HeadersFor(const CefHeaderMap& headers) {
  CefHeaderMap map;
  for (const auto& [name, value] : headers) {
    map.emplace(name, IsReferer(name) ? CefString(ToChromium(value.ToString())) : value);
  }
  return map;
}

bool IsWebAddress(const std::string& url) {
  CefURLParts parts;
  // An address that does not parse is not a web address.
  if (!CefParseURL(CefString(url), parts)) {
    return false;
  }
  const std::string scheme = parts.scheme.ToString();
  return scheme == "http" || scheme == "https";
}

}  // namespace

PausedRequest::PausedRequest(const Json::Value& params, bool subFrame, std::optional<NavigationType> pageStarted)
    : id_(TextOf(params, "requestId")),
      type_(ResourceTypeOf(TextOf(params, "resourceType"), subFrame)),
      transition_(TransitionOf(pageStarted)),
      redirect_(params.isObject() && params.isMember("redirectedRequestId")) {
  // When params is not an object this is null, and the reads below then give an empty address, the
  // method GET and no headers.
  const Json::Value request = params.isObject() ? params["request"] : Json::Value();
  // The fragment travels apart from the address.
  url_ = FromChromium(TextOf(request, "url") + TextOf(request, "urlFragment"));
  method_ = TextOf(request, "method");
  if (method_.empty()) {
    method_ = "GET";
  }
  headers_ = HeadersFrom(request.isObject() ? request["headers"] : Json::Value());
}

bool PausedRequest::IsWebPageReachingProgram(const std::string& framePage, bool pageStarted) const {
  if (!HasReservedScheme(url_)) {
    return false;
  }
  // A document counts only if the page itself started the navigation. With pageStarted false, the
  // program's own load into a frame that shows an http page gives false.
  if (type_ == RT_MAIN_FRAME || type_ == RT_SUB_FRAME) {
    return pageStarted && IsWebAddress(framePage);
  }
  // A sub-resource's page names itself in the Referer unless it asked for none; then its frame's address tells.
  for (const auto& [name, value] : headers_) {
    // The first Referer decides. It was converted on the way in, so one of the program's pages
    // shows the reserved scheme here and gives false.
    if (IsReferer(name)) {
      return !HasReservedScheme(value.ToString());
    }
  }
  return IsWebAddress(framePage);
}

CefRefPtr<CefRequest> PausedRequest::MakeRequest() const {
  CefRefPtr<CefRequest> request = CefRequest::Create();
  request->SetURL(CefString(url_));
  request->SetMethod(CefString(method_));
  request->SetHeaderMap(headers_);
  request->SetResourceType(type_);
  request->SetTransitionType(transition_);
  return request;
}

Json::Value PausedRequest::Changes(const CefRefPtr<CefRequest>& request) const {
  // Made as an object so that an untouched request gives an empty object and not null.
  Json::Value changes(Json::objectValue);
  const std::string url = request->GetURL().ToString();
  // Compared before conversion, since url_ holds the program's form; comparing the converted
  // address could report a change nobody made.
  if (url != url_) {
    changes["url"] = ToChromium(url);
  }
  const std::string method = request->GetMethod().ToString();
  if (method != method_) {
    changes["method"] = method;
  }
  CefHeaderMap headers;
  request->GetHeaderMap(headers);
  // One changed header sends the whole list, not just the difference.
  if (headers != headers_) {
    changes["headers"] = HeaderEntries(HeadersFor(headers));
  }
  return changes;
}

}  // namespace webview::chromium
