#pragma once

// The taskbar of the safe-browsing desktop: one dialog object for the whole process, made the first time anybody
// asks for it and kept until the application's exit deletes it. Its windows, the bar on the taskbar page and the
// desktop's background, are made on the secure desktop's taskbar thread when the desktop is entered the first time;
// the bar stays topmost over the bottom 60 pixels of the screen and turns the desktop's window events, which the
// pipe's server posts to it, into calls of the taskbar behaviour.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "crt/Lock.h"
#include "crt/WinTypes.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"

namespace sandbox {
class Secure_Desktop_Background_Dlg;
class ZmBehav_SnxTaskBar;
}  // namespace sandbox

class Zm5_Taskbar : public ZmHtm_Dialog {
 public:
  using AppList = std::vector<std::pair<std::u16string, int>>;

  static constexpr const char16_t* kWindowClass = u"Zm5_Sandmoor_Taskbar";
  static constexpr const char16_t* kPage = u"IDR_HTM_SNX_TASKBAR";
  static constexpr int kHeight = 60;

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
  // On the thread that is to serve them: the background, then the bar on its page; 0.
  virtual int CreateWindows();
  // On the thread that made them.
  void DestroyWindows();
  // Null before the windows were made and after they were destroyed; any thread may ask.
  HWND BarWindow() const;
  sandbox::Secure_Desktop_Background_Dlg* Background() const { return background_.get(); }

  virtual const AppList& GetAppList() const { return appList_; }
  virtual void SetAppList(AppList list) { appList_ = std::move(list); }

  // The behaviour's operations (Zm5_Taskbar has the behaviour's element as root); 232 without the behaviour.
  virtual void ReloadTaskbarList();
  virtual int AddWindow(HWND window, HELEMENT element);
  virtual int RemoveWindow(HWND window, HELEMENT element);
  virtual int ActivateWindow(HWND window, HELEMENT element);
  virtual int MarkWindowMinimized(HWND window, HELEMENT element);

  // Topmost over the bottom of the screen, as wide as the screen; the start menu follows.
  void Dock();
  // A desktop event of the pipe's server (18 to 23) and its answer; other codes do nothing and answer code - 18.
  LRESULT AnswerDesktopEvent(WPARAM code, LPARAM value);
  // How many desktop events the bar has answered; waits until it has answered `count` in all.
  void WaitForDesktopEvents(size_t count) const;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnInitDialog() override;
  // Esc does not close the taskbar.
  void OnCancel() override;
  // No saved placement: the bar docks.
  void RestorePlacement(UINT flags) override;
  BOOL handle_scripting_call(HELEMENT element, XCALL_PARAMS& params) override;
  void SendNotification(AppEvent event, LPARAM value) override;

 protected:
  Zm5_Taskbar();

  DECLARE_MESSAGE_MAP()

 private:
  void NoteAnswered();

  sandbox::ZmBehav_SnxTaskBar* behavior_ = nullptr;
  std::unique_ptr<sandbox::Secure_Desktop_Background_Dlg> background_;
  AppList appList_;
  mutable crt::Mutex mutex_;
  mutable crt::ConditionVariable answered_;
  HWND bar_ ZM_GUARDED_BY(mutex_) = nullptr;
  size_t answeredEvents_ ZM_GUARDED_BY(mutex_) = 0;
};
