#pragma once

// The one factory of plain toasters: what the toaster manager makes for a request that names no factory.

#include <memory>

#include "notify/core/ZmToasterFactory.h"

std::shared_ptr<ZmToasterFactory> GetPlainPopupFactory();
