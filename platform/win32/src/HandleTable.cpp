/*
 * Maps handle values to reference-counted kernel objects, and holds the step by which waitable
 * objects change state. The table owns one reference per handle, so an object lives until its last
 * handle is closed and the last caller using it lets go. The table has its own mutex, apart from
 * the shared state lock that guards waiting.
 */
#include <map>
#include <mutex>

#include "SharedState.h"
#include "crt/LastError.h"
#include "crt/ModuleObject.h"
#include "win32/KernelObject.h"
#include "win32/Thread.h"
#include "win32/Win32Errors.h"

namespace win32 {

namespace {

struct HandleTable {
  std::mutex lock;
  std::map<uintptr_t, std::shared_ptr<KernelObject>> objects;
  // Multiples of four, as at home, so a handle is never null nor INVALID_HANDLE_VALUE.
  uintptr_t next = 0x100;
};

HandleTable& Table() {
  static auto* table = crt::NewModuleObject<HandleTable>();
  return *table;
}

bool IsPseudoHandle(HANDLE handle) { return handle == GetCurrentProcess() || handle == GetCurrentThread(); }

}  // namespace

void Waitable::ChangeState(const std::function<void()>& change) {
  // The change and the wake-up happen under one lock, so no other holder of it gets in between
  // them.
  std::lock_guard guard(detail::GetState().lock);
  change();
  detail::WakeObjectWaiters();
}

HANDLE InsertHandle(std::shared_ptr<KernelObject> object) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  // Values run 0x100, 0x104, 0x108 and so on. Closed ones are not handed out again, so an old
  // handle does not reach a newer object.
  uintptr_t value = table.next;
  table.next += 4;
  table.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> FindHandle(HANDLE handle) {
  auto& table = Table();
  std::lock_guard guard(table.lock);
  auto found = table.objects.find(reinterpret_cast<uintptr_t>(handle));
  return found == table.objects.end() ? nullptr : found->second;
}

}  // namespace win32

BOOL CloseHandle(HANDLE handle) {
  if (win32::IsPseudoHandle(handle)) {
    return TRUE;
  }
  // Declared outside the block so that the object is destroyed after the table is unlocked; a
  // destructor that closes a handle would otherwise lock the same mutex twice.
  std::shared_ptr<win32::KernelObject> released;
  {
    auto& table = win32::Table();
    std::lock_guard guard(table.lock);
    auto found = table.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (found == table.objects.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    released = std::move(found->second);
    table.objects.erase(found);
  }
  return TRUE;
}

BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target, DWORD access,
                     BOOL inherit, DWORD options) {
  static_cast<void>(access);
  static_cast<void>(inherit);
  if (sourceProcess != GetCurrentProcess() || targetProcess != GetCurrentProcess() || !target) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The pseudo handle means whichever thread uses it, so it is resolved to the calling thread's
  // object before a real handle is made.
  auto object = source == GetCurrentThread() ? win32::detail::CurrentThreadObject() : win32::FindHandle(source);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *target = win32::InsertHandle(std::move(object));
  // Closed last, once the new handle holds its own reference. The failures above leave the source
  // open.
  if (options & DUPLICATE_CLOSE_SOURCE) {
    CloseHandle(source);
  }
  return TRUE;
}
