#pragma once

// What the UI condition keywords are answered from in the running program: the product state, the engine, the
// utility object and the application's UI values.

#include "app/base/conditions/UiConditions.h"

class ZmAppContext;
class ZmAppServices;

UiConditionContext AppUiConditions(ZmAppContext& context, ZmAppServices& services);
