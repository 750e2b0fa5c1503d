/*
 * Acquires the log module under a once flag, so simultaneous first callers wait and then share one
 * module.
 */
#include "app/base/runtime/LogModuleHolder.h"

std::shared_ptr<kdw::log::LogModule> LogModuleHolder::Get() {
  std::call_once(acquired_, [this] { module_ = kdw::log::detail::AcquireLogModule(); });
  return module_;
}
