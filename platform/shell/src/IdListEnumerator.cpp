/*
 * Walks its own copy of a folder's items with the index next_, which Next and Skip move on and
 * Reset sets back to 0; a clone starts at the same place with a copy of its own.
 */
#include "IdListEnumerator.h"

#include <algorithm>

namespace shell {

IdListEnumerator::IdListEnumerator(std::vector<ShellItem> items, size_t next) : items_(std::move(items)), next_(next) {}

HRESULT IdListEnumerator::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) {
    return E_POINTER;
  }
  if (iid == IID_IUnknown || iid == IID_IEnumIDList) {
    return Give(static_cast<IEnumIDList*>(this), object);
  }
  return NoInterface(object);
}

HRESULT IdListEnumerator::Next(ULONG count, PITEMID_CHILD* items, ULONG* fetched) {
  if (items == nullptr || (fetched == nullptr && count != 1)) {
    return E_INVALIDARG;
  }
  ULONG given = 0;
  while (given < count && next_ < items_.size()) {
    items[given] = AllocateList({items_[next_]});
    // When memory runs out, the lists given so far stay valid, and next_ still points at the item
    // that failed.
    if (items[given] == nullptr) {
      break;
    }
    ++given;
    ++next_;
  }
  if (fetched != nullptr) {
    *fetched = given;
  }
  return given == count ? S_OK : S_FALSE;
}

HRESULT IdListEnumerator::Skip(ULONG count) {
  // With 5 items and next_ at 3, Skip(4) finds 2 left, moves to 5 and answers S_FALSE.
  const size_t left = items_.size() - next_;
  next_ += std::min<size_t>(count, left);
  return count <= left ? S_OK : S_FALSE;
}

HRESULT IdListEnumerator::Reset() {
  next_ = 0;
  return S_OK;
}

HRESULT IdListEnumerator::Clone(IEnumIDList** copy) {
  if (copy == nullptr) {
    return E_POINTER;
  }
  *copy = new IdListEnumerator(items_, next_);
  return S_OK;
}

}  // namespace shell
