#pragma once

// The remote-content debug log "ipm.log". One object per process, made on first use and never freed, so that
// workers still writing while the process ends find it alive.

#include <string>

#include "crt/Lock.h"
#include "crt/WinTypes.h"

class IZemroCore;

class Zm5_Log {
 public:
  static Zm5_Log& GetInstance();

  Zm5_Log(const Zm5_Log&) = delete;
  Zm5_Log& operator=(const Zm5_Log&) = delete;

  // 0, or the registry's error when the suite's log folder is unknown and the product key cannot be opened.
  LONG InitPath();
  // Empty when no folder for the log was found.
  const std::u16string& path() const { return path_; }

  // Appends "<local date> <local time>  <text>" as a UTF-8 line ending in CR LF, "unknown" standing for a time
  // that has no local form. Writers ask IsDebugLoggingEnabled first; this writes whatever the setting. Lines
  // from several threads are written one after the other, never into each other. Always 0.
  int Write(LPCWSTR text);

 private:
  Zm5_Log() = default;
  ~Zm5_Log() = default;

  std::u16string path_;
  crt::Mutex writing_;
};

// Whether the engine says debug logging is on ("Common/DebugLogging" not 0). No engine or a failed read: false.
bool IsDebugLoggingEnabled(IZemroCore* core);
