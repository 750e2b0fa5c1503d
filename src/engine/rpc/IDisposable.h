#pragma once

namespace zsp {

// Something lasting that stops when its last reference is released.
class IDisposable {
 public:
  virtual ~IDisposable() = default;
};

}  // namespace zsp
