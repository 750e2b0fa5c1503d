#pragma once

// The rescue disc page: asks for the target (an ISO image file or a USB drive), has the engine create the rescue
// medium as its task, cancels it, and follows the task's session in the engine's log: the root's "status"
// (service_off, ready or creating) and "stage", and the `.progress` element's value, polled every half second while
// a creation runs. The end of a creation this behaviour started is told once.

#include <cstdint>
#include <string>
#include <string_view>

#include "behaviors/ZmBehav.h"

class ZmAppContext;

class ZmBehav_RescueDisc : public ZmBehav {
 public:
  static constexpr UINT_PTR kRefreshTimer = 10008;
  static constexpr UINT kRefreshMilliseconds = 500;
  // Target kinds.
  static constexpr DWORD kIsoFile = 0;
  static constexpr DWORD kUsbDrive = 1;

  explicit ZmBehav_RescueDisc(ZmAppContext& context);

  void attached(HELEMENT element) override;
  BOOL handle_timer(HELEMENT element, TIMER_PARAMS& params) override;
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;
  void OnChannelNotify(HELEMENT element, AppEvent event) override;

  // Has the engine start the task for the target (a file's full path, or a drive's root such as "E:\").
  void StartCreation(DWORD kind, const std::u16string& target, HELEMENT root);
  // The full path of the image file the entered path means: an existing folder gets "rescue_disc.iso" in it, a
  // name without extension gets ".iso", and a path without a drive lands in the user's Documents folder.
  static std::u16string NormalizeIsoPath(const std::u16string& path);

 private:
  void Refresh(HELEMENT root);
  void CreateOnUsb(HELEMENT root);
  void CreateIsoFile(HELEMENT root);
  void CancelCreation(HELEMENT root);

  ZmAppContext& context_;
  // The session state the last refresh saw, 1 right after a start; kept while the page is closed, as the behaviour
  // lives as long as the application.
  int32_t lastState_ = 0;
};
