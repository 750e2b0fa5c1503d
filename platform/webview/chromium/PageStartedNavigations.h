#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "webview/CefApp.h"

namespace webview::chromium {

// Who started the next navigation of each frame: the program (a load it asked for) or the page, with the reason
// Chromium gave for it. The reasons arrive on the IO thread in the order of the requests they come before;
// any thread may ask. History navigations never reach here: the browser keeps no history to go back to.
class PageStartedNavigations {
 public:
  // The program loads an address into the frame.
  void ProgramStarted(const std::string& frameId);
  // The page asks Chromium to navigate the frame ("anchorClick", "formSubmissionGet", "reload", ...).
  void PageRequested(const std::string& frameId, const std::string& reason);
  // The kind of the navigation of that frame now starting, once: nullopt for one the program started and for a
  // frame's first load; a navigation Chromium gave no reason for (a redirect) is "other".
  std::optional<NavigationType> Take(const std::string& frameId);
  void Forget(const std::string& frameId);

 private:
  std::mutex mutex_;
  // Nullopt marks the program's load.
  std::map<std::string, std::optional<NavigationType>> next_;
};

}  // namespace webview::chromium
