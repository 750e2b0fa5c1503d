#pragma once

// The remote-content debug log "ipm.log". One object per process, made on first use and never freed, so that
// workers still writing while the process ends find it alive.

#include <string>

#include "crt/WinTypes.h"

class Zm5_Log {
 public:
  static Zm5_Log& GetInstance();

  Zm5_Log(const Zm5_Log&) = delete;
  Zm5_Log& operator=(const Zm5_Log&) = delete;

  // 0, or the registry's error when the suite's log folder is unknown and the product key cannot be opened.
  LONG InitPath();
  // Empty when no folder for the log was found.
  const std::u16string& path() const { return path_; }

 private:
  Zm5_Log() = default;
  ~Zm5_Log() = default;

  std::u16string path_;
};
