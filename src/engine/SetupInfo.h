#pragma once

// What the installer recorded in its setup.ini, with the machine-wide persistent GUID.

#include <cstdint>
#include <map>
#include <string>

#include "crt/WinTypes.h"

namespace kdw::veredi {

struct PartInfo {
  std::u16string text;
  DWORD version = 0;
  uint64_t number = 0;
};

class SetupInfo {
 public:
  // A fresh installation GUID; the persistent GUID from the registry, else that fresh GUID.
  SetupInfo();

  void Reset();
  // Loads setupIniPath; false when the file cannot be loaded, everything read then keeps its value.
  bool ReadSetupIni();
  // Exact comparison of the identifier.
  bool FindCurrentPart(const std::u16string& part, PartInfo& info) const;

  std::u16string setupFolder;
  std::u16string setupIniPath;
  std::u16string installationGuid;
  std::u16string persistentGuid;
  int32_t edition = 1;
  std::u16string buildId;
  std::u16string buildName;
  std::u16string cookie;
  bool debug = false;
  std::map<std::u16string, PartInfo> currentParts;
  std::map<std::u16string, bool> componentGroups;
};

// A new GUID as lower-case text without braces.
std::u16string MakeGuidString();

}  // namespace kdw::veredi
