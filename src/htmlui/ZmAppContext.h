#pragma once

// What two subsystems or more ask of the running application beyond the framework's services: the engine's
// interfaces, the broadcast to every page, the tray window's message post, the shared task pool and product
// state, the settings-password areas unlocked this run, the reboot question and the main window. One subsystem's
// own need is a host interface in that subsystem's folder, handed to its objects when the application makes them.
// Subsystems hold this instead of the application object, so none of them has to build on the application; the
// application core implements it.

#include <cstdint>
#include <span>
#include <string_view>

#include "crt/WinTypes.h"
#include "htmlui/ZmAppServices.h"
#include "notify/core/AppEvent.h"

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
  virtual int BroadcastNotification(AppEvent event, LPARAM value) = 0;
  // Posted without arguments, so it runs after the message now being handled; nothing without the window.
  virtual void PostToTrayWindow(UINT message) = 0;
  virtual TaskPool& Tasks() = 0;
  virtual ProductState& Product() = 0;
  // A mask of settings-password areas: the gate ORs into it; a frame opened for exactly these locks them again.
  virtual UINT UnlockedAreas() const = 0;
  virtual void SetUnlockedAreas(UINT areas) = 0;
  // Asks the user to restart the computer when the engine wants it (`force` also in silent mode); false when it
  // was not asked or the user declined.
  virtual bool RebootIfAsked(bool force, int32_t callerFlags, bool repeat) = 0;
  // Whether some part asks the user about a restart now; one that asks itself marks it while it asks, so no two
  // questions are open at once.
  virtual bool IsRebootQuestionOpen() const = 0;
  virtual void SetRebootQuestionOpen(bool open) = 0;
  // The reboot reminder for the caller's flags; true when the user chose to restart now.
  virtual bool ShowRebootReminder(int32_t callerFlags) = 0;
  // The main window's handle for any thread; null while it has none.
  virtual HWND MainWindowHandle() const = 0;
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

// A word whose handler needs more than the context: what its subsystem's host gives. The application hands each
// such table the host it made for that subsystem.
template <class Host>
struct ZmHostCommand {
  std::u16string_view word;
  void (*handler)(Host& host, ZmHtm_Command& command);
};
template <class Host>
using ZmHostCommandTable = std::span<const ZmHostCommand<Host>>;
