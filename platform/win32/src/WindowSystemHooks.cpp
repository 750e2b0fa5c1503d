/*
 * Runs what should happen when a thread is out of messages and passes key presses to the installed
 * keyboard layout. The hook and layout are shared by all threads, while the pending idle post and
 * the re-entry flag belong to one thread.
 */
#include "win32/WindowSystemHooks.h"

#include <atomic>
#include <utility>

#include "WindowSystemHooks.h"
#include "win32/MessageQueue.h"

namespace win32 {
namespace {

std::atomic<IdleHook> g_idleHook{nullptr};
// A plain pointer that is not owned here, so the layout must outlive its installation.
std::atomic<KeyboardLayout*> g_layout{nullptr};
// A hook that pumps messages itself must not run again from inside.
thread_local bool t_inIdleHook = false;

struct IdlePost {
  HWND window = nullptr;
  UINT message = 0;
};
thread_local IdlePost t_idlePost;

}  // namespace

void SetIdleHook(IdleHook hook) { g_idleHook = hook; }

void PostWhenIdle(HWND window, UINT message) { t_idlePost = {window, message}; }

void RunOutOfMessages() { detail::RunIdleHook(); }

void SetKeyboardLayout(KeyboardLayout* layout) { g_layout = layout; }

namespace detail {

void RunIdleHook() {
  // The request is cleared as it is taken, so it posts once. A later PostWhenIdle replaces one
  // still waiting.
  if (const IdlePost post = std::exchange(t_idlePost, {}); post.window != nullptr) {
    PostMessageW(post.window, post.message, 0, 0);
  }
  IdleHook hook = g_idleHook;
  if (!hook || t_inIdleHook) {
    return;
  }
  // The destructor clears the flag even if the hook leaves by an exception.
  struct Running {
    Running() { t_inIdleHook = true; }
    ~Running() { t_inIdleHook = false; }
  } running;
  hook();
}

std::optional<std::u16string> LayoutTextOfKeyDown(WPARAM virtualKey, LPARAM keyData) {
  KeyboardLayout* layout = g_layout;
  return layout ? layout->TextOfKeyDown(virtualKey, keyData) : std::nullopt;
}

}  // namespace detail
}  // namespace win32
