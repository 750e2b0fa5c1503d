#pragma once

// The application's cache of what the engine says is installed: the installer components asked so far and the
// edition. The UI thread and worker tasks ask it alike, so it locks itself.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "engine/IZemroCore.h"

class ProductState {
 public:
  // Asks the engine once per component; a component found missing is kept too, so it is not asked again.
  // `extra`, when given, gets whether the engine reported the component's extra value.
  bool IsComponentInstalled(IZemroCore& core, const std::u16string& component, bool* extra);
  // Re-reads the edition and forgets every component answer.
  void Refresh(IZemroCore& core);
  std::u16string GetProductName() const;
  int32_t GetEditionType() const;

 private:
  static constexpr uint32_t kInstalled = 0x1;
  static constexpr uint32_t kExtra = 0x2;

  std::map<std::u16string, uint32_t> components_;
  mutable std::mutex lock_;
  std::u16string editionCode_;
  int32_t editionType_ = 0;
};
