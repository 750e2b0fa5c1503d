#pragma once

// The screens that show what the remote-content service serves, or another web page, in the program's own
// windows: the hidden or shown analytics window, a modal remote-content dialog, the consent screen whose answer
// goes to the command's results under "return", a screen queued through the popup manager, the browser dialog
// (also for a parameter map of the command's form) and its two fixed uses, and the navigation of a page's browser
// window. An address a page gives must be a web address or an element number.

#include <cstdint>

#include "htmlui/ZmAppContext.h"

class CSystemTray;
class ParamMap;
class RemoteContentPresenter;
class UIApp;

class RemoteContentScreens {
 public:
  // `ui` counts the pages a browser window is sent to.
  RemoteContentScreens(ZmAppContext& context, UIApp& ui, CSystemTray& tray, RemoteContentPresenter& presenter)
      : context_(context), ui_(ui), tray_(tray), presenter_(presenter) {}
  RemoteContentScreens(const RemoteContentScreens&) = delete;
  RemoteContentScreens& operator=(const RemoteContentScreens&) = delete;

  // 22 when the element's request address cannot be built, else the analytics window's answer; it opens the
  // address shown or hidden.
  [[nodiscard]] int ShowRemoteContent(int32_t element, bool show);
  void ShowNagScreen(ZmHtm_Command& command);
  void ShowOverlayScreen(ZmHtm_Command& command);
  void ShowRemoteContentScreen(ZmHtm_Command& command);
  void ShowBrowserDialog(ZmHtm_Command& command);
  void ShowBrowserDialog(const ParamMap& parameters);
  void ShowVirusDetails(ZmHtm_Command& command);
  void ShowVpsDetails();
  void LoadChromium(ZmHtm_Command& command);

 private:
  ZmAppContext& context_;
  UIApp& ui_;
  CSystemTray& tray_;
  RemoteContentPresenter& presenter_;
};

// show_nagscreen(element=…), overlay_screen(element=…|url=…), remote_content_screen(element=…[,
// suppress_slilent_mode]) or remote_content_screen:<element>, chromium_nag(element=…|url=…, title=…), virus_details,
// vps_details, load_chromium:<element id>:<address>.
ZmHostCommandTable<RemoteContentScreens> RemoteContentScreenCommands();
