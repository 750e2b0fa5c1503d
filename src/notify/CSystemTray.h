#pragma once

// The tray icon's hidden window, so far its share in start, single instance and exit: it is made under the
// class a second start of the program looks for, runs the commands queued for the UI thread, passes on the
// requests of a second start and ends the program on its exit command. A watcher thread turns each signal
// of the single-instance event into the "open" command.

#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "crt/WinTypes.h"
#include "notify/ShutdownGuardedWnd.h"

// What the tray's commands do in the program.
class TrayCommandSink {
 public:
  virtual ~TrayCommandSink() = default;
  // A command queued through the command post, "start_tunnelix" from a second start, or
  // "app:account_disconnect" when a page asked to unpair the device.
  virtual void RunTrayCommand(const std::u16string& command, WPARAM wParam) = 0;
  virtual void OpenMainWindow() = 0;
  // `url` empty when none was given; `fromDesktop` when the desktop's own entry point asked.
  virtual void SwitchToSandmoor(const std::u16string& url, bool fromDesktop) = 0;
};

class CSystemTray : public ShutdownGuardedWnd {
 public:
  explicit CSystemTray(TrayCommandSink& sink);
  ~CSystemTray() override;
  CSystemTray(const CSystemTray&) = delete;
  CSystemTray& operator=(const CSystemTray&) = delete;

  using CWnd::Create;
  // Registers the tray class, makes the hidden window owned by `owner`, publishes the class to other
  // processes and starts the watcher when the single-instance event exists. False when the window cannot be
  // made.
  BOOL Create(CWnd* owner);
  void HideIcon();
  bool IsIconHidden() const { return iconHidden_; }
  // Queues the command under the tray's lock and posts the run message with `wParam`.
  BOOL PostCommand(const std::u16string& command, WPARAM wParam);

 protected:
  afx_msg LRESULT OnRunQueuedCommand(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSandmoorBrowser(WPARAM wParam, LPARAM lParam);
  // The account is disconnected here, after the message that asked for it is done.
  afx_msg LRESULT OnUnpairDevice(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnCopyData(CWnd* sender, COPYDATASTRUCT* data);
  afx_msg void OnOpen();
  afx_msg void OnExit();

  DECLARE_MESSAGE_MAP()

 private:
  void StartWatcher();
  void StopWatcher();
  void Watch(HANDLE shared, HANDLE stop);

  TrayCommandSink& sink_;
  std::mutex commandsLock_;
  std::deque<std::u16string> commands_;
  bool iconHidden_ = false;
  HANDLE watcherStop_ = nullptr;
  HANDLE watchedEvent_ = nullptr;
  std::thread watcher_;
};
