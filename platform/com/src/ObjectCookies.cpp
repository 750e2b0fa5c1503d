#include <map>
#include <mutex>

#include "com/Accessibility.h"
#include "com/ComPtr.h"

namespace {

struct CookieTable {
  std::mutex lock;
  std::map<LRESULT, com::ComPtr<IUnknown>> objects;
  LRESULT next = 1;
};

CookieTable& Cookies() {
  static auto* table = new CookieTable;
  return *table;
}

}  // namespace

LRESULT LresultFromObject(REFIID iid, WPARAM, LPUNKNOWN object) {
  if (!object) return E_INVALIDARG;
  com::ComPtr<IUnknown> held;
  const HRESULT asked = object->QueryInterface(iid, held.PutVoid());
  if (FAILED(asked)) return asked;
  CookieTable& table = Cookies();
  std::lock_guard guard(table.lock);
  const LRESULT cookie = table.next++;
  table.objects.emplace(cookie, std::move(held));
  return cookie;
}

HRESULT ObjectFromLresult(LRESULT result, REFIID iid, WPARAM, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  com::ComPtr<IUnknown> held;
  {
    CookieTable& table = Cookies();
    std::lock_guard guard(table.lock);
    const auto found = table.objects.find(result);
    if (found == table.objects.end()) return E_INVALIDARG;
    held = std::move(found->second);
    table.objects.erase(found);
  }
  return held->QueryInterface(iid, object);
}
