#pragma once

// The application's popup manager: every toaster and remote-content dialog the program shows on its own
// initiative passes here and is dropped, shown at once or queued by a fixed order of rules that keep popups
// away from a user in silent mode, at a full-screen application or away from the keyboard, and space
// deferrable popups at least one interval apart. Queued requests leave one per queue tick, oldest first.

#include <cstddef>
#include <list>
#include <memory>

#include "crt/WinTypes.h"
#include "notify/core/PopupHost.h"
#include "notify/core/PopupSink.h"
#include "notify/core/ZmPopupParams.h"
#include "notify/core/ZmRemoteContentDialogParams.h"
#include "notify/core/ZmToasterManager.h"

// Longest time since the user's last keyboard or mouse input at which a deferrable popup may still show.
inline constexpr DWORD kRecentInputMs = 180000;
// A deferrable message popup of this type always waits in the queue.
inline constexpr int32_t kAlwaysQueuedMessageType = 11;

class ZmPopupManager : public ZmToasterManager, public PopupSink {
 public:
  using ZmToasterManager::ZmToasterManager;
  ~ZmPopupManager() override;
  ZmPopupManager(const ZmPopupManager&) = delete;
  ZmPopupManager& operator=(const ZmPopupManager&) = delete;

  // Until the program gives its host, requests only wait in the queue and none leaves it.
  void SetHost(PopupHost* host) { host_ = host; }

  // Drops, shows or queues a copy of the request; the caller keeps its own. A request dropped for silent mode
  // or full screen tells its handler OnClosed(1) after the tracking event.
  void ShowOrQueue(const ZmPopupParams& request) override;
  // Shows the request whatever the rules say, and stamps the last-popup time first.
  void ShowNow(const ZmPopupParams& request);
  // Whether a deferrable popup may be shown now.
  bool CanShowPopupNow() const;
  // Shows the oldest queued request when a deferrable popup may be shown now, unless its handler refuses it;
  // either way it leaves the queue.
  void ShowNextQueued();
  // Builds the request's address into `dialogText` and runs its dialog; the handler hears exactly one report.
  // An error of the dialog is reported as OnClosed(1) and passed on.
  void ShowRemoteContentDialog(ZmRemoteContentDialogParams& request);

  // Keeps a copy of the request; the caller keeps its own.
  void QueueRequest(const ZmPopupParams& request);
  size_t QueuedCount() const { return queue_.size(); }
  // Deletes every queued request.
  void ClearQueue();

 private:
  bool IsSuppressed(const ZmPopupParams& request) const;
  void Suppress(const ZmPopupParams& request);
  bool HasWaitedLongEnough() const;
  static bool UserIsActive();
  static bool MustWaitInQueue(const ZmPopupParams& request);
  void DeliverOutcome(ZmRemoteContentDialogParams& request, const RemoteContentOutcome& outcome);

  PopupHost* host_ = nullptr;
  std::list<std::unique_ptr<ZmPopupParams>> queue_;
  // Elements 2 and 86 share one dialog at a time; the modal loop of an open one may bring the next request.
  bool exclusiveDialogOpen_ = false;
};
