#pragma once

// The scan pages' behaviours that pages ask the per-element factory for, one object per element, each made with
// the application's context.

#include "app/base/runtime/ZmBehav_Factory.h"

PerElementBehaviorsInContext ScanPerElementBehaviors();
