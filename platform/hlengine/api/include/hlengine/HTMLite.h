#pragma once

// The SDK's wrapper of a windowless document: it owns the instance and gives each windowless notification
// a virtual operation. Whoever installs the instance's callback hands the notifications to them by code;
// the defaults answer 0 and do nothing, except that behaviour names are answered from the process-wide
// list of named behaviours.

#include "crt/WinTypes.h"
#include "hlengine/EngineNotifications.h"
#include "hlengine/EventHandler.h"
#include "hlengine/WindowlessApi.h"

class HTMLite {
 public:
  HTMLite() : hLite(HTMLiteCreateInstance()) {}
  virtual ~HTMLite() {
    // Nothing may call back into an object that is going.
    HTMLiteSetCallback(hLite, nullptr);
    HTMLiteDestroyInstance(hLite);
  }
  HTMLite(const HTMLite&) = delete;
  HTMLite& operator=(const HTMLite&) = delete;

  HTMLITE Instance() const { return hLite; }

  // LOAD_OK or LOAD_DISCARD.
  virtual UINT OnLoadData(NMHL_LOAD_DATA& /*record*/) { return 0; }
  virtual UINT OnDataLoaded(NMHL_DATA_LOADED& /*record*/) { return 0; }
  // True when the record was given a handler for the name.
  virtual UINT OnAttachBehavior(NMHL_ATTACH_BEHAVIOR& record) {
    htmlayout::event_handler* handler =
        record.behaviorName != nullptr ? htmlayout::behavior::find(record.behaviorName, record.element) : nullptr;
    if (handler == nullptr) {
      return FALSE;
    }
    record.elementProc = &htmlayout::event_handler::element_proc;
    record.elementTag = handler;
    record.elementEvents = handler->subscribed_to;
    return TRUE;
  }
  virtual UINT OnRefreshArea(NMHL_REFRESH_AREA& /*record*/) { return 0; }
  virtual UINT OnSetTimer(NMHL_SET_TIMER& /*record*/) { return 0; }
  virtual UINT OnSetCursor(NMHL_SET_CURSOR& /*record*/) { return 0; }
  virtual UINT OnUpdate(NMHDR& /*record*/) { return 0; }

 protected:
  HTMLITE hLite;
};
