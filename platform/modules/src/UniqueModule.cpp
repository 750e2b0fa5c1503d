/*
 * Releases a module handle by dropping one reference through FreeLibrary.
 */
#include "modules/UniqueModule.h"

#include "modules/Modules.h"

namespace modules {

void ModuleTraits::Release(HMODULE module) { FreeLibrary(module); }

}  // namespace modules
