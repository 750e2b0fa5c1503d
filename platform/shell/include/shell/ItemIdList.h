#pragma once

// Item identifier lists (PIDLs): a run of items, each a 16-bit byte count that includes itself followed by
// the item's bytes, ended by a 2-byte zero count. An absolute list starts at the desktop (the empty list is
// the desktop itself); a relative one starts at some folder. Lists are allocated with the shell's allocator
// (the COM task allocator) and freed with ILFree. What an item's bytes hold is the namespace's own affair:
// callers compare and copy them, they do not read them.

#include "com/Unknown.h"
#include "crt/WinTypes.h"

#pragma pack(push, 1)
struct SHITEMID {
  USHORT cb;
  BYTE abID[1];
};
struct ITEMIDLIST {
  SHITEMID mkid;
};
#pragma pack(pop)

using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;
using PIDLIST_RELATIVE = ITEMIDLIST*;
using PCIDLIST_RELATIVE = const ITEMIDLIST*;
using PUIDLIST_RELATIVE = ITEMIDLIST*;
using PCUIDLIST_RELATIVE = const ITEMIDLIST*;
using PITEMID_CHILD = ITEMIDLIST*;
using PCITEMID_CHILD = const ITEMIDLIST*;
using PUITEMID_CHILD = ITEMIDLIST*;
using PCUITEMID_CHILD = const ITEMIDLIST*;
using PCUITEMID_CHILD_ARRAY = const PCUITEMID_CHILD*;

// The shell's allocator: the COM task allocator.
HRESULT SHGetMalloc(IMalloc** malloc);

// Bytes of the whole list with its terminator; 0 for null.
UINT ILGetSize(PCUIDLIST_RELATIVE list);
// The item after the first one, or null when the list is empty or null.
PUIDLIST_RELATIVE ILGetNext(PCUIDLIST_RELATIVE list);
// The last item (the terminator itself for an empty list), or null for null.
PUITEMID_CHILD ILFindLastID(PCUIDLIST_RELATIVE list);
// Cuts the last item off in place; FALSE for an empty or null list.
BOOL ILRemoveLastID(PUIDLIST_RELATIVE list);
// A copy made with the shell's allocator; null for null.
PIDLIST_RELATIVE ILClone(PCUIDLIST_RELATIVE list);
// A new list of `first`'s items followed by `second`'s; a copy of the other when one is null.
PIDLIST_ABSOLUTE ILCombine(PCIDLIST_ABSOLUTE first, PCUIDLIST_RELATIVE second);
// Whether both name the same namespace item (names compared as the namespace compares them); FALSE for null.
BOOL ILIsEqual(PCIDLIST_ABSOLUTE first, PCIDLIST_ABSOLUTE second);
void ILFree(PIDLIST_RELATIVE list);
// The absolute list of an existing file or folder ("C:\Windows") or a shell item ("::{...}"); null when
// there is none.
PIDLIST_ABSOLUTE ILCreateFromPathW(LPCWSTR path);
