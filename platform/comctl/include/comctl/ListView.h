/*
 * Sets out the vocabulary a list view and its parent share: the class name, styles, messages,
 * notification codes and the records that travel with them. The parent sends LVM_ messages, and
 * for items and columns passes a record whose mask says which fields take part. News comes back as
 * LVN_ codes in records that begin with an NMHDR, so the receiver can read the code first and then
 * cast to the fuller type. An item may hold a callback value in place of its text or image, and
 * the parent then supplies it on LVN_GETDISPINFOW. The numbers follow the Win32 common controls.
 */
#pragma once

// The list view, in report mode only: a header child on top, then rows of equal height, one per item, each
// cut into the columns of the header. Vertical scrolling is by whole rows (the top index), horizontal by
// pixels; both are shown on the window's own bars.

#include "comctl/CommCtrl.h"
#include "comctl/OwnerDraw.h"
#include "win32/Messages.h"

inline constexpr const char16_t* WC_LISTVIEWW = u"SysListView32";

inline constexpr DWORD LVS_ICON = 0x0000;
inline constexpr DWORD LVS_REPORT = 0x0001;
inline constexpr DWORD LVS_SMALLICON = 0x0002;
inline constexpr DWORD LVS_LIST = 0x0003;
// The view kind is a two-bit number, not a set of flags: LVS_LIST (3) has the bits of both
// LVS_REPORT (1) and LVS_SMALLICON (2). Mask the style with this and compare for equality;
// LVS_ICON is 0 and cannot be found by a bit test.
inline constexpr DWORD LVS_TYPEMASK = 0x0003;
inline constexpr DWORD LVS_SINGLESEL = 0x0004;
inline constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
inline constexpr DWORD LVS_SORTASCENDING = 0x0010;
inline constexpr DWORD LVS_SORTDESCENDING = 0x0020;
inline constexpr DWORD LVS_SHAREIMAGELISTS = 0x0040;
inline constexpr DWORD LVS_NOLABELWRAP = 0x0080;
inline constexpr DWORD LVS_AUTOARRANGE = 0x0100;
inline constexpr DWORD LVS_EDITLABELS = 0x0200;
inline constexpr DWORD LVS_OWNERDRAWFIXED = 0x0400;
inline constexpr DWORD LVS_ALIGNTOP = 0x0000;
inline constexpr DWORD LVS_ALIGNLEFT = 0x0800;
inline constexpr DWORD LVS_OWNERDATA = 0x1000;
inline constexpr DWORD LVS_NOSCROLL = 0x2000;
inline constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
inline constexpr DWORD LVS_NOSORTHEADER = 0x8000;

// Extended styles travel by LVM_SETEXTENDEDLISTVIEWSTYLE and are a number space of their own. They
// must not be mixed into the window style, where the same bits mean something else:
// LVS_EX_GRIDLINES and LVS_REPORT are both 1.
inline constexpr DWORD LVS_EX_GRIDLINES = 0x00000001;
inline constexpr DWORD LVS_EX_SUBITEMIMAGES = 0x00000002;
inline constexpr DWORD LVS_EX_CHECKBOXES = 0x00000004;
inline constexpr DWORD LVS_EX_TRACKSELECT = 0x00000008;
inline constexpr DWORD LVS_EX_HEADERDRAGDROP = 0x00000010;
inline constexpr DWORD LVS_EX_FULLROWSELECT = 0x00000020;
inline constexpr DWORD LVS_EX_ONECLICKACTIVATE = 0x00000040;
inline constexpr DWORD LVS_EX_TWOCLICKACTIVATE = 0x00000080;
inline constexpr DWORD LVS_EX_FLATSB = 0x00000100;
inline constexpr DWORD LVS_EX_REGIONAL = 0x00000200;
inline constexpr DWORD LVS_EX_INFOTIP = 0x00000400;
inline constexpr DWORD LVS_EX_UNDERLINEHOT = 0x00000800;
inline constexpr DWORD LVS_EX_UNDERLINECOLD = 0x00001000;
inline constexpr DWORD LVS_EX_MULTIWORKAREAS = 0x00002000;
inline constexpr DWORD LVS_EX_LABELTIP = 0x00004000;
inline constexpr DWORD LVS_EX_BORDERSELECT = 0x00008000;
inline constexpr DWORD LVS_EX_DOUBLEBUFFER = 0x00010000;
inline constexpr DWORD LVS_EX_HIDELABELS = 0x00020000;
inline constexpr DWORD LVS_EX_SINGLEROW = 0x00040000;
inline constexpr DWORD LVS_EX_SNAPTOGRID = 0x00080000;
inline constexpr DWORD LVS_EX_SIMPLESELECT = 0x00100000;

