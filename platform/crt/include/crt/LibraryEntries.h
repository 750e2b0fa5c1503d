#pragma once

#include <type_traits>

#include <dlfcn.h>

namespace crt {

// Resolves each entry point of a library loaded with dlopen by its name, given as pairs of the name and where its
// address goes; false when one is missing. For the libraries loaded when first used rather than at every start.
template <class... Entries>
bool ResolveEach(void* library, const Entries&... entries) {
  auto resolve = [library](const auto& entry) {
    *entry.second = reinterpret_cast<std::remove_reference_t<decltype(*entry.second)>>(dlsym(library, entry.first));
    return *entry.second != nullptr;
  };
  return (resolve(entries) && ...);
}

}  // namespace crt
