#pragma once

// The toaster windows open at one time, stacked beside the taskbar: a request becomes a new toaster or an
// extra page of an open one of its type, toasters that leave make room and the others move into the gap. The
// manager owns the toasters and deletes each once its window is gone, and keeps a copy of the last request
// shown so the tray can show it again.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "crt/WinTypes.h"
#include "notify/core/ZmPopupMessageParams.h"
#include "notify/core/ZmToaster.h"
#include "notify/core/ZmToasterFactory.h"

inline constexpr size_t kMaxOpenToasters = 20;
// Message types from 0 to this one join an open toaster of their type.
inline constexpr int32_t kLastJoiningMessageType = 12;

class ZmToasterManager {
 public:
  // `plainFactory` makes the toaster of a request that names no factory; without one such requests fail.
  explicit ZmToasterManager(std::shared_ptr<ZmToasterFactory> plainFactory = nullptr);
  virtual ~ZmToasterManager();
  ZmToasterManager(const ZmToasterManager&) = delete;
  ZmToasterManager& operator=(const ZmToasterManager&) = delete;

  // The caller keeps its request. One that can be shown neither as a page nor as a new toaster tells its
  // handler OnClosed(1).
  void Show(const ZmPopupMessageParams* request);
  ZmToaster* FindOpenPopupOfType(int32_t messageType) const;
  ZmToaster* FindPopupByOwnerId(int32_t ownerId) const;
  // Keeps a copy without owner; the copy makes a plain toaster again unless the toaster keeps its factory.
  void SetLastShown(const ZmPopupMessageParams* request, const ZmToaster* toaster);
  const ZmPopupMessageParams* LastShown() const { return lastShown_.get(); }

  // How far from the taskbar side a new toaster starts: beyond every toaster shown or sliding in.
  LONG GetStackOffset(const ZmToaster& toaster) const;
  // Moves the shown toasters stacked after this one toward the taskbar.
  void ShiftFollowing(const ZmToaster& toaster, LONG distance);
  // The toasters after it that still slide in will end in the gap it leaves.
  void OnPopupClosing(const ZmToaster& toaster);
  // Puts the toaster below every other one that is not leaving.
  void SendBehindOthers(const ZmToaster& toaster) const;
  // Its window is gone: deletes the toaster and packs the rest.
  void RemovePopup(const ZmToaster* toaster);
  // With the taskbar at the bottom: packs the shown toasters from the work area's bottom up.
  void Restack();
  // Destroys every window and deletes every toaster and the remembered request.
  virtual void CloseAll();
  bool IsClosing() const { return closingAll_; }

  // Each callback once, in the order added; an empty one throws std::bad_function_call.
  void RunPeriodicCallbacks();
  void AddPeriodicCallback(std::function<void()> callback);

  // The open toasters in the order they were made.
  std::vector<ZmToaster*> OpenPopups() const;
  size_t PopupCount() const { return popups_.size(); }

  // The tick count at which the last popup showed or its window went; 0 before the first. The next waits the
  // interval between popups from it.
  ULONGLONG LastPopupTime() const { return lastPopupTime_; }
  void SetLastPopupTime(ULONGLONG ticks) { lastPopupTime_ = ticks; }

  // Cleared when the user closes a progress toaster; the scan pages show no further one while it is false.
  bool scanProgressAllowed = true;

 private:
  // The toaster made for the request and listed; null when it could not be made.
  ZmToaster* CreateToaster(const ZmPopupMessageParams& request);
  size_t IndexOf(const ZmToaster& toaster) const;
  static void ApplyOffers(ZmToaster& toaster, const ZmPopupMessageParams& request);
  static void TellDropped(const ZmPopupMessageParams& request);

  std::shared_ptr<ZmToasterFactory> plainFactory_;
  std::vector<std::unique_ptr<ZmToaster>> popups_;
  std::unique_ptr<ZmPopupMessageParams> lastShown_;
  std::vector<std::function<void()>> periodicCallbacks_;
  bool closingAll_ = false;
  ULONGLONG lastPopupTime_ = 0;
};
