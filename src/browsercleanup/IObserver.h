#pragma once

namespace bcu {

// Told that something in the browser clean-up component changed; runs on whichever thread made the change.
class IObserver {
 public:
  virtual void Update() = 0;

 protected:
  ~IObserver() = default;
};

}  // namespace bcu
