#pragma once

// The application's hold on the suite's log module: acquired once, on the first call from any thread, and
// released with the holder.

#include <memory>
#include <mutex>

#include "suite/log/LogModule.h"

class LogModuleHolder {
 public:
  std::shared_ptr<kdw::log::LogModule> Get();

 private:
  std::once_flag acquired_;
  std::shared_ptr<kdw::log::LogModule> module_;
};