inline constexpr UINT LVIF_TEXT = 0x0001;
inline constexpr UINT LVIF_IMAGE = 0x0002;
inline constexpr UINT LVIF_PARAM = 0x0004;
inline constexpr UINT LVIF_STATE = 0x0008;
inline constexpr UINT LVIF_INDENT = 0x0010;

inline constexpr UINT LVIS_FOCUSED = 0x0001;
inline constexpr UINT LVIS_SELECTED = 0x0002;
inline constexpr UINT LVIS_CUT = 0x0004;
inline constexpr UINT LVIS_DROPHILITED = 0x0008;
inline constexpr UINT LVIS_OVERLAYMASK = 0x0F00;
// Bits 12 to 15 hold a small number, the state image's index, where the low state bits are single
// flags. Replacing the index takes this whole mask in stateMask, or bits of the old index stay
// behind.
inline constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
// Moves a state image index into the bits of LVIS_STATEIMAGEMASK: 2 becomes 0x2000. Four bits are
// available, so 15 is the largest index that fits; 16 would give 0x10000, outside the mask. Index
// 0 stands for no state image.
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT index) { return index << 12; }

inline constexpr UINT LVCF_FMT = 0x0001;
inline constexpr UINT LVCF_WIDTH = 0x0002;
inline constexpr UINT LVCF_TEXT = 0x0004;
inline constexpr UINT LVCF_SUBITEM = 0x0008;
// The alignments have the same numbers as HDF_LEFT, HDF_RIGHT and HDF_CENTER of the header
// control.
inline constexpr int LVCFMT_LEFT = 0x0000;
inline constexpr int LVCFMT_RIGHT = 0x0001;
inline constexpr int LVCFMT_CENTER = 0x0002;

inline constexpr UINT LVNI_ALL = 0x0000;
inline constexpr UINT LVNI_FOCUSED = 0x0001;
inline constexpr UINT LVNI_SELECTED = 0x0002;

inline constexpr UINT LVHT_NOWHERE = 0x0001;
inline constexpr UINT LVHT_ONITEMICON = 0x0002;
inline constexpr UINT LVHT_ONITEMLABEL = 0x0004;
inline constexpr UINT LVHT_ONITEMSTATEICON = 0x0008;
inline constexpr UINT LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;
// LVHT_ABOVE has the same value as LVHT_ONITEMSTATEICON, so flags & LVHT_ONITEM is also non-zero
// for a point above the rows. Look at iItem as well before taking such a result as a hit.
inline constexpr UINT LVHT_ABOVE = 0x0008;
inline constexpr UINT LVHT_BELOW = 0x0010;
inline constexpr UINT LVHT_TORIGHT = 0x0020;
inline constexpr UINT LVHT_TOLEFT = 0x0040;

inline constexpr int LVIR_BOUNDS = 0;
inline constexpr int LVIR_ICON = 1;
inline constexpr int LVIR_LABEL = 2;
inline constexpr int LVIR_SELECTBOUNDS = 3;

inline constexpr int LVSIL_NORMAL = 0;
inline constexpr int LVSIL_SMALL = 1;
inline constexpr int LVSIL_STATE = 2;

