/*
 * Links behaviours through a pointer inside each entry; a newer entry hides an older one of the
 * same name.
 */
#include "htmlui/elements/GlobalBehavior.h"

#include <cstring>

namespace htmlui {

void GlobalBehaviorList::LinkAtFront(GlobalBehavior* behavior) {
  behavior->next_ = head_;
  head_ = behavior;
}

GlobalBehavior* GlobalBehaviorList::Find(const char* name) const {
  for (GlobalBehavior* behavior = head_; behavior != nullptr; behavior = behavior->next_) {
    if (std::strcmp(behavior->Name(), name) == 0) {
      return behavior;
    }
  }
  return nullptr;
}

void GlobalBehaviorList::DeleteAll() {
  while (head_ != nullptr) {
    GlobalBehavior* behavior = head_;
    // The link lives in the entry, so it is read before the delete.
    head_ = behavior->next_;
    delete behavior;
  }
}

}  // namespace htmlui
