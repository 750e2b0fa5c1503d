#pragma once

// The data shredder page. The user picks one of three operations (shred files and folders, wipe a drive's free
// space, shred a whole partition) and its options, bound to the `Shredder/...` settings; the behaviour checks
// the choices, asks its confirmations, starts and cancels the engine's job and shows the job's progress and
// result, which the engine reports through the progress entry on the UI thread.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "behaviors/ZmBehav.h"
#include "crt/Lock.h"
#include "crt/WinTypes.h"
#include "hlengine/DomElement.h"
#include "tools/shredder/ShredderHost.h"

class IZemroCore;
class ZmAppContext;

inline constexpr const char* kShredderBehavior = "ZmBehav_Shredder";

class ZmBehav_Shredder : public ZmBehav {
 public:
  // Progress kinds of the engine's notification.
  static constexpr int32_t kItem = 1;
  static constexpr int32_t kPercent = 3;
  static constexpr int32_t kEnded = 7;

  // Job states.
  static constexpr int32_t kIdle = 0;
  static constexpr int32_t kRunning = 1;
  static constexpr int32_t kFailed = 2;
  static constexpr int32_t kSucceeded = 3;
  static constexpr int32_t kCancelled = 4;

  ZmBehav_Shredder(ZmAppContext& context, ShredderHost& host);
  ~ZmBehav_Shredder() override;

  void detached(HELEMENT element) override;
  void attached(HELEMENT element) override;
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) override;
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;
  void OnChannelNotify(HELEMENT element, AppEvent event) override;

  // Starts the engine's job: ERROR_SUCCESS only when it started; the engine's refusal, or ERROR_NOT_READY
  // without the engine or without a stored drive.
  virtual DWORD StartShredding(int32_t operation, const std::u16string& trimLetters);
  virtual void Start();
  virtual void Stop();
  virtual void PauseResume();
  virtual void Browse(HELEMENT root, HELEMENT element);
  virtual void Refresh(HELEMENT root, HELEMENT element);

  // The engine's progress, on the UI thread; `text` may be null.
  void OnShredProgress(int32_t kind, int32_t value, LPCWSTR text);
  void CancelShredding();

  int32_t JobState() const;
  int32_t PercentDone() const;
  std::u16string ItemText() const;

 private:
  IZemroCore* Core() const;
  HWND PageWindow() const;
  int Ask(UINT stringId, const std::u16string& argument, UINT type, UINT countDownButton, HWND parent);

  void OnOperationChosen(HELEMENT target);
  void OnStartFreeSpace();
  void OnStartFiles();
  void OnStartPartition();
  void OnStop();
  void RunStart(int32_t operation, const std::u16string& trimLetters);
  bool ConfirmSolidStateDrives(const std::u16string& solidState, const std::u16string& trimLetters);

  void FillDriveLists(HELEMENT root);
  void FillPartitionList(HELEMENT root);
  void UpdateView();
  void ShowProgress();
  void ShowResult();
  void SetJobState(int32_t state);

  ZmAppContext& context_;
  ShredderHost& host_;
  std::map<int32_t, std::u16string> partitions_;
  htmlayout::dom::element root_;
  int32_t operation_ = 0;
  int32_t pendingStart_ = 3;
  int32_t state_ ZM_GUARDED_BY(lock_) = kIdle;
  int32_t percentDone_ ZM_GUARDED_BY(lock_) = 0;
  std::u16string itemText_ ZM_GUARDED_BY(lock_);
  std::u16string actionText_ ZM_GUARDED_BY(lock_);
  mutable crt::Mutex lock_;
  int32_t refreshing_ ZM_GUARDED_BY(lock_) = 0;
};