// The list view's messages run from 0x1000 to 0x1074 (LVM_SETITEMTEXTW), below the tree view's at
// 0x1100 and the header's at 0x1200.
inline constexpr UINT LVM_FIRST = 0x1000;
inline constexpr UINT LVM_GETIMAGELIST = LVM_FIRST + 2;
inline constexpr UINT LVM_SETIMAGELIST = LVM_FIRST + 3;
inline constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
inline constexpr UINT LVM_DELETEITEM = LVM_FIRST + 8;
inline constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
inline constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12;
inline constexpr UINT LVM_GETITEMRECT = LVM_FIRST + 14;
inline constexpr UINT LVM_HITTEST = LVM_FIRST + 18;
inline constexpr UINT LVM_ENSUREVISIBLE = LVM_FIRST + 19;
inline constexpr UINT LVM_SCROLL = LVM_FIRST + 20;
inline constexpr UINT LVM_REDRAWITEMS = LVM_FIRST + 21;
inline constexpr UINT LVM_DELETECOLUMN = LVM_FIRST + 28;
inline constexpr UINT LVM_GETCOLUMNWIDTH = LVM_FIRST + 29;
inline constexpr UINT LVM_SETCOLUMNWIDTH = LVM_FIRST + 30;
inline constexpr UINT LVM_GETHEADER = LVM_FIRST + 31;
inline constexpr UINT LVM_GETTOPINDEX = LVM_FIRST + 39;
inline constexpr UINT LVM_GETCOUNTPERPAGE = LVM_FIRST + 40;
inline constexpr UINT LVM_UPDATE = LVM_FIRST + 42;
inline constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43;
inline constexpr UINT LVM_GETITEMSTATE = LVM_FIRST + 44;
inline constexpr UINT LVM_SETITEMCOUNT = LVM_FIRST + 47;
inline constexpr UINT LVM_SORTITEMS = LVM_FIRST + 48;
inline constexpr UINT LVM_GETSELECTEDCOUNT = LVM_FIRST + 50;
inline constexpr UINT LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54;
inline constexpr UINT LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55;
inline constexpr UINT LVM_GETSUBITEMRECT = LVM_FIRST + 56;
inline constexpr UINT LVM_SUBITEMHITTEST = LVM_FIRST + 57;
inline constexpr UINT LVM_GETITEMW = LVM_FIRST + 75;
inline constexpr UINT LVM_SETITEMW = LVM_FIRST + 76;
inline constexpr UINT LVM_INSERTITEMW = LVM_FIRST + 77;
inline constexpr UINT LVM_SORTITEMSEX = LVM_FIRST + 81;
inline constexpr UINT LVM_GETCOLUMNW = LVM_FIRST + 95;
inline constexpr UINT LVM_SETCOLUMNW = LVM_FIRST + 96;
inline constexpr UINT LVM_INSERTCOLUMNW = LVM_FIRST + 97;
inline constexpr UINT LVM_GETITEMTEXTW = LVM_FIRST + 115;
inline constexpr UINT LVM_SETITEMTEXTW = LVM_FIRST + 116;

// Notification codes count down from an unsigned wrap-around: 0U - 100U is 0xFFFFFF9C, and
// LVN_COLUMNCLICK is 108 below zero. Keep comparisons unsigned, as the codes are large positive
// numbers. The header starts at 300 below zero and the tree view at 400, which keeps their codes
// apart from these.
inline constexpr UINT LVN_FIRST = 0U - 100U;
inline constexpr UINT LVN_ITEMCHANGING = LVN_FIRST - 0;
inline constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1;
inline constexpr UINT LVN_INSERTITEM = LVN_FIRST - 2;
inline constexpr UINT LVN_DELETEITEM = LVN_FIRST - 3;
inline constexpr UINT LVN_DELETEALLITEMS = LVN_FIRST - 4;
inline constexpr UINT LVN_COLUMNCLICK = LVN_FIRST - 8;
inline constexpr UINT LVN_ODCACHEHINT = LVN_FIRST - 13;
inline constexpr UINT LVN_KEYDOWN = LVN_FIRST - 55;
inline constexpr UINT LVN_GETDISPINFOW = LVN_FIRST - 77;

