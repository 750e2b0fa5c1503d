#pragma once

// The scan pages' behaviours that pages ask the per-element factory for, one object per element.

#include "app/base/runtime/ZmBehav_Factory.h"

PerElementBehaviors ScanPerElementBehaviors();
