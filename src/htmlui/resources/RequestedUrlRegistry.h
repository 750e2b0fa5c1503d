#pragma once

// The URLs the program requested itself (remote-content elements and the like). Pages that ask for one of
// them get it through the program's own request, so the HTML windows do not keep them for the cache.

#include <set>
#include <string>
#include <string_view>

#include "htmlui/CriticalSection.h"

namespace htmlui {

class RequestedUrlRegistry {
 public:
  void Add(std::u16string_view url);
  // Exact comparison.
  bool Contains(std::u16string_view url);
  void Clear();

 private:
  CriticalSection lock_;
  std::set<std::u16string, std::less<>> urls_;
};

// The process's registry, made on first use.
RequestedUrlRegistry& GetRequestedUrlRegistry();

}  // namespace htmlui
