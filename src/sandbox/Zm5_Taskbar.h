#pragma once

// The taskbar of the safe-browsing desktop: one dialog object for the whole process, made the first time
// anybody asks for it and kept until the application's exit deletes it. Its windows are made only when the
// secure desktop is entered.

#include <utility>
#include <vector>

#include "crt/Lock.h"
#include "crt/WinTypes.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"

class Zm5_Taskbar : public ZmHtm_Dialog {
 public:
  static constexpr const char16_t* kWindowClass = u"Zm5_Sandmoor_Taskbar";

  // The one instance; the first call makes it and registers its window class.
  static Zm5_Taskbar* GetInstance();
  // Deletes the instance, when there is one; a later GetInstance makes a new one.
  static void DeleteInstance();
  // True between the first GetInstance and the deletion.
  static bool IsCreated();

  ~Zm5_Taskbar() override;
  Zm5_Taskbar(const Zm5_Taskbar&) = delete;
  Zm5_Taskbar& operator=(const Zm5_Taskbar&) = delete;

  // True when the class was registered.
  virtual bool RegisterWindowClass();

  // Makes the bar's window on the calling thread, the secure desktop's taskbar thread, which then serves its
  // messages; false when it cannot be made.
  bool CreateOnThisThread();
  // On the thread that made it.
  void DestroyOnThisThread();
  // Null before the secure desktop's taskbar thread made it.
  HWND BarWindow() const;

  // The desktop's events the bar answered (18 window created, 19 destroyed, 20 activated, 21 minimise rectangle,
  // 22 redraw, each with the window; 23 the desktop shown again), oldest first. Here there are no buttons to
  // change: the bar keeps what it was told.
  std::vector<std::pair<WPARAM, LPARAM>> AnsweredEvents() const;
  // Blocks until the bar answered `count` events in all.
  void WaitForAnsweredEvents(size_t count) const;

 protected:
  Zm5_Taskbar();

 private:
  static LRESULT BarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Answer(WPARAM event, LPARAM value);

  mutable crt::Mutex mutex_;
  mutable crt::ConditionVariable answered_;
  HWND bar_ ZM_GUARDED_BY(mutex_) = nullptr;
  std::vector<std::pair<WPARAM, LPARAM>> events_ ZM_GUARDED_BY(mutex_);
};
