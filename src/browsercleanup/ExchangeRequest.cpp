/*
 * Wraps a command, the client data and an optional data document into one request tree and passes
 * it to the engine as JSON text.
 */
#include "browsercleanup/ExchangeRequest.h"

#include "browsercleanup/ClientData.h"
#include "browsercleanup/JsonDocument.h"
#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"

namespace browsercleanup {

JsonTree BuildRequest(const std::u16string& command, const JsonTree& clientData, const std::u16string& dataKey,
                      const JsonTree& data) {
  JsonTree request;
  request.put(u"path", std::u16string(u"BrowserCleanup"));
  // put_child returns a reference to the node inside the request, so everything added to args
  // lands in the request itself.
  JsonTree& args = request.put_child(u"args", JsonTree());
  args.put(u"command", command);
  args.push_back({u"clientdata", clientData});
  if (!dataKey.empty()) {
    args.push_back({dataKey, data});
  }
  return request;
}

DWORD SendRequest(IZemroCore* core, int32_t clientMode, const std::u16string& command, const std::u16string& dataKey,
                  const JsonTree& data, std::u16string& reply) {
  // Cleared before the engine check, so an early return cannot leave an older answer in the
  // caller's string.
  reply.clear();
  if (core == nullptr) {
    return ERROR_NOT_READY;
  }
  const JsonTree request = BuildRequest(command, BuildClientData(clientMode, core), dataKey, data);
  return core->SendJsonRequest(WriteJsonDocument(request), reply);
}

}  // namespace browsercleanup
