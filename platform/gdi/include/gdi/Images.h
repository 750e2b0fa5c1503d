#pragma once

// Bitmaps, icons and cursors from resource modules or files, and image lists. Resource data: RT_BITMAP as a
// BMP file, a header-less bitmap or a PNG; RT_GROUP_ICON and RT_GROUP_CURSOR as whole .ico and .cur files
// (devtools/rcpack packs them). A bad image gives a null handle and a last error.

#include "gdi/GdiTypes.h"

inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT IMAGE_ICON = 1;
inline constexpr UINT IMAGE_CURSOR = 2;
inline constexpr UINT LR_DEFAULTCOLOR = 0x0000;
inline constexpr UINT LR_LOADFROMFILE = 0x0010;
inline constexpr UINT LR_DEFAULTSIZE = 0x0040;
inline constexpr UINT LR_CREATEDIBSECTION = 0x2000;
inline constexpr UINT LR_SHARED = 0x8000;
inline constexpr UINT DI_MASK = 0x0001;
inline constexpr UINT DI_IMAGE = 0x0002;
inline constexpr UINT DI_NORMAL = 0x0003;

struct ICONINFO {
  BOOL fIcon = TRUE;
  DWORD xHotspot = 0;
  DWORD yHotspot = 0;
  HBITMAP hbmMask = nullptr;
  HBITMAP hbmColor = nullptr;
};

HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name);
// IMAGE_BITMAP, IMAGE_ICON or IMAGE_CURSOR; sizes of 0 take the picture's own size, or with LR_DEFAULTSIZE the
// system's icon or cursor size. LR_SHARED icons are loaded once and survive DestroyIcon.
HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT flags);
// A shared icon of the system's icon size. The system's own icons (a null instance) are not drawn here: they
// load as null.
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
inline LPCWSTR IDI_WARNING = reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(32515));
HICON CopyIcon(HICON icon);
BOOL DestroyIcon(HICON icon);
BOOL GetIconInfo(HICON icon, ICONINFO* info);
HICON CreateIconIndirect(const ICONINFO* info);
// Sizes of 0 draw the icon at its own size.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flicker, UINT flags);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
// DST_ICON, DST_BITMAP or DST_TEXT (data is the text), with DSS_NORMAL or DSS_DISABLED (embossed grey).
BOOL DrawStateW(HDC dc, HBRUSH brush, void* outputProc, LPARAM data, WPARAM length, int x, int y, int width, int height,
                UINT flags);

// Image lists.
inline constexpr UINT ILC_MASK = 0x0001;
inline constexpr UINT ILC_COLOR = 0x0000;
inline constexpr UINT ILC_COLOR24 = 0x0018;
inline constexpr UINT ILC_COLOR32 = 0x0020;
inline constexpr UINT ILD_NORMAL = 0x0000;
inline constexpr UINT ILD_TRANSPARENT = 0x0001;
inline constexpr UINT ILD_BLEND25 = 0x0002;
inline constexpr UINT ILD_BLEND50 = 0x0004;
inline constexpr UINT ILD_SELECTED = ILD_BLEND50;
inline constexpr UINT ILD_FOCUS = ILD_BLEND25;
inline constexpr UINT ILD_OVERLAYMASK = 0x0F00;
constexpr UINT INDEXTOOVERLAYMASK(UINT index) { return index << 8; }

HIMAGELIST ImageList_Create(int width, int height, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* width, int* height);
// A bitmap as wide as several images adds them all (a strip); answers the first new index or -1.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor);
// An index of -1 adds the icon.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
inline int ImageList_AddIcon(HIMAGELIST list, HICON icon) { return ImageList_ReplaceIcon(list, -1, icon); }
HIMAGELIST ImageList_LoadImageW(HINSTANCE instance, LPCWSTR bitmap, int width, int grow, COLORREF maskColor, UINT type,
                                UINT flags);
// Overlay numbers 1 to 15 name images drawn over others with INDEXTOOVERLAYMASK.
BOOL ImageList_SetOverlayImage(HIMAGELIST list, int image, int overlay);
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
