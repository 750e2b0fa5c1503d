/*
 * Tracks COM initialization for each thread and provides the task memory allocator. Each thread
 * keeps a nesting count and its threading model, and CoUninitialize has to balance both S_OK and
 * S_FALSE from CoInitializeEx. An atomic counter follows how many threads have a count above zero.
 * The CoTaskMem functions sit on the C heap, and the IMalloc object forwards to them.
 */
#include "com/ComInit.h"

#include <atomic>
#include <cstdlib>

#include <malloc.h>

namespace {

struct ThreadApartment {
  ULONG count = 0;
  DWORD model = COINIT_APARTMENTTHREADED;
};

ThreadApartment& CurrentApartment() {
  thread_local ThreadApartment apartment;
  return apartment;
}

std::atomic<size_t> g_initializedThreads{0};

// Only the apartment bit takes part in the model comparison, so calls that differ in other flags
// still nest.
DWORD ModelOf(DWORD flags) { return flags & COINIT_APARTMENTTHREADED; }

// The task allocator as an object, for callers that take it through CoGetMalloc. It lives as long as
// the process, so its reference count means nothing.
class TaskAllocator final : public IMalloc {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) {
      return E_POINTER;
    }
    if (iid == IID_IUnknown || iid == IID_IMalloc) {
      *object = static_cast<IMalloc*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  void* Alloc(SIZE_T size) override { return CoTaskMemAlloc(size); }
  void* Realloc(void* block, SIZE_T size) override { return CoTaskMemRealloc(block, size); }
  void Free(void* block) override { CoTaskMemFree(block); }
  // The usable size can exceed the size that was requested. Null gives -1, as there is no block to
  // measure.
  SIZE_T GetSize(void* block) override { return block ? malloc_usable_size(block) : static_cast<SIZE_T>(-1); }
  int DidAlloc(void*) override { return -1; }
  void HeapMinimize() override {}
};

}  // namespace

HRESULT CoInitializeEx(LPVOID, DWORD flags) {
  ThreadApartment& apartment = CurrentApartment();
  if (apartment.count == 0) {
    apartment.model = ModelOf(flags);
    apartment.count = 1;
    ++g_initializedThreads;
    return S_OK;
  }
  // A mismatch leaves the count untouched, so the refused call must not be paired with
  // CoUninitialize.
  if (apartment.model != ModelOf(flags)) {
    return RPC_E_CHANGED_MODE;
  }
  ++apartment.count;
  return S_FALSE;
}

HRESULT CoInitialize(LPVOID reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize() {
  ThreadApartment& apartment = CurrentApartment();
  // The check before the decrement makes a surplus call harmless; without it the unsigned count
  // would wrap and the thread would seem initialized.
  if (apartment.count > 0 && --apartment.count == 0) {
    --g_initializedThreads;
  }
}

HRESULT OleInitialize(LPVOID reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

void OleUninitialize() { CoUninitialize(); }

// Zero is raised to one byte so that an empty request still gets a distinct block, and in the
// realloc below so that size 0 does not free the block.
LPVOID CoTaskMemAlloc(SIZE_T size) { return std::malloc(size == 0 ? 1 : size); }

LPVOID CoTaskMemRealloc(LPVOID block, SIZE_T size) { return std::realloc(block, size == 0 ? 1 : size); }

void CoTaskMemFree(LPVOID block) { std::free(block); }

HRESULT CoGetMalloc(DWORD, IMalloc** malloc) {
  if (!malloc) {
    return E_INVALIDARG;
  }
  static TaskAllocator allocator;
  *malloc = &allocator;
  return S_OK;
}

namespace com {

bool IsComInitialized() { return CurrentApartment().count > 0; }

size_t ComInitializedThreads() { return g_initializedThreads; }

}  // namespace com
