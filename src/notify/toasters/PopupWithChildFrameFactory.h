#pragma once

// The one factory of child-frame popups, shared by every request that asks for them.

#include <memory>

#include "notify/core/ZmToasterFactory.h"

std::shared_ptr<ZmToasterFactory> GetPopupWithChildFrameFactory();
