/*
 * Declares the in-process provider of named objects, whose event and mutex methods differ only in
 * the type they pass to the shared templates.
 */
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "win32/CrossProcessHooks.h"
#include "win32/KernelObject.h"

namespace win32::detail {

// The default named-object provider: names known only inside this process.
class LocalNamedObjects final : public NamedObjectProvider {
 public:
  HANDLE CreateEvent(const std::u16string& name, bool manualReset, bool initialState, bool& alreadyExisted) override;
  HANDLE OpenEvent(const std::u16string& name) override;
  HANDLE CreateMutex(const std::u16string& name, bool initialOwner, bool& alreadyExisted) override;
  HANDLE OpenMutex(const std::u16string& name) override;

 private:
  // `make` runs under lock_ and only when no live object has the name.
  template <class T, class Make>
  HANDLE CreateOrOpen(const std::u16string& name, bool& alreadyExisted, Make make);
  template <class T>
  HANDLE Open(const std::u16string& name);

  std::mutex lock_;
  // Guarded by lock_. Weak, so that the map alone never keeps an object alive.
  std::map<std::u16string, std::weak_ptr<KernelObject>> objects_;
};

}  // namespace win32::detail
