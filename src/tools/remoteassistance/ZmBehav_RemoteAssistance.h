#pragma once

// The remote-assistance page behaviour. From start-up one instance holds the suite's remote-assistance
// library ("kdwZra.dll" in the program folder) and hands out two of its entries: the transformation that
// gives a remote-control password its stored form, and the abort of the running session. When the library
// or one of them is missing, the library is released and both are null.

#include <atomic>
#include <cstdint>
#include <memory>

#include "behaviors/ZmBehav.h"
#include "crt/WinTypes.h"
#include "suite/zra/ZraExports.h"

inline constexpr const char* kRemoteAssistanceBehavior = "ZmBehav_RemoteAssistance";

class ZmBehav_RemoteAssistance : public ZmBehav {
 public:
  ZmBehav_RemoteAssistance();

  // Null without the library.
  ZraTransformString TransformString() const { return transformString_; }
  ZraAbortSession AbortSession() const { return abortSession_; }

  // The assisted computer's question whether a helper may connect. Until its toaster page comes every request is
  // declined (`answer` 0) and counted; answers 0, or 87 without an answer to fill.
  [[nodiscard]] DWORD ShowSlaveConnectionToaster(int32_t value1, int32_t value2, int32_t* answer);
  int SlaveConnectionRequests() const { return slaveConnectionRequests_; }

  // The state the broadcast remote-assistance event carries: low word 0, or 2 for an incoming connection, with the
  // session value in the high word. True when `value` was such a state (then kept); the end (1) and other values
  // change nothing.
  bool NoteConnectionState(LPARAM value);
  // What the remote-control server is told for a session that connects elsewhere: the last state's session value.
  int32_t SessionNoticeValue() const { return sessionValue_; }
  bool Incoming() const { return incoming_; }

 private:
  struct LibraryRelease {
    void operator()(HMODULE module) const;
  };
  using Library = std::unique_ptr<std::remove_pointer_t<HMODULE>, LibraryRelease>;

  void LoadLibraryEntries();

  Library library_;
  ZraTransformString transformString_ = nullptr;
  ZraAbortSession abortSession_ = nullptr;
  std::atomic<int> slaveConnectionRequests_ = 0;
  // Read by the tray on its session notices, written on the user-interface thread.
  std::atomic<uint16_t> sessionValue_ = 0;
  std::atomic<bool> incoming_ = false;
};
