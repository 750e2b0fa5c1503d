/*
 * Turns the outcome chosen for a paused request into the matching Fetch command. The public
 * methods build the parameters, and Send adds the request id and passes them on without asking for
 * a reply.
 */
#include "FetchAnswer.h"

#include "Base64.h"

namespace webview::chromium {

FetchAnswer::FetchAnswer(DevToolsConnection& connection, std::string sessionId, std::string requestId)
    : connection_(&connection), sessionId_(std::move(sessionId)), requestId_(std::move(requestId)) {}

void FetchAnswer::Fail(const std::string& reason) const {
  Json::Value params;
  params["errorReason"] = reason;
  Send("Fetch.failRequest", std::move(params));
}

void FetchAnswer::Fulfill(int status, const std::string& phrase, const CefHeaderMap& headers,
                          const std::string& body) const {
  Json::Value params;
  params["responseCode"] = status;
  if (!phrase.empty()) {
    params["responsePhrase"] = phrase;
  }
  params["responseHeaders"] = HeaderEntries(headers);
  // The protocol takes the body as Base64, since JSON text cannot carry arbitrary bytes.
  params["body"] = EncodeBase64(body);
  Send("Fetch.fulfillRequest", std::move(params));
}

void FetchAnswer::Continue(Json::Value changes) const {
  // Send writes the request id into this value as a member, which a JSON string, number or array
  // would not accept.
  if (!changes.isObject()) {
    changes = Json::Value(Json::objectValue);
  }
  Send("Fetch.continueRequest", std::move(changes));
}

// A handler may finish after the runtime has let go of its connection (at shutdown, or when Chromium has gone):
// nobody is left to hear the answer then.
void FetchAnswer::Send(const std::string& method, Json::Value params) const {
  // Only the pointers are compared, so a connection that is already gone is not dereferenced here.
  if (ActiveConnection() != connection_) {
    return;
  }
  params["requestId"] = requestId_;
  connection_->Send(sessionId_, method, std::move(params));
}

Json::Value HeaderEntries(const CefHeaderMap& headers) {
  Json::Value entries(Json::arrayValue);
  for (const auto& [name, value] : headers) {
    Json::Value entry;
    entry["name"] = name.ToString();
    entry["value"] = value.ToString();
    entries.append(entry);
  }
  return entries;
}

}  // namespace webview::chromium
