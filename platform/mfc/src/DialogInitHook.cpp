#include "mfc/DialogInitHook.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace mfc::testing {
namespace {

std::mutex g_mutex;
std::vector<DialogInitHook*> g_hooks;

}  // namespace

DialogInitHook::DialogInitHook(UINT templateId, std::function<void(CDialog&)> callback)
    : templateId_(templateId), callback_(std::move(callback)) {
  std::lock_guard lock(g_mutex);
  g_hooks.push_back(this);
}

DialogInitHook::~DialogInitHook() {
  std::lock_guard lock(g_mutex);
  std::erase(g_hooks, this);
}

void RunDialogInitHooks(CDialog& dialog, UINT templateId) {
  std::vector<DialogInitHook*> matching;
  {
    std::lock_guard lock(g_mutex);
    std::copy_if(g_hooks.begin(), g_hooks.end(), std::back_inserter(matching),
                 [&](const DialogInitHook* hook) { return hook->templateId_ == templateId; });
  }
  // Called without the lock: a callback may run a dialog of its own, whose hooks run in turn.
  for (DialogInitHook* hook : matching) {
    ++hook->runs_;
    hook->callback_(dialog);
  }
}

}  // namespace mfc::testing
