/*
 * Gathers the product's folders, identifiers and markers into one flat record. Load resets the
 * numbers and flags, fills what is available without an installation, and stops there if the state
 * does not load. Otherwise it copies the state's values and derives further paths from them, then
 * reads the statistics and looks for the reboot markers, all in the setup folder.
 */
#include "engine/ProductEnvironment.h"

#include "crt/Format.h"
#include "engine/IniFile.h"
#include "engine/PathHelpers.h"
#include "engine/VerediState.h"
#include "remotecontent/services/FileExists.h"

namespace {

// The "Latest" of the definitions ini, else the version of the current part "vps" as "%08X" (FFFFFFFF
// without that part).
std::u16string LatestDefinitionsName(const kdw::veredi::State& state) {
  std::u16string name =
      ReadIniValue(PathCombine(state.programFolder, u"defs\\kdwdefs.ini"), u"Definitions", u"Latest", u"");
  if (!name.empty()) {
    return name;
  }
  kdw::veredi::PartInfo definitions;
  // The name is padded to eight upper-case digits, so version 0x1A2B gives 00001A2B.
  const DWORD version = state.setup.FindCurrentPart(u"vps", definitions) ? definitions.version : 0xFFFFFFFFu;
  return crt::FormatW(u"%08X", version);
}

}  // namespace

bool ProductEnvironment::Load() {
  pushPin = 0;
  // After a failed load the edition is therefore -1, not the 0 of a fresh object.
  edition = -1;
  rebootPending = sandboxRebootPending = firewallRebootPending = debug = false;
  kdw::veredi::State state;
  const bool loaded = state.Load();

  dataFolder = GetZemroAppDataFolder();
  persistentDataFolder = GetZemroPersistentDataFolder();
  persistentGuid = state.setup.persistentGuid;
  if (!loaded) {
    return false;
  }

  programFolder = state.programFolder;
  setupFolder = state.setupFolder;
  // Replaces the default folder set above with the one the state names.
  dataFolder = state.dataFolder;
  serversFile = PathCombine(setupFolder, u"servers.def");
  definitionsFolder = PathCombine(PathCombine(programFolder, u"defs"), LatestDefinitionsName(state));
  installationGuid = state.setup.installationGuid;
  buildId = state.setup.buildId;
  buildName = state.setup.buildName;
  cookie = state.setup.cookie;
  // Must come after setupFolder is set, because Stats.ini is looked up there.
  ReadStats();
  edition = state.setup.edition;
  // The presence of the marker file is what counts; its content is not read.
  rebootPending = FileExists(PathCombine(setupFolder, u"Reboot.txt"));
  sandboxRebootPending = FileExists(PathCombine(setupFolder, u"SnxReboot.txt"));
  firewallRebootPending = FileExists(PathCombine(setupFolder, u"FwReboot.txt"));
  debug = state.setup.debug;
  return true;
}

void ProductEnvironment::ReadStats() {
  IniFile stats;
  // Missing statistics do not make Load fail; pushPin then keeps the 0 that Load gave it.
  if (!stats.Load(PathCombine(setupFolder, u"Stats.ini"))) {
    return;
  }
  pushPin = stats.GetSection(u"State").GetInt(u"PushPin", 0);
  lastProgramUpdateUrl = stats.GetSection(u"Urls").GetValue(u"LastPgmUrl", u"");
  lastDefinitionsUpdateUrl = stats.GetSection(u"Urls").GetValue(u"LastVpsUrl", u"");
  mid = stats.GetSection(u"Common").GetValue(u"Mid", u"");
  midex = stats.GetSection(u"Common").GetValue(u"Midex", u"");
  hardwareId = stats.GetSection(u"Common").GetValue(u"HardwareId", u"");
}
