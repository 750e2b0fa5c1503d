/*
 * Fills one table of function pointers for icon extraction and item lists on the first call of
 * GetShellEntryPoints, and hands that same table to later callers. Callers check a pointer, or
 * HasItemLists, before use.
 */
#include "sandbox/securedesktop/ShellEntryPoints.h"

#include "modules/Modules.h"

namespace sandbox {

namespace {

constexpr WORD kFindLastIdOrdinal = 16;
constexpr WORD kCloneOrdinal = 18;
constexpr WORD kRemoveLastIdOrdinal = 17;
constexpr WORD kFreeOrdinal = 155;

template <typename Function>
Function Lookup(HMODULE module, LPCSTR name) {
  // A library that could not be found gives null, just as a function it lacks does.
  return module != nullptr ? reinterpret_cast<Function>(GetProcAddress(module, name)) : nullptr;
}

// GetProcAddress reads a pointer whose value fits in the low word, such as 16, as an ordinal
// instead of a name.
LPCSTR Ordinal(WORD number) { return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(number)); }

ShellEntryPoints LookUp() {
  ShellEntryPoints found;
  const HMODULE user32 = GetModuleHandleW(u"user32.dll");
  found.privateExtractIcons = Lookup<ShellEntryPoints::PrivateExtractIconsFunction>(user32, "PrivateExtractIconsW");
  // Kept loaded for the process's life, as the functions are.
  const HMODULE shell32 = LoadLibraryW(u"shell32.dll");
  found.findLastId = Lookup<ShellEntryPoints::FindLastIdFunction>(shell32, Ordinal(kFindLastIdOrdinal));
  found.clone = Lookup<ShellEntryPoints::CloneFunction>(shell32, Ordinal(kCloneOrdinal));
  found.removeLastId = Lookup<ShellEntryPoints::RemoveLastIdFunction>(shell32, Ordinal(kRemoveLastIdOrdinal));
  found.free = Lookup<ShellEntryPoints::FreeFunction>(shell32, Ordinal(kFreeOrdinal));
  return found;
}

}  // namespace

const ShellEntryPoints& GetShellEntryPoints() {
  // The language runs this initialization once, even when several threads call first together.
  static const ShellEntryPoints entryPoints = LookUp();
  return entryPoints;
}

}  // namespace sandbox
