#include "PausedRequest.h"

#include <array>
#include <string_view>
#include <utility>

#include "FetchAnswer.h"
#include "ReservedOrigin.h"
#include "crt/CaseFold.h"

namespace webview::chromium {
namespace {

// Chromium's resource types the layer tells apart; documents depend on their frame.
constexpr std::array<std::pair<std::string_view, cef_resource_type_t>, 4> kResourceTypes = {{
    {"Stylesheet", RT_STYLESHEET},
    {"Script", RT_SCRIPT},
    {"Image", RT_IMAGE},
    {"Font", RT_FONT_RESOURCE},
}};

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

cef_transition_type_t TransitionOf(std::optional<NavigationType> pageStarted) {
  if (!pageStarted) {
    return TT_EXPLICIT;
  }
  return *pageStarted == NAVIGATION_FORM_SUBMITTED || *pageStarted == NAVIGATION_FORM_RESUBMITTED ? TT_FORM_SUBMIT
                                                                                                  : TT_LINK;
}

bool IsReferer(const CefString& name) { return crt::EqualsIgnoreAsciiCase(name.ToString(), "Referer"); }

// A Referer names the page in Chromium's form; the hooks see the program's.
CefHeaderMap HeadersFrom(const Json::Value& headers) {
  CefHeaderMap map;
  for (const std::string& name : headers.getMemberNames()) {
    const std::string value = headers[name].asString();
    map.emplace(CefString(name), CefString(IsReferer(CefString(name)) ? FromChromium(value) : value));
  }
  return map;
}

CefHeaderMap HeadersFor(const CefHeaderMap& headers) {
  CefHeaderMap map;
  for (const auto& [name, value] : headers) {
    map.emplace(name, IsReferer(name) ? CefString(ToChromium(value.ToString())) : value);
  }
  return map;
}

}  // namespace

PausedRequest::PausedRequest(const Json::Value& params, bool subFrame, std::optional<NavigationType> pageStarted)
    : id_(params["requestId"].asString()),
      type_(ResourceTypeOf(params["resourceType"].asString(), subFrame)),
      transition_(TransitionOf(pageStarted)),
      redirect_(params.isMember("redirectedRequestId")) {
  const Json::Value& request = params["request"];
  // The fragment travels apart from the address.
  url_ = FromChromium(request["url"].asString() + request["urlFragment"].asString());
  method_ = request.isMember("method") ? request["method"].asString() : "GET";
  headers_ = HeadersFrom(request["headers"]);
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
  Json::Value changes(Json::objectValue);
  const std::string url = request->GetURL().ToString();
  if (url != url_) {
    changes["url"] = ToChromium(url);
  }
  const std::string method = request->GetMethod().ToString();
  if (method != method_) {
    changes["method"] = method;
  }
  CefHeaderMap headers;
  request->GetHeaderMap(headers);
  if (headers != headers_) {
    changes["headers"] = HeaderEntries(HeadersFor(headers));
  }
  return changes;
}

}  // namespace webview::chromium
