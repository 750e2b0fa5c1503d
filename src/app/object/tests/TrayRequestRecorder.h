#pragma once

// What the application's tray window is sent, recorded by a window procedure put in front of the tray's own: the
// message, its parameters and the page of a request record. A dialog request is only recorded (the dialog itself
// is the tray's to test); every other message goes on to the tray.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/object/AppNotifications.h"
#include "app/object/CTrayWnd.h"
#include "app/object/Zm5_App.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/TrayRequestRecords.h"
#include "notify/core/ZmPopupMessageParams.h"
#include "notify/core/ZmRemoteContentDialogParams.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace apptest {

struct TrayRequest {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  std::u16string page;
  int32_t kind;
};

inline std::vector<TrayRequest>& TrayRequests() {
  static std::vector<TrayRequest> requests;
  return requests;
}

inline WNDPROC& TrayProcedure() {
  static WNDPROC procedure = nullptr;
  return procedure;
}

inline LRESULT RecordTrayRequest(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == 0x83E9) {
    const auto* request = reinterpret_cast<const ZmPopupMessageParams*>(lParam);
    TrayRequests().push_back({message, wParam, 0, request->templateId.GetString(), request->kind});
  } else if (message == 0x83F6) {
    const auto* request = reinterpret_cast<const TrayDialogRequest*>(lParam);
    TrayRequests().push_back({message, wParam, request->first, request->page, static_cast<int32_t>(request->kind)});
    return 0;
  } else if (message == 0x83EE) {
    const auto* request = reinterpret_cast<const ZmRemoteContentDialogParams*>(lParam);
    TrayRequests().push_back({message, wParam, request->elementId, request->url.GetString(), request->kind});
  } else if (message == 0x8401) {
    TrayRequests().push_back({message, wParam, lParam, u"", 0});
  }
  return CallWindowProcW(TrayProcedure(), window, message, wParam, lParam);
}

// Makes the application's tray window, ready for the engine's notifications, with the recorder in front of it.
inline void CreateRecordedTray(Zm5_App& app) {
  TrayRequests().clear();
  ASSERT_TRUE(app.OwnerWindow().CreateHidden());
  ASSERT_TRUE(app.TrayIcon().Create(&app.OwnerWindow(), nullptr, u"", u"", u"", false));
  app.Notifications().SetTrayReady();
  TrayProcedure() = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(app.TrayIcon().GetSafeHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordTrayRequest)));
}

}  // namespace apptest
