#include "htmlui/resources/RequestedUrlRegistry.h"

#include "htmlui/CriticalSectionLock.h"

namespace htmlui {

void RequestedUrlRegistry::Add(std::u16string_view url) {
  CriticalSectionLock guard(lock_);
  urls_.emplace(url);
}

bool RequestedUrlRegistry::Contains(std::u16string_view url) {
  CriticalSectionLock guard(lock_);
  return urls_.find(url) != urls_.end();
}

void RequestedUrlRegistry::Clear() {
  CriticalSectionLock guard(lock_);
  urls_.clear();
}

RequestedUrlRegistry& GetRequestedUrlRegistry() {
  static RequestedUrlRegistry registry;
  return registry;
}

}  // namespace htmlui
