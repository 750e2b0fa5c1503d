#pragma once

// The reboot question the engine asks for, and the reminder of a postponed one: whether a question is open, so
// none is asked twice at once, and the callers whose question the user postponed, so a repeated one waits for
// the reminder.

#include <cstdint>
#include <memory>

class CSystemTray;
class Zm5_MainWnd;
class ZmAppContext;

class RebootQuestion {
 public:
  // `mainWindow` is null until the main window is made.
  RebootQuestion(ZmAppContext& context, CSystemTray& tray, const std::unique_ptr<Zm5_MainWnd>& mainWindow)
      : context_(context), tray_(tray), mainWindow_(mainWindow) {}
  RebootQuestion(const RebootQuestion&) = delete;
  RebootQuestion& operator=(const RebootQuestion&) = delete;

  // Asks the user to restart the computer when the engine wants it (`force` also in silent mode), unless a
  // question is open or, for a repeated question of a caller, the user postponed already.
  bool Ask(bool force, int32_t callerFlags, bool repeat);
  // The reboot reminder; true when the user chose to restart now. Postponing ORs `callerFlags` into the
  // postponement flags and sets the reminder's timer on the tray window.
  [[nodiscard]] bool ShowRebootReminder(int32_t callerFlags);
  bool IsOpen() const { return open_; }
  void SetOpen(bool open) { open_ = open; }
  int32_t PostponementFlags() const { return postponementFlags_; }

 private:
  ZmAppContext& context_;
  CSystemTray& tray_;
  const std::unique_ptr<Zm5_MainWnd>& mainWindow_;
  bool open_ = false;
  // The callers' flags of the reboot questions the user postponed.
  int32_t postponementFlags_ = 0;
};
