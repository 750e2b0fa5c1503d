#pragma once

// The shell folders the desktop holds, in their order there: Computer (the drives), Network (empty
// here, as there is no network to browse) and the Control Panel (no items of its own here).

#include <span>
#include <string_view>

#include "SystemImageList.h"
#include "shell/ShellFolder.h"

namespace shell {

struct DesktopFolder {
  CLSID clsid;
  int csidl;
  std::u16string_view name;
  SFGAOF attributes;
  IconKind icon;
};

std::span<const DesktopFolder> DesktopFolders();
// Null for an identifier that is not one of them.
const DesktopFolder* FindDesktopFolder(REFCLSID clsid);
const DesktopFolder* FindDesktopFolder(int csidl);

}  // namespace shell
