#pragma once

// The application's cache of what the engine says is installed: the installer components asked so far, the
// edition and whether the program is up to date. The UI thread and worker tasks ask it alike, so it locks
// itself; the edition type alone is read without the lock, by the request builders that run on any thread.

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

#include "crt/Lock.h"
#include "engine/interfaces/IZemroCore.h"

class ProductState {
 public:
  // Asks the engine once per component; a component found missing is kept too, so it is not asked again.
  // `extra`, when given, gets nonzero when the engine reported the component's extra value.
  bool IsComponentInstalled(IZemroCore& core, const std::u16string& component, int32_t* extra);
  // Without an engine nothing is installed; nothing is kept and `extra` is left as it was.
  bool IsComponentInstalled(IZemroCore* core, const std::u16string& component, int32_t* extra);
  // Re-reads the edition and the up-to-date flag and forgets every component answer.
  void Refresh(IZemroCore& core);
  // Without an engine the answers so far stay.
  void Refresh(IZemroCore* core);
  // The edition code word ("pro_zm", "suite" ...).
  std::u16string GetProductName() const;
  int32_t GetEditionType() const;
  bool IsProgramUpToDate() const;

 private:
  static constexpr int32_t kInstalled = 0x1;
  static constexpr int32_t kExtra = 0x2;

  mutable crt::Mutex lock_;
  std::map<std::u16string, int32_t> components_ ZM_GUARDED_BY(lock_);
  std::u16string editionCode_ ZM_GUARDED_BY(lock_);
  // Written under the lock with the code word, so lock holders see the two agree.
  std::atomic<int32_t> editionType_ = 0;
  bool programUpToDate_ ZM_GUARDED_BY(lock_) = false;
};
