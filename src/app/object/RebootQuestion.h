#pragma once

// The reboot question the engine asks for, and the reminder of a postponed one: whether a question is open, so
// none is asked twice at once, and the callers whose question the user postponed, so a repeated one waits for
// the reminder.

#include <cstdint>

class Zm5_App;
class ZmAppContext;

class RebootQuestion {
 public:
  explicit RebootQuestion(Zm5_App& app);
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
  Zm5_App& app_;
  ZmAppContext& context_;
  bool open_ = false;
  // The callers' flags of the reboot questions the user postponed.
  int32_t postponementFlags_ = 0;
};
