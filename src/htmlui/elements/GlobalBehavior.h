#pragma once

// What the application's list of global behaviours holds: shared behaviour instances found by name. A
// shared instance serves every element itself; a factory makes one handler per element.

#include "hlengine/EngineTypes.h"

namespace htmlui {

class GlobalBehavior {
 public:
  explicit GlobalBehavior(const char* name) : name_(name) {}
  virtual ~GlobalBehavior() = default;
  GlobalBehavior(const GlobalBehavior&) = delete;
  GlobalBehavior& operator=(const GlobalBehavior&) = delete;

  // Narrow text of static lifetime, compared byte for byte.
  const char* Name() const { return name_; }
  // The handler for the element: the object itself unless it is a factory.
  virtual GlobalBehavior* AttachTo(HELEMENT) { return this; }

 private:
  friend class GlobalBehaviorList;
  const char* name_;
  GlobalBehavior* next_ = nullptr;
};

// Newest first; owns its entries.
class GlobalBehaviorList {
 public:
  GlobalBehaviorList() = default;
  ~GlobalBehaviorList() { DeleteAll(); }
  GlobalBehaviorList(const GlobalBehaviorList&) = delete;
  GlobalBehaviorList& operator=(const GlobalBehaviorList&) = delete;

  void LinkAtFront(GlobalBehavior* behavior);
  GlobalBehavior* Find(const char* name) const;
  GlobalBehavior* Head() const { return head_; }
  // Unlinks and deletes every entry, newest first.
  void DeleteAll();

 private:
  GlobalBehavior* head_ = nullptr;
};

}  // namespace htmlui
