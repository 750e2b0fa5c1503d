#pragma once

// The base of everything that has a message map.

#include "crt/WinTypes.h"
#include "mfc/MessageMap.h"

class CCmdTarget {
 public:
  CCmdTarget() = default;
  virtual ~CCmdTarget() = default;
  CCmdTarget(const CCmdTarget&) = delete;
  CCmdTarget& operator=(const CCmdTarget&) = delete;

  // Runs the handler the message maps give for the command id and notification code; false when none.
  virtual BOOL OnCmdMsg(UINT id, int code);

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;

  // The first entry for the message along the chain of maps, most derived first; null when none.
  // Commands and notifications also match their code and an id within the entry's range.
  const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, UINT code, UINT id) const;
};
