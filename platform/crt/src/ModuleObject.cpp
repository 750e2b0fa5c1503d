#include "crt/ModuleObject.h"

#include <atomic>

namespace crt {
namespace {

struct AdoptedObject {
  void* object;
  void (*destroy)(void*);
  AdoptedObject* next;
};

// Trivially destructible, so the program's list outlives its statics like the objects it holds.
constinit std::atomic<AdoptedObject*> g_adopted{nullptr};

}  // namespace

namespace detail {

void AdoptModuleObject(void* object, void (*destroy)(void*)) {
  auto* adopted = new AdoptedObject{object, destroy, g_adopted.load()};
  while (!g_adopted.compare_exchange_weak(adopted->next, adopted)) {
  }
}

}  // namespace detail

ModuleObjectsOwner::~ModuleObjectsOwner() {
  AdoptedObject* adopted = g_adopted.exchange(nullptr);
  while (adopted != nullptr) {
    AdoptedObject* const next = adopted->next;
    adopted->destroy(adopted->object);
    delete adopted;
    adopted = next;
  }
}

}  // namespace crt
