#pragma once

// The page commands by which a page or a remote-content script shows a toaster; both go through the tray window,
// which hands them to the popup manager. Each does nothing without the tray window.
// show_remote_toaster(element=…, type=…), whose answer is the command's result "return";
// show_offline_toaster(message=<Base64, "=" possibly written "%3D">), shown as text, never as markup.

#include "htmlui/ZmAppContext.h"

class CSystemTray;

class ToasterRequests {
 public:
  // `services` gives the template pool's offline toaster.
  ToasterRequests(ZmAppServices& services, CSystemTray& tray) : services_(services), tray_(tray) {}
  ToasterRequests(const ToasterRequests&) = delete;
  ToasterRequests& operator=(const ToasterRequests&) = delete;

  void ShowRemoteToaster(ZmHtm_Command& command);
  void ShowOfflineToaster(ZmHtm_Command& command);

 private:
  ZmAppServices& services_;
  CSystemTray& tray_;
};

ZmHostCommandTable<ToasterRequests> ToasterRequestCommands();
