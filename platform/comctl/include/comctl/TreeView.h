/*
 * Defines what a tree view and its parent exchange: opaque item handles, styles, messages,
 * notification codes and records. Items are added with TVM_INSERTITEMW, which places them by a
 * parent handle and a sibling or one of the TVI_ markers. Later messages name an item by its
 * handle, and TVM_GETNEXTITEM walks from one to the next by a TVGN_ relation. Selection, expansion
 * and deletion are reported with TVN_ codes in records that begin with an NMHDR.
 */
#pragma once

// The tree view: rows of equal height, one per visible item (an item is visible when every ancestor is
// expanded), scrolled by whole rows. An item at depth d (one more for every item under TVS_LINESATROOT)
// has d indents before it, the last of which holds its expand button; then its state image (when the state
// list is set and the item names one), its image (when the normal list is set), its label as wide as its
// text, and the rest of the row.

#include "comctl/CommCtrl.h"
#include "win32/Messages.h"

inline constexpr const char16_t* WC_TREEVIEWW = u"SysTreeView32";

// Declared but not defined here, so a caller can keep and compare handles but not look inside
// them, and the compiler refuses to mix them with other pointer types.
struct TreeItemTag;
using HTREEITEM = TreeItemTag*;

// Turns a number into a handle for the markers below: -65536 to -65533, which as addresses lie at
// the very top of the address space. They name places, not items, and must not be dereferenced.
// TVI_ROOT goes into hParent, the other three into hInsertAfter.
inline HTREEITEM TreeItemOf(intptr_t value) { return reinterpret_cast<HTREEITEM>(value); }
inline const HTREEITEM TVI_ROOT = TreeItemOf(-0x10000);
inline const HTREEITEM TVI_FIRST = TreeItemOf(-0x0FFFF);
inline const HTREEITEM TVI_LAST = TreeItemOf(-0x0FFFE);
inline const HTREEITEM TVI_SORT = TreeItemOf(-0x0FFFD);

inline constexpr DWORD TVS_HASBUTTONS = 0x0001;
inline constexpr DWORD TVS_HASLINES = 0x0002;
inline constexpr DWORD TVS_LINESATROOT = 0x0004;
inline constexpr DWORD TVS_DISABLEDRAGDROP = 0x0010;
inline constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;
inline constexpr DWORD TVS_CHECKBOXES = 0x0100;
inline constexpr DWORD TVS_FULLROWSELECT = 0x1000;

inline constexpr UINT TVIF_TEXT = 0x0001;
inline constexpr UINT TVIF_IMAGE = 0x0002;
inline constexpr UINT TVIF_PARAM = 0x0004;
inline constexpr UINT TVIF_STATE = 0x0008;
inline constexpr UINT TVIF_HANDLE = 0x0010;
inline constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;
inline constexpr UINT TVIF_CHILDREN = 0x0040;

inline constexpr UINT TVIS_SELECTED = 0x0002;
inline constexpr UINT TVIS_CUT = 0x0004;
inline constexpr UINT TVIS_DROPHILITED = 0x0008;
inline constexpr UINT TVIS_BOLD = 0x0010;
inline constexpr UINT TVIS_EXPANDED = 0x0020;
inline constexpr UINT TVIS_EXPANDEDONCE = 0x0040;
inline constexpr UINT TVIS_OVERLAYMASK = 0x0F00;
// Holds the state image's index in bits 12 to 15, as in the list view, so INDEXTOSTATEIMAGEMASK
// yields values for it: 1 becomes 0x1000.
inline constexpr UINT TVIS_STATEIMAGEMASK = 0xF000;

inline constexpr UINT TVE_COLLAPSE = 0x0001;
inline constexpr UINT TVE_EXPAND = 0x0002;
// Toggle is 3, the bits of collapse and expand together. Compare the action for equality, as a bit
// test for TVE_EXPAND would match a toggle too.
inline constexpr UINT TVE_TOGGLE = 0x0003;

// Relations are consecutive numbers, not flags, so one call asks for one relation.
inline constexpr UINT TVGN_ROOT = 0x0000;
inline constexpr UINT TVGN_NEXT = 0x0001;
inline constexpr UINT TVGN_PREVIOUS = 0x0002;
inline constexpr UINT TVGN_PARENT = 0x0003;
inline constexpr UINT TVGN_CHILD = 0x0004;
inline constexpr UINT TVGN_FIRSTVISIBLE = 0x0005;
inline constexpr UINT TVGN_NEXTVISIBLE = 0x0006;
inline constexpr UINT TVGN_PREVIOUSVISIBLE = 0x0007;
inline constexpr UINT TVGN_DROPHILITE = 0x0008;
inline constexpr UINT TVGN_CARET = 0x0009;
inline constexpr UINT TVGN_LASTVISIBLE = 0x000A;

inline constexpr UINT TVC_UNKNOWN = 0x0000;
inline constexpr UINT TVC_BYMOUSE = 0x0001;
inline constexpr UINT TVC_BYKEYBOARD = 0x0002;

