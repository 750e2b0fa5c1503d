#pragma once

// The shell namespace, home identifiers and method order: the desktop holds Computer, Network and the
// Control Panel; Computer holds the prefix's drives ("C:\"), and below a drive are its real folders and
// files. A ".zip" file is a compressed folder (folder, file system and stream at once) whose contents are
// not browsed here. Names come as STRRET records: a wide string from the task allocator (STRRET_WSTR)
// unless a test asks for another form (shell/NamespaceTesting.h).

#include "com/Guid.h"
#include "com/Unknown.h"
#include "crt/WinTypes.h"
#include "fs/KnownFolders.h"
#include "shell/ItemIdList.h"

struct IBindCtx;

inline constexpr IID IID_IShellFolder = com::GuidLiteral("000214E6-0000-0000-C000-000000000046");
inline constexpr IID IID_IEnumIDList = com::GuidLiteral("000214F2-0000-0000-C000-000000000046");
inline constexpr IID IID_IShellIcon = com::GuidLiteral("000214E5-0000-0000-C000-000000000046");

// The desktop's shell folders; their parsing names are "::" followed by the braced identifier.
inline constexpr CLSID CLSID_MyComputer = com::GuidLiteral("20D04FE0-3AEA-1069-A2D8-08002B30309D");
inline constexpr CLSID CLSID_NetworkPlaces = com::GuidLiteral("208D2C60-3AEA-1069-A2D7-08002B30309D");
inline constexpr CLSID CLSID_ControlPanel = com::GuidLiteral("21EC2020-3AEA-1069-A2DD-08002B30309D");

using SHCONTF = DWORD;
inline constexpr SHCONTF SHCONTF_FOLDERS = 0x0020;
inline constexpr SHCONTF SHCONTF_NONFOLDERS = 0x0040;
inline constexpr SHCONTF SHCONTF_INCLUDEHIDDEN = 0x0080;

using SFGAOF = ULONG;
inline constexpr SFGAOF SFGAO_READONLY = 0x00040000;
inline constexpr SFGAOF SFGAO_HIDDEN = 0x00080000;
inline constexpr SFGAOF SFGAO_STREAM = 0x00400000;
inline constexpr SFGAOF SFGAO_REMOVABLE = 0x02000000;
inline constexpr SFGAOF SFGAO_FILESYSANCESTOR = 0x10000000;
inline constexpr SFGAOF SFGAO_FOLDER = 0x20000000;
inline constexpr SFGAOF SFGAO_FILESYSTEM = 0x40000000;
inline constexpr SFGAOF SFGAO_HASSUBFOLDER = 0x80000000;

using SHGDNF = DWORD;
inline constexpr SHGDNF SHGDN_NORMAL = 0x0000;
inline constexpr SHGDNF SHGDN_INFOLDER = 0x0001;
inline constexpr SHGDNF SHGDN_FOREDITING = 0x1000;
inline constexpr SHGDNF SHGDN_FORADDRESSBAR = 0x4000;
inline constexpr SHGDNF SHGDN_FORPARSING = 0x8000;

// CompareIDs: the low 16 bits of lParam name the column; only the name column (0) is known here.
inline constexpr LPARAM SHCIDS_COLUMNMASK = 0x0000FFFF;

inline constexpr UINT STRRET_WSTR = 0x0000;
inline constexpr UINT STRRET_OFFSET = 0x0001;
inline constexpr UINT STRRET_CSTR = 0x0002;

// A name: a wide string the receiver frees, an offset of an ANSI string inside the item it names, or an
// ANSI string in place.
struct STRRET {
  UINT uType = STRRET_WSTR;
  union {
    LPWSTR pOleStr;
    UINT uOffset;
    char cStr[MAX_PATH];
  };
};

inline constexpr UINT GIL_OPENICON = 0x0001;
inline constexpr UINT GIL_FORSHELL = 0x0002;

struct IEnumIDList : IUnknown {
  // `fetched` may be null only when one item is asked for; S_FALSE when fewer than `count` came.
  virtual HRESULT Next(ULONG count, PITEMID_CHILD* items, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumIDList** copy) = 0;

 protected:
  ~IEnumIDList() = default;
};

struct IShellFolder : IUnknown {
  virtual HRESULT ParseDisplayName(HWND owner, IBindCtx* context, LPWSTR name, ULONG* eaten, PIDLIST_RELATIVE* list,
                                   ULONG* attributes) = 0;
  virtual HRESULT EnumObjects(HWND owner, SHCONTF flags, IEnumIDList** items) = 0;
  virtual HRESULT BindToObject(PCUIDLIST_RELATIVE list, IBindCtx* context, REFIID iid, void** object) = 0;
  virtual HRESULT BindToStorage(PCUIDLIST_RELATIVE list, IBindCtx* context, REFIID iid, void** object) = 0;
  // The low 16 bits of a successful answer are the order as a signed number (-1, 0, 1).
  virtual HRESULT CompareIDs(LPARAM column, PCUIDLIST_RELATIVE first, PCUIDLIST_RELATIVE second) = 0;
  virtual HRESULT CreateViewObject(HWND owner, REFIID iid, void** object) = 0;
  // `attributes` holds the bits asked for and receives those that all the items have.
  virtual HRESULT GetAttributesOf(UINT count, PCUITEMID_CHILD_ARRAY items, SFGAOF* attributes) = 0;
  virtual HRESULT GetUIObjectOf(HWND owner, UINT count, PCUITEMID_CHILD_ARRAY items, REFIID iid, UINT* reserved,
                                void** object) = 0;
  virtual HRESULT GetDisplayNameOf(PCUITEMID_CHILD item, SHGDNF flags, STRRET* name) = 0;
  virtual HRESULT SetNameOf(HWND owner, PCUITEMID_CHILD item, LPCWSTR name, SHGDNF flags, PITEMID_CHILD* renamed) = 0;

 protected:
  ~IShellFolder() = default;
};

struct IShellIcon : IUnknown {
  // The item's index in the system image list (shell/FileInfo.h); GIL_OPENICON asks for the open form.
  virtual HRESULT GetIconOf(PCUITEMID_CHILD item, UINT flags, int* index) = 0;

 protected:
  ~IShellIcon() = default;
};

HRESULT SHGetDesktopFolder(IShellFolder** desktop);
// CSIDL_DESKTOP (the empty list), CSIDL_DRIVES (Computer), CSIDL_NETWORK, CSIDL_CONTROLS, and the known
// folders that have a path and exist; E_INVALIDARG for other numbers.
HRESULT SHGetSpecialFolderLocation(HWND owner, int folder, PIDLIST_ABSOLUTE* list);
// A path or a "::{...}" name from the desktop; `attributes` (may be null) receives those of `wanted` the
// item has.
HRESULT SHParseDisplayName(LPCWSTR name, IBindCtx* context, PIDLIST_ABSOLUTE* list, SFGAOF wanted, SFGAOF* attributes);
// `path` has room for MAX_PATH units; FALSE (and an empty text) for items outside the file system.
BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE list, LPWSTR path);

// A name record as text. A wide string is freed; `item` is the one the name came from (for STRRET_OFFSET).
// StrRetToBufW cuts the text to `capacity` units with its terminator.
HRESULT StrRetToBufW(STRRET* name, PCUITEMID_CHILD item, LPWSTR buffer, UINT capacity);
// The text in a new block of the task allocator.
HRESULT StrRetToStrW(STRRET* name, PCUITEMID_CHILD item, LPWSTR* text);
