/*
 * Chains the find, load and lock calls, each running only if the one before succeeded, so one null
 * test covers every failure. The length comes from the resource, not from a terminator.
 */
#include "htmlui/resources/ModuleResourceBytes.h"

#include "modules/Modules.h"

namespace htmlui {

std::optional<std::string_view> ModuleResourceBytes(HMODULE module, LPCWSTR name, LPCWSTR type) {
  HRSRC resource = module != nullptr ? FindResourceW(module, name, type) : nullptr;
  HGLOBAL data = resource != nullptr ? LoadResource(module, resource) : nullptr;
  const void* bytes = data != nullptr ? LockResource(data) : nullptr;
  if (bytes == nullptr) {
    return std::nullopt;
  }
  return std::string_view(static_cast<const char*>(bytes), SizeofResource(module, resource));
}

}  // namespace htmlui
