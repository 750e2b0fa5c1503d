/*
 * Finds functions in the already loaded HTML engine, without loading it or adding a reference.
 */
#include "htmlui/EngineExports.h"

namespace htmlui {

HMODULE EngineModule() { return GetModuleHandleW(u"HTMLayout.dll"); }

FARPROC FindEngineExport(const char* name) {
  const HMODULE engine = EngineModule();
  return engine != nullptr ? GetProcAddress(engine, name) : nullptr;
}

}  // namespace htmlui
