#pragma once

// The icon extractor a shell folder gives for one of its items (IShellFolder::GetUIObjectOf with
// IID_IExtractIconW): where the item's icon lies and the icon itself at two sizes. A file's icon lies in the file
// itself, at index 0; other items (the Control Panel, Computer, drives, folders) answer "*" with GIL_NOTFILENAME
// and draw the system image list's picture of their kind when asked to extract from their own parsing name
// ("::{...}", "C:\Folder").

#include "com/Guid.h"
#include "com/Unknown.h"
#include "crt/WinTypes.h"
#include "gdi/GdiTypes.h"

inline constexpr IID IID_IExtractIconW = com::GuidLiteral("000214FA-0000-0000-C000-000000000046");

inline constexpr UINT GIL_NOTFILENAME = 0x0008;

struct IExtractIconW : IUnknown {
  // `location` has room for `size` units with the terminator; `flags` (GIL_OPENICON, GIL_FORSHELL) asks,
  // `answerFlags` tells (GIL_NOTFILENAME). ERROR_INSUFFICIENT_BUFFER as an HRESULT when the text does not fit.
  virtual HRESULT GetIconLocation(UINT flags, LPWSTR location, UINT size, int* index, UINT* answerFlags) = 0;
  // `sizes`: the large icon's size in the low word, the small one's in the high word; either icon pointer may be
  // null. S_OK with every icon asked for (the caller's to destroy); S_FALSE with none when the location holds no
  // icon, for the caller to extract it itself.
  virtual HRESULT Extract(LPCWSTR location, UINT index, HICON* large, HICON* small, UINT sizes) = 0;

 protected:
  ~IExtractIconW() = default;
};
