/*
 * Answers questions about the installed product from memory. IsComponentInstalled fills the
 * component map as components are asked for, and Refresh replaces the edition data and empties
 * that map, so later questions go to the engine again. Until the first Refresh the edition code
 * word is empty and the edition type 0.
 */
#include "app/base/runtime/ProductState.h"

#include "app/base/texts/EditionTexts.h"
#include "crt/Lock.h"

bool ProductState::IsComponentInstalled(IZemroCore& core, const std::u16string& component, int32_t* extra) {
  // Held across the engine call too, so two threads asking for the same new component cause one
  // question.
  crt::MutexLock guard(lock_);
  auto found = components_.find(component);
  if (found == components_.end()) {
    int32_t extraValue = 0;
    const bool installed = core.GetComponentState(component.c_str(), &extraValue) == 1;
    // Both answers share one number: installed with an extra value is 3, missing without one is 0.
    // Callers therefore get 2 or 0 in `extra`, not the engine's own value.
    found = components_.emplace(component, (installed ? kInstalled : 0) | (extraValue != 0 ? kExtra : 0)).first;
  }
  if (extra != nullptr) {
    *extra = found->second & kExtra;
  }
  return (found->second & kInstalled) != 0;
}

bool ProductState::IsComponentInstalled(IZemroCore* core, const std::u16string& component, int32_t* extra) {
  return core != nullptr && IsComponentInstalled(*core, component, extra);
}

void ProductState::Refresh(IZemroCore* core) {
  if (core != nullptr) {
    Refresh(*core);
  }
}

void ProductState::Refresh(IZemroCore& core) {
  const bool upToDate = core.IsProgramUpToDate(0) != FALSE;
  crt::MutexLock guard(lock_);
  programUpToDate_ = upToDate;
  editionType_ = core.GetEdition();
  editionCode_ = GetEditionCode(kInstalledEdition, &core);
  // Cleared under the same lock that replaces the edition, so no reader sees the new edition
  // beside old component answers.
  components_.clear();
}

std::u16string ProductState::GetProductName() const {
  crt::MutexLock guard(lock_);
  return editionCode_;
}

int32_t ProductState::GetEditionType() const { return editionType_; }

bool ProductState::IsProgramUpToDate() const {
  crt::MutexLock guard(lock_);
  return programUpToDate_;
}