inline constexpr UINT TVHT_NOWHERE = 0x0001;
inline constexpr UINT TVHT_ONITEMICON = 0x0002;
inline constexpr UINT TVHT_ONITEMLABEL = 0x0004;
inline constexpr UINT TVHT_ONITEMINDENT = 0x0008;
inline constexpr UINT TVHT_ONITEMBUTTON = 0x0010;
inline constexpr UINT TVHT_ONITEMRIGHT = 0x0020;
inline constexpr UINT TVHT_ONITEMSTATEICON = 0x0040;
// Leaves out the indent, the expand button and the space right of the label, so a click on the
// button is not taken for a click on the item. Unlike the LVHT_ values, TVHT_ABOVE and those after
// it share no bit with the parts of an item.
inline constexpr UINT TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;
inline constexpr UINT TVHT_ABOVE = 0x0100;
inline constexpr UINT TVHT_BELOW = 0x0200;
inline constexpr UINT TVHT_TORIGHT = 0x0400;
inline constexpr UINT TVHT_TOLEFT = 0x0800;

inline constexpr int TVSIL_NORMAL = 0;
inline constexpr int TVSIL_STATE = 2;

inline constexpr UINT TV_FIRST = 0x1100;
inline constexpr UINT TVM_DELETEITEM = TV_FIRST + 1;
inline constexpr UINT TVM_EXPAND = TV_FIRST + 2;
inline constexpr UINT TVM_GETITEMRECT = TV_FIRST + 4;
inline constexpr UINT TVM_GETCOUNT = TV_FIRST + 5;
inline constexpr UINT TVM_GETINDENT = TV_FIRST + 6;
inline constexpr UINT TVM_SETINDENT = TV_FIRST + 7;
inline constexpr UINT TVM_GETIMAGELIST = TV_FIRST + 8;
inline constexpr UINT TVM_SETIMAGELIST = TV_FIRST + 9;
inline constexpr UINT TVM_GETNEXTITEM = TV_FIRST + 10;
inline constexpr UINT TVM_SELECTITEM = TV_FIRST + 11;
inline constexpr UINT TVM_GETVISIBLECOUNT = TV_FIRST + 16;
inline constexpr UINT TVM_HITTEST = TV_FIRST + 17;
inline constexpr UINT TVM_ENSUREVISIBLE = TV_FIRST + 20;
inline constexpr UINT TVM_SORTCHILDRENCB = TV_FIRST + 21;
inline constexpr UINT TVM_SETITEMHEIGHT = TV_FIRST + 27;
inline constexpr UINT TVM_GETITEMHEIGHT = TV_FIRST + 28;
inline constexpr UINT TVM_GETITEMSTATE = TV_FIRST + 39;
inline constexpr UINT TVM_INSERTITEMW = TV_FIRST + 50;
inline constexpr UINT TVM_GETITEMW = TV_FIRST + 62;
inline constexpr UINT TVM_SETITEMW = TV_FIRST + 63;

// Counts down from 0U - 400U, which wraps to 0xFFFFFE70; TVN_SELCHANGEDW is 451 below zero.
inline constexpr UINT TVN_FIRST = 0U - 400U;
inline constexpr UINT TVN_KEYDOWN = TVN_FIRST - 12;
inline constexpr UINT TVN_SELCHANGINGW = TVN_FIRST - 50;
inline constexpr UINT TVN_SELCHANGEDW = TVN_FIRST - 51;
inline constexpr UINT TVN_ITEMEXPANDINGW = TVN_FIRST - 54;
inline constexpr UINT TVN_ITEMEXPANDEDW = TVN_FIRST - 55;
inline constexpr UINT TVN_DELETEITEMW = TVN_FIRST - 58;

// The TVIF_ bits in mask choose the fields that count, and stateMask the bits of state: to make an
// item bold without touching its expansion, both state and stateMask are TVIS_BOLD. hItem names
// the item the record is about.
struct TVITEMW {
  UINT mask = 0;
  HTREEITEM hItem = nullptr;
  UINT state = 0;
  UINT stateMask = 0;
  LPWSTR pszText = nullptr;
  int cchTextMax = 0;
  int iImage = 0;
  int iSelectedImage = 0;
  int cChildren = 0;
  LPARAM lParam = 0;
};
using LPTVITEMW = TVITEMW*;

struct TVINSERTSTRUCTW {
  HTREEITEM hParent = nullptr;
  HTREEITEM hInsertAfter = nullptr;
  TVITEMW item{};
};

// A selection change fills both items, the one left in itemOld and the one entered in itemNew, and
// action holds a TVC_ value telling whether the mouse or the keyboard caused it.
struct NMTREEVIEWW {
  NMHDR hdr{};
  UINT action = 0;
  TVITEMW itemOld{};
  TVITEMW itemNew{};
  POINT ptDrag{};
};
using LPNMTREEVIEWW = NMTREEVIEWW*;

struct NMTVKEYDOWN {
  NMHDR hdr{};
  WORD wVKey = 0;
  UINT flags = 0;
};

struct TVHITTESTINFO {
  POINT pt{};
  UINT flags = 0;
  HTREEITEM hItem = nullptr;
};

using PFNTVCOMPARE = int (*)(LPARAM first, LPARAM second, LPARAM sortParam);

// Sorts the children of hParent. The compare function receives the lParam values of two items, not
// their handles, and this record's lParam as its third argument; a negative answer puts the first
// item ahead. Items therefore need an lParam that is enough to order them by.
struct TVSORTCB {
  HTREEITEM hParent = nullptr;
  PFNTVCOMPARE lpfnCompare = nullptr;
  LPARAM lParam = 0;
};
using LPTVSORTCB = TVSORTCB*;

inline constexpr int kTreeItemHeight = 16;
// In pixels. At this width an item two indents deep has its expand button between x = 19 and 38
// and its images or label from 38 on. A root item without TVS_LINESATROOT has no indent, and so no
// place for a button.
inline constexpr int kTreeIndent = 19;
