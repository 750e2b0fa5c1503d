#pragma once

// The URLs the program requested itself (remote-content elements and the like). Pages that ask for one of
// them get it through the program's own request, so the HTML windows do not keep them for the cache.

#include <set>
#include <string>
#include <string_view>

#include "crt/Lock.h"

namespace htmlui {

class RequestedUrlRegistry {
 public:
  void Add(std::u16string_view url);
  // Exact comparison.
  bool Contains(std::u16string_view url);
  void Clear();

 private:
  crt::Mutex lock_;
  std::set<std::u16string, std::less<>> urls_ ZM_GUARDED_BY(lock_);
};

// The process's registry, made on first use.
RequestedUrlRegistry& GetRequestedUrlRegistry();

}  // namespace htmlui
