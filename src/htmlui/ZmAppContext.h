#pragma once

// What a subsystem asks of the running application beyond the framework's services: the engine's interfaces,
// the broadcast to every page, the tray window's message post, the shared task pool and product state, and the
// settings-password areas unlocked this run. Subsystems hold this instead of the application object, so none of
// them has to build on the application; the application core implements it.

#include <cstdint>
#include <span>
#include <string_view>

#include "crt/WinTypes.h"
#include "htmlui/ZmAppServices.h"

class CZemroUtil;
class IZemroCore;
class IZemroFirewall;
class IZemroLog;
class ProductState;
class TaskPool;
class UpdateStatusQuery;

class ZmAppContext {
 public:
  virtual ~ZmAppContext() = default;

  // Null while the engine is not connected.
  virtual IZemroCore* Core() const = 0;
  virtual IZemroLog* Log() const = 0;
  virtual IZemroFirewall* Firewall() const = 0;
  virtual CZemroUtil& Util() = 0;
  // Posts the event to every open HTML window, then to the tray window; from any thread. Answers 0.
  virtual int BroadcastNotification(WPARAM code, LPARAM value) = 0;
  // Posted without arguments, so it runs after the message now being handled; nothing without the window.
  virtual void PostToTrayWindow(UINT message) = 0;
  virtual TaskPool& Tasks() = 0;
  virtual ProductState& Product() = 0;
  // A mask of settings-password areas: the gate ORs into it; a frame opened for exactly these locks them again.
  virtual UINT UnlockedAreas() const = 0;
  virtual void SetUnlockedAreas(UINT areas) = 0;
  // The tick count (GetTickCount64) at which the last popup window went; 0 before the first.
  virtual ULONGLONG LastPopupTime() const = 0;
  virtual void SetLastPopupTime(ULONGLONG ticks) = 0;
  // The account page, once shown, asks for the login cookies the UI-extension host was to leave; an application
  // that asked for none does nothing.
  virtual void ImportLoginCookiesFromFiles() {}
  // The safe-browsing desktop's browser shortcut on the desktop, made (`create`) or removed as the sandbox settings
  // say; true when done. An application without a desktop does nothing.
  virtual bool CreateSandmoorBrowserShortcut(bool /*create*/) { return false; }
  // Drops the safe-browsing desktop's hot key on the tray window and registers this one when `enabled`; true when
  // registered. An application without a tray window registers nothing.
  virtual bool RegisterSandmoorHotKey(int /*enabled*/, int /*ctrl*/, int /*alt*/, int /*shift*/, int /*win*/,
                                      BYTE /*key*/) {
    return false;
  }
  // Updates: the application's one answer to which update runs (null in an application without one); the reboot
  // question after an update (false when it was not asked or the user declined); the remote-content page shown
  // before a program update, true when it was shown and leads on itself.
  virtual UpdateStatusQuery* UpdateStatus() { return nullptr; }
  virtual bool RebootIfAsked(bool /*force*/, int32_t /*callerFlags*/, bool /*repeat*/) { return false; }
  virtual bool ShowUpdateInterstitial(int32_t /*elementId*/) { return false; }
  // "0x" and sixteen hexadecimal digits of the machine digest of the text (remote content's visitor ids); empty
  // in an application that has none.
  virtual std::u16string MakeMachineDigestText(const std::u16string& /*text*/) { return {}; }
  // Shield control for the shields' pages. StopProvider stops the named shield as the application's own stop does
  // (`durationMs` 0: until the engine starts it again; `ask`: the shields' password or consent first); false when
  // nothing was stopped. An application without shield control stops nothing, has no main window and runs no
  // settings window (answer 0; 1 is OK).
  virtual bool StopProvider(const std::u16string& /*name*/, DWORD /*durationMs*/, DWORD /*permanent*/, bool /*ask*/) {
    return false;
  }
  virtual HWND MainWindowHandle() const { return nullptr; }
  virtual INT_PTR RunShieldSettingsDialog(const std::u16string& /*name*/, const std::u16string& /*dialog*/) {
    return 0;
  }
  // The explorer-scan window's part: whether a finished scan's results open by themselves (the UI value
  // "auto_open_scan_results"), and a fresh look at the running scan. An application without a scan tracker
  // opens nothing and follows nothing.
  virtual bool AutoOpensScanResults() { return false; }
  virtual void RefreshRunningScanTracker() {}
  // The application's icon for a window of its own, by WM_SETICON's size (ICON_BIG or ICON_SMALL); none in an
  // application without icons.
  virtual HICON ApplicationIcon(WPARAM /*size*/) const { return nullptr; }
};

// The process's application as its subsystems see it; null before it is made.
inline ZmAppContext* GetZmAppContext() { return dynamic_cast<ZmAppContext*>(GetZmAppServices()); }

// One command word of the application's vocabulary and what runs it. Subsystems give their words as a table of
// these; the application composes the tables into the one vocabulary the pages use.
struct ZmAppCommand {
  std::u16string_view word;
  void (*handler)(ZmAppContext& context, ZmHtm_Command& command);
};
using ZmAppCommandTable = std::span<const ZmAppCommand>;
