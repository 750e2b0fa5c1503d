/*
 * Walks a caller through a private copy of items, one per call, writing each into buffers the
 * caller bound when opening. Open issues a handle, Next fills the fields and advances, and Close
 * drops the copy. A mutex guards the map of open enumerations. ParseSessionItems builds such items
 * from the store's text.
 */
#include "SessionItems.h"

#include <algorithm>

#include "EngineStore.h"
#include "StoreText.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"

namespace enginesim {
namespace {

template <typename Field, typename Value>
void Put(Field* field, Value value) {
  if (field != nullptr) {
    *field = value;
  }
}

// Cuts a text that does not fit, as the engine's own copies do, rather than writing past the buffer.
void PutText(const std::u16string& text, LPWSTR buffer, DWORD size) {
  if (buffer == nullptr || size == 0) {
    return;
  }
  // One place is kept for the terminator, so a buffer of 5 gets at most 4 characters; the check
  // for size 0 above keeps this subtraction from wrapping.
  const size_t length = std::min<size_t>(text.size(), size - 1);
  std::copy_n(text.begin(), length, buffer);
  buffer[length] = u'\0';
}

void Fill(const ItemFields& fields, const SessionItem& item) {
  PutText(item.object, fields.object, fields.objectSize);
  PutText(item.detection, fields.detection, fields.detectionSize);
  Put(fields.kind, item.kind);
  Put(fields.errorCode, item.errorCode);
  Put(fields.status, item.status);
  Put(fields.value, item.value);
}

}  // namespace

HANDLE SessionItems::Open(std::vector<SessionItem> items, const ItemFields& fields) {
  std::lock_guard lock(mutex_);
  // Counts up before use, so the first handle is kFirstHandle + 1, and a closed handle's number is
  // not given out again.
  const uintptr_t handle = ++lastHandle_;
  // Only the pointers in the fields are copied, so the caller's buffers must stay valid for as
  // long as Next is called.
  open_[handle] = Enumeration{std::move(items), fields, 0};
  return reinterpret_cast<HANDLE>(handle);
}

// Tells by number range alone whether a handle belongs here, so it still says yes for a closed
// one, which Next and Close then refuse.
bool SessionItems::Owns(HANDLE find) const { return reinterpret_cast<uintptr_t>(find) > kFirstHandle; }

DWORD SessionItems::Next(HANDLE find) {
  std::lock_guard lock(mutex_);
  const auto found = open_.find(reinterpret_cast<uintptr_t>(find));
  if (found == open_.end()) {
    return ERROR_INVALID_HANDLE;
  }
  Enumeration& enumeration = found->second;
  // At the end the caller's fields keep the values of the last item.
  if (enumeration.next >= enumeration.items.size()) {
    return ERROR_NO_MORE_ITEMS;
  }
  Fill(enumeration.fields, enumeration.items[enumeration.next++]);
  return ERROR_SUCCESS;
}

DWORD SessionItems::Close(HANDLE find) {
  std::lock_guard lock(mutex_);
  return open_.erase(reinterpret_cast<uintptr_t>(find)) == 1 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

size_t SessionItems::OpenCount() {
  std::lock_guard lock(mutex_);
  return open_.size();
}

std::vector<SessionItem> ParseSessionItems(const std::string& text) {
  std::vector<SessionItem> items;
  for (const std::string& entry : SplitStoreText(text, '|')) {
    const std::vector<std::string> fields = SplitStoreText(entry, ';');
    // Exactly six fields are required, so an object or detection containing a semicolon makes the
    // whole item drop out.
    if (fields.size() != 6) {
      continue;
    }
    const std::optional<int32_t> kind = ParseDecimal(fields[0]);
    const std::optional<int32_t> errorCode = ParseDecimal(fields[1]);
    const std::optional<int32_t> status = ParseDecimal(fields[2]);
    const std::optional<int64_t> value = ParseWideDecimal(fields[3]);
    if (!kind || !errorCode || !status || !value) {
      continue;
    }
    items.push_back({crt::Utf8ToUtf16(fields[4]), crt::Utf8ToUtf16(fields[5]), *kind, *errorCode, *status, *value});
  }
  return items;
}

}  // namespace enginesim
