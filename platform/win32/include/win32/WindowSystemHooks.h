#pragma once

// Where a real window system joins this layer: it is told when a thread has run out of messages, so it can
// show what that thread's windows drew meanwhile, and it may say what text a key press types, as the
// keyboard layout of the desktop makes it. Without them nothing is shown and keys type the plain US layout.

#include <optional>
#include <string>

#include "crt/WinTypes.h"

namespace win32 {

// Runs on a thread that is about to wait in GetMessageW or WaitMessage, once each time it runs out of
// messages, without any lock of this layer held. Messages it queues are taken before the thread waits.
using IdleHook = void (*)();
void SetIdleHook(IdleHook hook);

// Posts `message` to `window` once the calling thread next runs out of messages, before its idle hook: for an
// observer on that thread that looks at what the work queued before it left, as soon as that work is done. One
// post waits per thread; a later call replaces it, and a null window withdraws it.
void PostWhenIdle(HWND window, UINT message);
// What the calling thread does when it runs out of messages, before it would wait: the post asked for then, and
// the idle hook. For a pump that looks without waiting, as the tests' do.
void RunOutOfMessages();

// The text a key-down message types, or nothing to leave it to the US layout; read by TranslateMessage.
class KeyboardLayout {
 public:
  virtual ~KeyboardLayout() = default;
  virtual std::optional<std::u16string> TextOfKeyDown(WPARAM virtualKey, LPARAM keyData) = 0;
};

// Null puts the US layout back. The layout must outlive its use.
void SetKeyboardLayout(KeyboardLayout* layout);

}  // namespace win32
