#pragma once

// The process's one system image list, small and large, with an image per kind of item at the kind's
// index. Made on first use and kept until the process ends.

#include "crt/WinTypes.h"
#include "gdi/GdiTypes.h"

namespace shell {

enum class IconKind : int {
  Document,
  Folder,
  OpenFolder,
  TextDocument,
  Program,
  CompressedFolder,
  FixedDrive,
  RemovableDrive,
  CdDrive,
  NetworkDrive,
  Computer,
  Network,
  ControlPanel,
  Desktop,
  Count
};

constexpr int IconIndex(IconKind kind) { return static_cast<int>(kind); }

HIMAGELIST SystemImageList(bool small);
// A new icon of the kind's image, which the caller destroys.
HICON NewSystemIcon(IconKind kind, bool small);

}  // namespace shell
