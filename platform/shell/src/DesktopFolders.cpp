/*
 * Keeps the fixed table of folders on the desktop and looks a folder up in it by class identifier
 * or by CSIDL number.
 */
#include "DesktopFolders.h"

#include <array>

namespace shell {

namespace {

constexpr std::array<DesktopFolder, 3> kFolders = {{
    {CLSID_MyComputer, CSIDL_DRIVES, u"Computer", SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_FILESYSANCESTOR,
     IconKind::Computer},
    {CLSID_NetworkPlaces, CSIDL_NETWORK, u"Network", SFGAO_FOLDER, IconKind::Network},
    {CLSID_ControlPanel, CSIDL_CONTROLS, u"Control Panel", SFGAO_FOLDER, IconKind::ControlPanel},
}};

}  // namespace

// The table has static storage, so the span and the pointers found in it stay valid for the life
// of the process.
std::span<const DesktopFolder> DesktopFolders() { return kFolders; }

const DesktopFolder* FindDesktopFolder(REFCLSID clsid) {
  for (const DesktopFolder& folder : kFolders) {
    if (IsEqualCLSID(folder.clsid, clsid)) {
      return &folder;
    }
  }
  return nullptr;
}

const DesktopFolder* FindDesktopFolder(int csidl) {
  for (const DesktopFolder& folder : kFolders) {
    if (folder.csidl == csidl) {
      return &folder;
    }
  }
  return nullptr;
}

}  // namespace shell
