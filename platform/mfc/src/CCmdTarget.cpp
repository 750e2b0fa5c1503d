/*
 * Finds the handler for a message by walking the tables from the object's own class up to this
 * root, and runs it for commands.
 */
#include "mfc/CCmdTarget.h"

#include "win32/Messages.h"

// The root of each chain: no base and only the end mark, so a walk that gets here finds nothing
// and stops.
const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {AFX_MSGMAP_ENTRY{}};
  static const AFX_MSGMAP messageMap = {nullptr, &entries[0]};
  return &messageMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

namespace {

bool Matches(const AFX_MSGMAP_ENTRY& entry, UINT message, UINT code, UINT id) {
  if (entry.registeredMessage) {
    // A variable not yet registered may still hold 0, which must not match message 0.
    return message != 0 && *entry.registeredMessage == message;
  }
  if (entry.nMessage != message) {
    return false;
  }
  if (message == WM_COMMAND || message == WM_NOTIFY) {
    // A row for ids 100 to 110 with code 0 takes id 105 with code 0, but not id 111 or another
    // code.
    return entry.nCode == code && id >= entry.nID && id <= entry.nLastID;
  }
  if (message == WM_REFLECT_BASE + WM_NOTIFY || message == WM_REFLECT_BASE + WM_COMMAND) {
    return entry.nCode == code;
  }
  return true;
}

}  // namespace

// The first match wins, so a derived class's row hides its base's, and an earlier row a later one.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, UINT code, UINT id) const {
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->baseMap ? map->baseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* entry = map->entries; entry->handler; ++entry) {
      if (Matches(*entry, message, code, id)) {
        return entry;
      }
    }
  }
  return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code) {
  const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(WM_COMMAND, static_cast<UINT>(code), id);
  if (!entry) {
    return FALSE;
  }
  // Packed as the window message would be, since range handlers read the id from the low word. The
  // handler's result is dropped.
  entry->handler(this, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(code)), 0);
  return TRUE;
}
