#pragma once

#include <string>

#include <json/value.h>

#include "DevToolsConnection.h"
#include "webview/CefRequest.h"

namespace webview::chromium {

// How a request Chromium paused goes on: exactly one of these answers releases it. Answers go out only while the
// connection is the running runtime's.
class FetchAnswer {
 public:
  FetchAnswer(DevToolsConnection& connection, std::string sessionId, std::string requestId);

  // `reason` is one of the protocol's network error reasons ("Aborted", "Failed", ...).
  void Fail(const std::string& reason) const;
  void Fulfill(int status, const std::string& phrase, const CefHeaderMap& headers, const std::string& body) const;
  // `changes` holds what differs from the paused request (url, method, headers); empty goes on unchanged.
  void Continue(Json::Value changes) const;

 private:
  void Send(const std::string& method, Json::Value params) const;

  DevToolsConnection* connection_;
  std::string sessionId_;
  std::string requestId_;
};

// The protocol's list of header entries.
Json::Value HeaderEntries(const CefHeaderMap& headers);

}  // namespace webview::chromium
