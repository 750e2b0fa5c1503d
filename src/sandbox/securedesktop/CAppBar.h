#pragma once

// One app-bar a program on the secure desktop announced to the shell: a copy of its 36-byte request record, the
// shell window it belongs to, and whether it is the bar's auto-hide record.

#include <cstdint>

#include "crt/WinTypes.h"

namespace sandbox {

// The app-bar record a program sends (APPBARDATA as it crosses in WM_COPYDATA): handles are 32-bit words.
struct AppBarData {
  uint32_t size = 0;
  uint32_t window = 0;
  uint32_t callbackMessage = 0;
  uint32_t edge = 0;
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t parameter = 0;
};
static_assert(sizeof(AppBarData) == 36);

inline constexpr uint32_t kAppBarDataSize = sizeof(AppBarData);
// Screen edges as app-bar records number them.
inline constexpr uint32_t kEdgeLeft = 0;
inline constexpr uint32_t kEdgeTop = 1;
inline constexpr uint32_t kEdgeRight = 2;
inline constexpr uint32_t kEdgeBottom = 3;

class CAppBar {
 public:
  // The record takes the owner's rectangle and the edge of its monitor the owner lies nearest to (bottom when no
  // monitor answers).
  CAppBar(HWND owner, const AppBarData& request, bool autoHide);

  // Left when its distance is smaller than each of the others, else right likewise, else top when nearer than
  // bottom, else bottom.
  static uint32_t NearestEdge(const RECT& rect, const RECT& monitor);

  AppBarData& Record() { return record_; }
  const AppBarData& Record() const { return record_; }
  HWND Owner() const { return owner_; }
  bool AutoHide() const { return autoHide_; }

 private:
  AppBarData record_;
  HWND owner_;
  bool autoHide_;
};

}  // namespace sandbox
