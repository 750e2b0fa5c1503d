/*
 * Passes an object from the thread that serves it to a client by way of a number.
 * LresultFromObject stores the object with its thread's channel under a new cookie, and
 * ObjectFromLresult takes it out again, so a cookie works once. The mutex covers only the table;
 * interface queries and marshalling run outside it.
 */
#include <map>
#include <mutex>
#include <optional>

#include "MarshalledAccessible.h"
#include "OwnerThreadChannel.h"
#include "com/Accessibility.h"
#include "com/ComPtr.h"
#include "crt/ModuleObject.h"
#include "win32/MessageQueue.h"

namespace {

// A cookie's object and the thread that served it (the window's thread, in its WM_GETOBJECT handler).
struct ServedObject {
  com::ComPtr<IUnknown> object;
  com::OwnerThreadChannel owner;
};

struct CookieTable {
  std::mutex lock;
  std::map<LRESULT, ServedObject> objects;
  // Cookies start at 1 and count up, which keeps them apart from failed HRESULTs, which are
  // negative.
  LRESULT next = 1;
};

CookieTable& Cookies() {
  static auto* table = crt::NewModuleObject<CookieTable>();
  return *table;
}

}  // namespace

LRESULT LresultFromObject(REFIID iid, WPARAM, LPUNKNOWN object) {
  if (!object) {
    return E_INVALIDARG;
  }
  com::ComPtr<IUnknown> held;
  const HRESULT asked = object->QueryInterface(iid, held.PutVoid());
  if (FAILED(asked)) {
    return asked;
  }
  ServedObject served{std::move(held), com::OwnerThreadChannel::ForCurrentThread()};
  CookieTable& table = Cookies();
  std::lock_guard guard(table.lock);
  const LRESULT cookie = table.next++;
  table.objects.emplace(cookie, std::move(served));
  return cookie;
}

HRESULT ObjectFromLresult(LRESULT result, REFIID iid, WPARAM, void** object) {
  if (!object) {
    return E_POINTER;
  }
  *object = nullptr;
  com::ComPtr<IUnknown> held;
  // OwnerThreadChannel has no default constructor, so optional holds its place until the entry is
  // found.
  std::optional<com::OwnerThreadChannel> owner;
  {
    CookieTable& table = Cookies();
    std::lock_guard guard(table.lock);
    const auto found = table.objects.find(result);
    if (found == table.objects.end()) {
      return E_INVALIDARG;
    }
    // The entry is used up before the interface is queried, so a failed query still spends the
    // cookie.
    held = std::move(found->second.object);
    owner = found->second.owner;
    table.objects.erase(found);
  }
  if (owner->Thread() == GetCurrentThreadId()) {
    return held->QueryInterface(iid, object);
  }
  // A client on another thread gets the object with every call delivered on the serving thread.
  return com::MarshalledAccessible::Make(held.Detach(), *owner, iid, object);
}
