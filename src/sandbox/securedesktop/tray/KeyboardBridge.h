#pragma once

// Keys typed on the secure desktop come from the suite's keyboard filter device, not from the desktop's own
// input: two workers keep a read request each pending on the device and type what it hands over again with
// SendInput, so typing there never waits for the user-interface thread. The workers end on the tray's stop
// event and are joined; the device is closed after them, which drops their waiting requests before the read
// buffers go.

#include <array>
#include <memory>
#include <thread>
#include <vector>

#include "crt/WinTypes.h"
#include "fs/Files.h"
#include "sandbox/securedesktop/tray/KeyboardBridgeRecords.h"

namespace notify {

inline constexpr const char16_t* kKeyboardDevice = u"\\\\.\\kdwKbd";
inline constexpr DWORD kReadKeysRequest = 0x82C00030;

class KeyboardBridge {
 public:
  // Processors plus one, at most two: two on every machine.
  static constexpr size_t kWorkers = 2;

  explicit KeyboardBridge(HANDLE stopEvent) : stopEvent_(stopEvent) {}
  // Joins the workers, which end once the stop event is set: set it first.
  ~KeyboardBridge();
  KeyboardBridge(const KeyboardBridge&) = delete;
  KeyboardBridge& operator=(const KeyboardBridge&) = delete;

  // Opens the device and starts the workers; false when they run already or the device cannot be opened (no
  // bridge then).
  bool Start();
  size_t Workers() const { return workers_.size(); }
  // Joins the workers; the error each ended with, in their order (0 for the stop).
  std::vector<DWORD> Join();

 private:
  struct ReadBuffer {
    ReadBuffer();
    ~ReadBuffer();
    ReadBuffer(const ReadBuffer&) = delete;
    ReadBuffer& operator=(const ReadBuffer&) = delete;

    OVERLAPPED overlapped;
    KeyOutputArea area{};
    HANDLE completed;
  };

  // The worker's loop: one pending request, its keys typed when it completes, the next one issued.
  DWORD KeyboardBridgeWorker(ReadBuffer& buffer) const;
  // 0 when the request is pending or done, else the error that ends the worker.
  DWORD IssueRead(ReadBuffer& buffer) const;

  HANDLE stopEvent_;
  HANDLE device_ = nullptr;
  std::vector<std::unique_ptr<ReadBuffer>> buffers_;
  std::vector<std::thread> workers_;
  std::vector<DWORD> results_;
};

}  // namespace notify
