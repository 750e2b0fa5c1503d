#pragma once

// The sandbox configuration open for one Load or Save of a sandbox adapter: opened on construction, closed once,
// at the latest when the session ends, so no handle outlives the call.

#include "crt/WinTypes.h"

class IZemroCore;

class SandboxConfigSession {
 public:
  // Null `core` is no engine.
  explicit SandboxConfigSession(IZemroCore* core);
  ~SandboxConfigSession();
  SandboxConfigSession(const SandboxConfigSession&) = delete;
  SandboxConfigSession& operator=(const SandboxConfigSession&) = delete;

  // 0 when the configuration is open; the engine's code otherwise (127 without an engine).
  DWORD OpenStatus() const { return openStatus_; }
  IZemroCore& Core() const { return *core_; }
  HANDLE Handle() const { return handle_; }
  // The close's result; later calls answer 0 and do nothing.
  DWORD Close();

 private:
  IZemroCore* core_;
  HANDLE handle_ = nullptr;
  DWORD openStatus_;
  bool open_ = false;
};
