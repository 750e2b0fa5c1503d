#pragma once

// The shredder page behaviour. The engine reports its shredding as progress of three kinds: the status text
// (the item being shredded), the percentage done and the end. The behaviour keeps the latest of each for the
// page and announces every change to all windows, whose shredder page then reads it.

#include <cstdint>
#include <string>

#include "behaviors/ZmBehav.h"
#include "crt/Lock.h"
#include "crt/WinTypes.h"

class ZmAppContext;

inline constexpr const char* kShredderBehavior = "ZmBehav_Shredder";

class ZmBehav_Shredder : public ZmBehav {
 public:
  static constexpr int32_t kStatusText = 1;
  static constexpr int32_t kPercent = 3;
  static constexpr int32_t kEnded = 7;

  struct State {
    std::u16string statusText;
    int32_t percent = 0;
    bool ended = false;
  };

  explicit ZmBehav_Shredder(ZmAppContext& context);

  // `path` may be null; other kinds change nothing but are announced all the same.
  void OnShredProgress(int32_t kind, int32_t value, LPCWSTR path);
  State Progress() const;

 private:
  ZmAppContext& context_;
  mutable crt::Mutex mutex_;
  State state_ ZM_GUARDED_BY(mutex_);
};
