/*
 * Keeps the progress set for each window in one process-wide map, shared by all TaskbarList
 * objects and guarded by its own lock. SetProgressValue and SetProgressState both go through
 * ChangeProgress, which checks the window and edits its record under the lock;
 * RecordedTaskbarProgress reads a copy back and ClearTaskbarProgress empties the map. The other
 * window calls only check that the window exists, and the thumbnail bar calls answer E_NOTIMPL.
 */
#include "TaskbarList.h"

#include <map>
#include <mutex>

#include "crt/ModuleObject.h"
#include "win32/Window.h"

namespace shell {

namespace {

struct ProgressRecords {
  std::mutex lock;
  std::map<HWND, TaskbarProgress> windows;
};

// The function-local static makes the records on the first call, once even when several threads
// arrive together.
ProgressRecords& Records() {
  static auto* records = crt::NewModuleObject<ProgressRecords>();
  return *records;
}

template <typename Change>
HRESULT ChangeProgress(HWND window, Change change) {
  if (!IsWindow(window)) {
    return E_INVALIDARG;
  }
  ProgressRecords& records = Records();
  std::lock_guard guard(records.lock);
  // Indexing adds a default record for a window seen for the first time. The change runs with the
  // lock held, so it must not call back into the functions that take it.
  change(records.windows[window]);
  return S_OK;
}

HRESULT AnswerForWindow(HWND window) { return IsWindow(window) ? S_OK : E_INVALIDARG; }

}  // namespace

std::optional<TaskbarProgress> RecordedTaskbarProgress(HWND window) {
  ProgressRecords& records = Records();
  std::lock_guard guard(records.lock);
  const auto found = records.windows.find(window);
  if (found == records.windows.end()) {
    return std::nullopt;
  }
  return found->second;
}

void ClearTaskbarProgress() {
  ProgressRecords& records = Records();
  std::lock_guard guard(records.lock);
  records.windows.clear();
}

HRESULT TaskbarList::QueryInterface(REFIID iid, void** object) {
  if (!object) {
    return E_POINTER;
  }
  // One pointer serves all four identifiers, as ITaskbarList3 derives from the other interfaces in
  // a single line.
  if (iid == IID_IUnknown || iid == IID_ITaskbarList || iid == IID_ITaskbarList2 || iid == IID_ITaskbarList3) {
    return Give<ITaskbarList3>(this, object);
  }
  return NoInterface(object);
}

HRESULT TaskbarList::HrInit() { return S_OK; }
HRESULT TaskbarList::AddTab(HWND window) { return AnswerForWindow(window); }
HRESULT TaskbarList::DeleteTab(HWND window) { return AnswerForWindow(window); }
HRESULT TaskbarList::ActivateTab(HWND window) { return AnswerForWindow(window); }
HRESULT TaskbarList::SetActiveAlt(HWND window) { return AnswerForWindow(window); }
HRESULT TaskbarList::MarkFullscreenWindow(HWND window, BOOL) { return AnswerForWindow(window); }

HRESULT TaskbarList::SetProgressValue(HWND window, ULONGLONG completed, ULONGLONG total) {
  return ChangeProgress(window, [&](TaskbarProgress& progress) {
    progress.completed = completed;
    progress.total = total;
    // A value shown without a state shows as normal progress, as the home shell does.
    if (progress.state == TBPF_NOPROGRESS) {
      progress.state = TBPF_NORMAL;
    }
  });
}

HRESULT TaskbarList::SetProgressState(HWND window, TBPFLAG flags) {
  // The completed and total values stay as they were, so a state may be set before or after them.
  return ChangeProgress(window, [&](TaskbarProgress& progress) { progress.state = flags; });
}

HRESULT TaskbarList::RegisterTab(HWND tab, HWND) { return AnswerForWindow(tab); }
HRESULT TaskbarList::UnregisterTab(HWND tab) { return AnswerForWindow(tab); }
HRESULT TaskbarList::SetTabOrder(HWND tab, HWND) { return AnswerForWindow(tab); }
HRESULT TaskbarList::SetTabActive(HWND tab, HWND, DWORD) { return AnswerForWindow(tab); }
HRESULT TaskbarList::ThumbBarAddButtons(HWND, UINT, LPTHUMBBUTTON) { return E_NOTIMPL; }
HRESULT TaskbarList::ThumbBarUpdateButtons(HWND, UINT, LPTHUMBBUTTON) { return E_NOTIMPL; }
HRESULT TaskbarList::ThumbBarSetImageList(HWND, HIMAGELIST) { return E_NOTIMPL; }
HRESULT TaskbarList::SetOverlayIcon(HWND window, HICON, LPCWSTR) { return AnswerForWindow(window); }
HRESULT TaskbarList::SetThumbnailTooltip(HWND window, LPCWSTR) { return AnswerForWindow(window); }
HRESULT TaskbarList::SetThumbnailClip(HWND window, RECT*) { return AnswerForWindow(window); }

}  // namespace shell
