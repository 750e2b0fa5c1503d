/*
 * Supplies the handlers behind the two VPN command words as a table. Starting takes the server id
 * from the command or from the stored setting and passes it to the engine in a server record;
 * stopping needs only the engine.
 */
#include "pages/TunnelixCommands.h"

#include <cstdint>
#include <string>

#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "engine/interfaces/TunnelixRecords.h"
#include "htmlui/commands/ParamMap.h"
#include "htmlui/commands/ZmHtm_Command.h"

namespace {

// Wraps the text in a one-entry map to use ParamMap's own number reading.
int32_t ArgumentValue(const std::u16string& text) {
  ParamMap argument{{u"id", text}};
  return argument.GetInt(u"id");
}

void StartTunnelix(ZmAppContext& context, ZmHtm_Command& command) {
  IZemroCore* core = context.Core();
  if (core == nullptr) {
    return;
  }
  int32_t id = 0;
  const auto& tokens = command.Tokens();
  // In app:start_tunnelix:5 the id is the third token, so 5 is stored as preferred and used. With
  // two tokens the stored id is read.
  if (tokens.size() > 2) {
    id = ArgumentValue(tokens[2]);
    core->SetPropertyInt(settings_keys::kTunnelixPreferredServer, id);
  } else if (core->GetPropertyInt(settings_keys::kTunnelixPreferredServer, &id) != ERROR_SUCCESS) {
    // A setting that cannot be read means id 0.
    id = 0;
  }
  engine::_vpnTunnelixServer server;
  server.id = static_cast<uint32_t>(id);
  core->ConnectTunnelix(server);
}

void StopTunnelix(ZmAppContext& context, ZmHtm_Command&) {
  if (IZemroCore* core = context.Core()) {
    core->DisconnectTunnelix();
  }
}

}  // namespace

ZmAppCommandTable TunnelixCommands() {
  // Static, because the returned table may refer to these rows after the call.
  static constexpr ZmAppCommand kCommands[] = {
      {u"start_tunnelix", &StartTunnelix},
      {u"stop_tunnelix", &StopTunnelix},
  };
  return kCommands;
}
