#pragma once

// What the account portal's window asks of the running application: its context (the engine for the
// identification headers, the tray window's message post), the cached edition, the installed components, and the
// remote-control start through the application's remote-assistance behaviour. The header reads come on the browser
// library's IO thread; everything else on the UI thread.

#include <cstdint>
#include <string>

#include "crt/WinTypes.h"

class ZmAppContext;

class AccountWindowHost {
 public:
  virtual ~AccountWindowHost() = default;

  // The application's own context, whose engine is null while it is not connected.
  virtual ZmAppContext& Context() = 0;
  // The installed edition type as the application caches it (1 Starter, 2 Advanced, 3 Complete ...).
  virtual int32_t EditionType() = 0;
  virtual bool IsComponentInstalled(const std::u16string& component) = 0;
  // Whether the application's remote-assistance behaviour object exists; the two calls below need it.
  virtual bool HasRemoteAssistance() = 0;
  // The behaviour's remote-control dialog, made anew on its page with `text`, shown and focused.
  virtual void ShowRemoteControlDialog(const std::u16string& text) = 0;
  // The library set up on first use, then its remote-control session started with the three texts (the thread's
  // ANSI code page), when the library has that entry.
  virtual void StartRemoteControlSession(const std::string& first, const std::string& second,
                                         const std::string& third) = 0;
};
