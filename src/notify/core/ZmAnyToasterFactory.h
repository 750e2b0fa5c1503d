#pragma once

// The factory of one popup window class.

#include <memory>

#include "notify/core/ZmToaster.h"
#include "notify/core/ZmToasterFactory.h"

template <typename T>
class ZmAnyToasterFactory : public ZmToasterFactory {
 public:
  std::unique_ptr<ZmToaster> Create() override { return std::make_unique<T>(); }
};
