#include "suite/common/SharedObjects.h"

#include "crt/Format.h"
#include "win32/Mutex.h"

namespace {

std::u16string NameOf(const char16_t* kind, DWORD id) { return crt::FormatW(u"Zemro%s_%08X", kind, id); }

}  // namespace

HANDLE secCreateSharedEvent(LPSECURITY_ATTRIBUTES attributes, DWORD id, DWORD openOnly) {
  const std::u16string name = NameOf(u"SharedEvent", id);
  if (openOnly != 0) {
    return OpenEventW(EVENT_ALL_ACCESS, FALSE, name.c_str());
  }
  return CreateEventW(attributes, FALSE, FALSE, name.c_str());
}

HANDLE secOpenSharedEvent(DWORD access, DWORD id) {
  return OpenEventW(access, FALSE, NameOf(u"SharedEvent", id).c_str());
}

HANDLE secCreateSharedMutex(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, DWORD id, DWORD) {
  return CreateMutexW(attributes, initialOwner, NameOf(u"SharedMutex", id).c_str());
}

LPSECURITY_ATTRIBUTES dep_secGetPublicSecurity() {
  // No descriptor: every account of the machine may use the object, which is all "public" asks here.
  static SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
  return &attributes;
}
