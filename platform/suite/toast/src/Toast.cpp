/*
 * Keeps what would have been shown as toasts in one process-wide recorder. The two KDWToast
 * functions check their pointers first, then copy the caller's texts into the recorder while
 * holding its mutex, so the caller may free them afterwards. The readers in suite::toast return
 * copies of the lists, which later calls do not change.
 */
#include "suite/toast/Toast.h"

#include <mutex>

namespace {

constexpr HRESULT kOk = 0;
constexpr HRESULT kInvalidArgument = static_cast<HRESULT>(0x80070057);

// The mutex guards both lists, so hold it for any access to either.
struct Recorder {
  std::mutex mutex;
  std::vector<suite::toast::ShortcutCall> shortcuts;
  std::vector<suite::toast::ShownToast> toasts;
};

Recorder& TheRecorder() {
  static Recorder recorder;
  return recorder;
}

// A toast may lack a title or text; building a string from a null pointer would be undefined, so
// null becomes empty.
std::u16string Text(LPCWSTR text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

}  // namespace

HRESULT KDWToastCreateAppShortcutIfNecessary(LPCWSTR shortcutName, LPCWSTR applicationId, LPCWSTR modulePath,
                                             DWORD flags) {
  if (shortcutName == nullptr || applicationId == nullptr || modulePath == nullptr) {
    return kInvalidArgument;
  }
  Recorder& recorder = TheRecorder();
  const std::lock_guard guard(recorder.mutex);
  recorder.shortcuts.push_back({shortcutName, applicationId, modulePath, flags});
  return kOk;
}

HRESULT KDWToastShowToast(LPCWSTR applicationId, const KDWToastRecord* toast) {
  if (applicationId == nullptr || toast == nullptr) {
    return kInvalidArgument;
  }
  Recorder& recorder = TheRecorder();
  const std::lock_guard guard(recorder.mutex);
  recorder.toasts.push_back({applicationId, toast->kind, toast->flags, Text(toast->title), Text(toast->text)});
  return kOk;
}

namespace suite::toast {

std::vector<ShortcutCall> RecordedShortcuts() {
  const std::lock_guard guard(TheRecorder().mutex);
  return TheRecorder().shortcuts;
}

std::vector<ShownToast> RecordedToasts() {
  const std::lock_guard guard(TheRecorder().mutex);
  return TheRecorder().toasts;
}

void ClearRecordedToasts() {
  const std::lock_guard guard(TheRecorder().mutex);
  TheRecorder().shortcuts.clear();
  TheRecorder().toasts.clear();
}

}  // namespace suite::toast
