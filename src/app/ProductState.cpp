/*
 * Keeps the engine's answers behind one mutex: component questions fill the map on demand, and a
 * refresh empties it while it replaces the edition number and its word together. Before the first
 * refresh the edition is 0 and the word empty.
 */
#include "app/ProductState.h"

namespace {

const char16_t* EditionCodeWord(int32_t editionType) {
  switch (editionType) {
    case 1:
      return u"starter";
    case 2:
      return u"advanced";
    case 3:
      return u"suite";
    case 12:
      return u"summit";
    case 14:
      return u"business";
    default:
      return u"";
  }
}

}  // namespace

bool ProductState::IsComponentInstalled(IZemroCore& core, const std::u16string& component, bool* extra) {
  std::lock_guard guard(lock_);
  auto found = components_.find(component);
  if (found == components_.end()) {
    int32_t extraValue = 0;
    const bool installed = core.GetComponentState(component.c_str(), &extraValue) != FALSE;
    // Both answers share one number: an installed component with a nonzero extra value is stored
    // as 0x1 | 0x2 = 3.
    found = components_.emplace(component, (installed ? kInstalled : 0) | (extraValue != 0 ? kExtra : 0)).first;
  }
  if (extra != nullptr) {
    *extra = (found->second & kExtra) != 0;
  }
  return (found->second & kInstalled) != 0;
}

void ProductState::Refresh(IZemroCore& core) {
  // Asked before the lock is taken, so readers do not wait for this call.
  const int32_t editionType = core.GetEdition();
  std::lock_guard guard(lock_);
  editionType_ = editionType;
  editionCode_ = EditionCodeWord(editionType);
  components_.clear();
}

std::u16string ProductState::GetProductName() const {
  std::lock_guard guard(lock_);
  return editionCode_;
}

int32_t ProductState::GetEditionType() const {
  std::lock_guard guard(lock_);
  return editionType_;
}