// A marker, not an address: compare pszText with it before reading through the pointer. It is
// const and not constexpr because reinterpret_cast is not allowed in a constant expression.
inline const LPWSTR LPSTR_TEXTCALLBACKW = reinterpret_cast<LPWSTR>(static_cast<INT_PTR>(-1));
inline constexpr int I_IMAGECALLBACK = -1;

// Used both to set and to ask. Only the fields named by the LVIF_ bits in mask count, and within
// state only the bits in stateMask: state 0 with stateMask LVIS_SELECTED deselects and leaves the
// focus alone. When text is asked for, pszText is the caller's buffer and cchTextMax its size in
// characters, terminator included.
struct LVITEMW {
  UINT mask = 0;
  int iItem = 0;
  int iSubItem = 0;
  UINT state = 0;
  UINT stateMask = 0;
  LPWSTR pszText = nullptr;
  int cchTextMax = 0;
  int iImage = 0;
  LPARAM lParam = 0;
  int iIndent = 0;
};
using LPLVITEMW = LVITEMW*;

// Works like LVITEMW but with LVCF_ bits in mask; cx is the column's width in pixels and counts
// only with LVCF_WIDTH.
struct LVCOLUMNW {
  UINT mask = 0;
  int fmt = 0;
  int cx = 0;
  LPWSTR pszText = nullptr;
  int cchTextMax = 0;
  int iSubItem = 0;
};
using LPLVCOLUMNW = LVCOLUMNW*;

// The caller fills pt in client coordinates; the rest is the answer. An iItem of -1 means that no
// item was hit, since 0 is the first row.
struct LVHITTESTINFO {
  POINT pt{};
  UINT flags = 0;
  int iItem = -1;
  int iSubItem = 0;
};
using LPLVHITTESTINFO = LVHITTESTINFO*;

// hdr has to stay the first member, because WM_NOTIFY delivers a pointer to NMHDR that the
// receiver casts to this type. For a state change, compare uOldState with uNewState to find the
// bits that flipped: 0 to LVIS_SELECTED is a new selection.
struct NMLISTVIEW {
  NMHDR hdr{};
  int iItem = -1;
  int iSubItem = 0;
  UINT uNewState = 0;
  UINT uOldState = 0;
  UINT uChanged = 0;
  POINT ptAction{};
  LPARAM lParam = 0;
};
using LPNMLISTVIEW = NMLISTVIEW*;

// Repeats the members of NMLISTVIEW in the same order and adds uKeyFlags at the end; keep the two
// in step when either changes.
struct NMITEMACTIVATE {
  NMHDR hdr{};
  int iItem = -1;
  int iSubItem = 0;
  UINT uNewState = 0;
  UINT uOldState = 0;
  UINT uChanged = 0;
  POINT ptAction{};
  LPARAM lParam = 0;
  UINT uKeyFlags = 0;
};
using LPNMITEMACTIVATE = NMITEMACTIVATE*;

// Goes with LVN_GETDISPINFOW and carries data both ways: item.mask tells the parent what is
// wanted, and the parent writes its answer into the same item.
struct NMLVDISPINFOW {
  NMHDR hdr{};
  LVITEMW item{};
};

// Goes with LVN_ODCACHEHINT: the rows iFrom to iTo, both included, are about to be needed, so 10
// to 19 covers ten rows.
struct NMLVCACHEHINT {
  NMHDR hdr{};
  int iFrom = 0;
  int iTo = 0;
};

struct NMLVKEYDOWN {
  NMHDR hdr{};
  WORD wVKey = 0;
  UINT flags = 0;
};

// Answers negative when the first item goes before the second.
using PFNLVCOMPARE = int (*)(LPARAM first, LPARAM second, LPARAM sortParam);

// The default row height, without owner drawing.
inline constexpr int kListRowHeight = 17;
