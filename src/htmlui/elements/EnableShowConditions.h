#pragma once

// The "show_when" and "enable_when" conditions of page elements: an element is shown ("visibility")
// and enabled (the disabled state) only while its condition holds. A condition is a function of the
// application ("IsPremium()"), a setting ("config:<definition>==<expected>") or elements of the page
// ("#a,#b" or "#level:value==3"), each optionally negated with a leading "!".

#include "hlengine/EngineTypes.h"

class ZmConfigFactory;
class ZmAppServices;

namespace htmlui {

// The elements with conditions in the subtree of `scope` (chosen by the flag as for bound values) get
// their conditions applied; elements named by element conditions are searched under `scope` and then
// inside the documents of its frames. `application` may be null: function conditions then hold.
void ApplyEnableShowWhen(HELEMENT scope, int flag, ZmConfigFactory* factory, ZmAppServices* application);

}  // namespace htmlui
