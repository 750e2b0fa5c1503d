#pragma once

// The flat record of product folders, identifiers, statistics values and pending-reboot markers that the
// request builders and the start-up read. Make one and Load it whenever it is needed.

#include <cstdint>
#include <string>

class ProductEnvironment {
 public:
  // False when the installation state does not load; the data folder, persistent data folder and
  // persistent GUID are set all the same.
  bool Load();

  std::u16string programFolder;
  std::u16string setupFolder;
  std::u16string dataFolder;
  std::u16string definitionsFolder;
  std::u16string persistentDataFolder;
  std::u16string serversFile;
  std::u16string installationGuid;
  std::u16string persistentGuid;
  std::u16string mid;
  std::u16string midex;
  std::u16string buildId;
  std::u16string buildName;
  std::u16string hardwareId;
  std::u16string cookie;
  std::u16string lastProgramUpdateUrl;
  std::u16string lastDefinitionsUpdateUrl;
  int32_t pushPin = 0;
  int32_t edition = 0;
  bool rebootPending = false;
  bool sandboxRebootPending = false;
  bool firewallRebootPending = false;
  bool debug = false;

 private:
  void ReadStats();
};
