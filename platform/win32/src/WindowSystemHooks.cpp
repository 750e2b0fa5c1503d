#include "win32/WindowSystemHooks.h"

#include <atomic>

#include "WindowSystemHooks.h"

namespace win32 {
namespace {

std::atomic<IdleHook> g_idleHook{nullptr};
std::atomic<KeyboardLayout*> g_layout{nullptr};
// A hook that pumps messages itself must not run again from inside.
thread_local bool t_inIdleHook = false;

}  // namespace

void SetIdleHook(IdleHook hook) { g_idleHook = hook; }

void SetKeyboardLayout(KeyboardLayout* layout) { g_layout = layout; }

namespace detail {

void RunIdleHook() {
  IdleHook hook = g_idleHook;
  if (!hook || t_inIdleHook) {
    return;
  }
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
