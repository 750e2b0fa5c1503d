#pragma once

// The user-interface thread: the one thread that may make windows and act on the tray's requests. Engine
// threads post to it instead. The program claims its main thread at start; a test fixture that stands for the
// program claims its own.

#include <thread>

namespace crt {

// Claims the calling thread as the user-interface thread while it lives, and gives back the claim it found.
class UiThreadScope {
 public:
  UiThreadScope();
  ~UiThreadScope();
  UiThreadScope(const UiThreadScope&) = delete;
  UiThreadScope& operator=(const UiThreadScope&) = delete;

 private:
  std::thread::id previous_;
};

// In a debug build, ends the process with a message naming `function` when another thread than the claimed
// user-interface thread calls it; nothing while no thread is claimed, and nothing in a release build.
void ExpectUiThread(const char* function);

}  // namespace crt
