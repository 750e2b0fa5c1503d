#pragma once

// Devices a test puts under a device path (a filter driver such as "\\.\kdwKbd" at home): CreateFileW opens
// them while they are registered, and DeviceIoControl with the device's one request code takes the oldest
// answer the test gave, or, overlapped, waits for the next one; the answer then fills the output area,
// completes the OVERLAPPED and sets its event. Closing a handle drops the requests it left waiting, so a
// buffer freed after the close is never written. A device may also answer further codes the same way every time (a
// driver's settings at home): a standing answer or a standing error per code, for buffered and overlapped requests.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "crt/WinTypes.h"
#include "fs/DeviceIo.h"

namespace fs {

class ScriptedDevice {
 public:
  // Registered under `path` (compared ignoring ASCII case) until destroyed; a second device on the same path
  // replaces the first for later opens.
  ScriptedDevice(std::u16string path, DWORD requestCode);
  // A device with standing answers only.
  explicit ScriptedDevice(std::u16string path);
  ~ScriptedDevice();
  ScriptedDevice(const ScriptedDevice&) = delete;
  ScriptedDevice& operator=(const ScriptedDevice&) = delete;

  // Completes the oldest waiting request with `answer` (cut to its output area), or keeps it for the next one.
  void Answer(std::vector<BYTE> answer);
  // Requests issued and not yet completed nor dropped.
  size_t WaitingRequests() const;
  // Blocks until `count` requests wait at once: how a test knows its readers are ready for the next answer.
  void WaitForWaitingRequests(size_t count) const;
  // Handles open on the device now.
  size_t OpenHandles() const;
  // Every request of `code` gets `answer` (cut to its output area; none for an empty answer), or fails with
  // `error`; the later call for a code replaces the earlier.
  void AnswerAlways(DWORD code, std::vector<BYTE> answer);
  void FailAlways(DWORD code, DWORD error);
  // The codes of the requests made, oldest first.
  std::vector<DWORD> Requests() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace fs
