#pragma once

// Objects that live as long as the module holding this copy of the code. In the program that is the whole
// process: they are never destroyed, since threads that outlive main's statics may still use them. A
// library the program loads and frees at run time carries a copy of its own; that copy must leave nothing
// behind when it is freed, so the library declares one ModuleObjectsOwner among its statics.

#include <memory>
#include <utility>

namespace crt {

namespace detail {
void AdoptModuleObject(void* object, void (*destroy)(void*));
}  // namespace detail

// Like new, for an object the module keeps until it ends.
template <class T, class... Arguments>
T* NewModuleObject(Arguments&&... arguments) {
  auto object = std::make_unique<T>(std::forward<Arguments>(arguments)...);
  detail::AdoptModuleObject(object.get(), [](void* adopted) { delete static_cast<T*>(adopted); });
  return object.release();
}

// At namespace scope in a loadable library, in the file the library is linked from first: it is then made
// before any module object and, with the library's statics, destroyed after all of them, last made first.
class ModuleObjectsOwner {
 public:
  ModuleObjectsOwner() = default;
  ~ModuleObjectsOwner();
  ModuleObjectsOwner(const ModuleObjectsOwner&) = delete;
  ModuleObjectsOwner& operator=(const ModuleObjectsOwner&) = delete;
};

}  // namespace crt
