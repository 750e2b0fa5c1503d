#pragma once

// Object creation by class id. The classes are the factories that stand-ins and tests register; nothing
// else is installed. A registration may also write the class's server file under HKEY_CLASSES_ROOT, as
// an installed component has it, so that code probing the registry finds the class.

#include <string>

#include "com/Unknown.h"

inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
inline constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
inline constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
inline constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
inline constexpr DWORD CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
inline constexpr DWORD CLSCTX_ALL = CLSCTX_INPROC | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

// CO_E_NOTINITIALIZED without COM on the thread, REGDB_E_CLASSNOTREG for a class nobody registered;
// otherwise the factory's answer.
HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* object);
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, LPVOID serverInfo, REFIID iid, LPVOID* object);

namespace com {

// Registers a factory for a class for its lifetime; the latest registration of a class answers. With a
// server file (a Windows path), HKEY_CLASSES_ROOT "CLSID\{...}\InprocServer32" names that file until the
// registration goes, and the class's key is removed with it.
class ClassRegistration {
 public:
  ClassRegistration(REFCLSID clsid, IClassFactory* factory, std::u16string serverFile = {});
  ~ClassRegistration();
  ClassRegistration(const ClassRegistration&) = delete;
  ClassRegistration& operator=(const ClassRegistration&) = delete;

  // False when the server file could not be written to the registry.
  bool ServerWritten() const { return serverWritten_; }

 private:
  CLSID clsid_;
  uint64_t id_ = 0;
  bool serverWritten_ = false;
};

}  // namespace com
