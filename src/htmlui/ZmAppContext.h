#pragma once

// What a subsystem asks of the running application beyond the framework's services: the engine's interfaces,
// the broadcast to every page, the tray window's message post, the shared task pool and product state, and the
// settings-password areas unlocked this run. Subsystems hold this instead of the application object, so none of
// them has to build on the application; the application core implements it.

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
