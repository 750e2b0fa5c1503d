/*
 * Implements the shell's item-list functions over raw memory. A list is a run of items, each
 * starting with a 16-bit byte count that includes the count itself, and it ends with a count of 0.
 * Walking a list means adding counts until that 0, so callers must pass well-formed lists. Copies
 * come from CoTaskMemAlloc and are released by ILFree.
 */
#include <cstring>

#include "NamespaceContents.h"
#include "com/ComInit.h"
#include "modules/SystemModules.h"
#include "shell/ItemIdList.h"

namespace {

// Older callers look shell32's item-list functions up by their ordinals, which is all those have there.
[[maybe_unused]] const bool g_exported = [] {
  modules::RegisterSystemOrdinal(u"shell32.dll", 16, reinterpret_cast<FARPROC>(&ILFindLastID));
  modules::RegisterSystemOrdinal(u"shell32.dll", 17, reinterpret_cast<FARPROC>(&ILRemoveLastID));
  modules::RegisterSystemOrdinal(u"shell32.dll", 18, reinterpret_cast<FARPROC>(&ILClone));
  modules::RegisterSystemOrdinal(u"shell32.dll", 155, reinterpret_cast<FARPROC>(&ILFree));
  return true;
}();

USHORT CountAt(const void* item) {
  // Copied out with memcpy, because an item can start at an odd address, where a direct USHORT
  // read is undefined.
  USHORT count;
  std::memcpy(&count, item, sizeof count);
  return count;
}

const BYTE* Bytes(const void* list) { return static_cast<const BYTE*>(list); }

ITEMIDLIST* MutableList(const void* list) { return const_cast<ITEMIDLIST*>(static_cast<const ITEMIDLIST*>(list)); }

// A copy of `size` bytes of items followed by a terminator.
ITEMIDLIST* CopyItems(const BYTE* items, size_t size, const BYTE* more = nullptr, size_t moreSize = 0) {
  auto* copy = static_cast<BYTE*>(CoTaskMemAlloc(size + moreSize + sizeof(USHORT)));
  if (copy == nullptr) {
    return nullptr;
  }
  // memcpy must not get a null pointer even for 0 bytes, and ILCombine passes null for a missing
  // list.
  if (size > 0) {
    std::memcpy(copy, items, size);
  }
  if (moreSize > 0) {
    std::memcpy(copy + size, more, moreSize);
  }
  std::memset(copy + size + moreSize, 0, sizeof(USHORT));
  return reinterpret_cast<ITEMIDLIST*>(copy);
}

size_t ItemBytes(PCUIDLIST_RELATIVE list) { return list == nullptr ? 0 : ILGetSize(list) - sizeof(USHORT); }

}  // namespace

HRESULT SHGetMalloc(IMalloc** malloc) {
  if (malloc == nullptr) {
    return E_INVALIDARG;
  }
  return CoGetMalloc(1, malloc);
}

// Items of 20 and 30 bytes give 52, the terminator's 2 bytes included; a null list gives 0.
UINT ILGetSize(PCUIDLIST_RELATIVE list) {
  if (list == nullptr) {
    return 0;
  }
  size_t size = 0;
  for (USHORT count = CountAt(list); count != 0; count = CountAt(Bytes(list) + size)) {
    size += count;
  }
  return static_cast<UINT>(size + sizeof(USHORT));
}

// From the last item this gives the terminator, which is an empty list; the step from there gives
// null.
PUIDLIST_RELATIVE ILGetNext(PCUIDLIST_RELATIVE list) {
  if (list == nullptr || CountAt(list) == 0) {
    return nullptr;
  }
  return MutableList(Bytes(list) + CountAt(list));
}

// For an empty list this is the list's own terminator, not null.
PUITEMID_CHILD ILFindLastID(PCUIDLIST_RELATIVE list) {
  if (list == nullptr) {
    return nullptr;
  }
  const BYTE* last = Bytes(list);
  for (const BYTE* next = last; CountAt(next) != 0; next += CountAt(next)) {
    last = next;
  }
  return MutableList(last);
}

BOOL ILRemoveLastID(PUIDLIST_RELATIVE list) {
  if (list == nullptr || CountAt(list) == 0) {
    return FALSE;
  }
  // Zeroing the last item's count turns it into the terminator; the memory block keeps its size.
  std::memset(ILFindLastID(list), 0, sizeof(USHORT));
  return TRUE;
}

PIDLIST_RELATIVE ILClone(PCUIDLIST_RELATIVE list) {
  return list == nullptr ? nullptr : CopyItems(Bytes(list), ItemBytes(list));
}

PIDLIST_ABSOLUTE ILCombine(PCIDLIST_ABSOLUTE first, PCUIDLIST_RELATIVE second) {
  if (first == nullptr && second == nullptr) {
    return nullptr;
  }
  return CopyItems(Bytes(first), ItemBytes(first), Bytes(second), ItemBytes(second));
}

BOOL ILIsEqual(PCIDLIST_ABSOLUTE first, PCIDLIST_ABSOLUTE second) {
  if (first == nullptr || second == nullptr) {
    return FALSE;
  }
  if (ILGetSize(first) == ILGetSize(second) && std::memcmp(first, second, ILGetSize(first)) == 0) {
    return TRUE;
  }
  // Different bytes can still stand for the same items, so the parsed paths decide. With equal
  // lengths, a prefix match is a full match.
  const auto left = shell::ReadPath({}, first);
  const auto right = shell::ReadPath({}, second);
  return left && right && left->size() == right->size() && shell::StartsWith(*left, *right);
}

void ILFree(PIDLIST_RELATIVE list) { CoTaskMemFree(list); }
