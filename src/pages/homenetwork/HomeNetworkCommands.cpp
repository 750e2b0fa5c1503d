/*
 * Turns command words into engine calls. The table pairs each word with a handler, and a handler
 * fetches the core from the application context on every call and keeps no state between calls.
 */
#include "pages/homenetwork/HomeNetworkCommands.h"

#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/commands/ParamMap.h"
#include "htmlui/commands/ZmHtm_Command.h"

namespace {

constexpr DWORD kEveryHomeNetworkCheck = 0xffff;

void StartScan(ZmAppContext& context, ZmHtm_Command& command) {
  if (IZemroCore* core = context.Core()) {
    const ParamMap& parameters = command.Params();
    // A given value replaces the default outright: flags=1 asks the engine for 1 alone, not for 1
    // on top of 0xffff.
    core->StartHomeNetworkScan(parameters.Has(u"flags") ? static_cast<DWORD>(parameters.GetInt(u"flags"))
                                                        : kEveryHomeNetworkCheck);
  }
}

void StopScan(ZmAppContext& context, ZmHtm_Command&) {
  if (IZemroCore* core = context.Core()) {
    core->StopHomeNetworkScan();
  }
}

void SetNetwork(ZmAppContext& context, ZmHtm_Command& command) {
  IZemroCore* core = context.Core();
  if (core != nullptr && command.Params().Has(u"type")) {
    core->SetPropertyString(settings_keys::kHomeNetworkType, command.Params().Get(u"type").c_str());
  }
}

constexpr ZmAppCommand kCommands[] = {
    {u"hns_start_scan", &StartScan},
    {u"hns_stop_scan", &StopScan},
    {u"hns_set_network", &SetNetwork},
};

}  // namespace

ZmAppCommandTable HomeNetworkCommands() { return kCommands; }
