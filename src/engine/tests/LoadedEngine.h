#pragma once

// The simulated engine as the engine's tests meet it: its data library copied into a fresh seeded prefix, loaded as
// the program loads it once the test has written its seed files there, and the test controls of that same loaded
// copy (its journal, injected failures, the clock it goes by).

#include <cstdint>
#include <string>

#include "SeededPrefix.h"
#include "crt/Clock.h"
#include "crt/WinTypes.h"
#include "engine/DataLibrary.h"
#include "engine/DataLibraryExports.h"
#include "modules/Modules.h"

namespace enginetest {

class LoadedEngine {
 public:
  LoadedEngine();
  // Gives the engine its own clock back and lets go of the controls before the library is unloaded.
  ~LoadedEngine();
  LoadedEngine(const LoadedEngine&) = delete;
  LoadedEngine& operator=(const LoadedEngine&) = delete;

  const SeededPrefix& Prefix() const { return prefix_; }
  engine::DataLibrary& Library() { return library_; }
  // The library's path in the prefix.
  const std::u16string& Path() const { return path_; }

  // Loads the library and opens its controls; false when it would not load.
  bool Load();
  // The library's interfaces; null when it does not answer one.
  IZemroCore* Core();
  IZemroLog* Log();
  IZemroFirewall* Firewall();

  // A control export of the loaded copy, as its type in enginesim/DataLibraryControl.h.
  template <typename Function>
  Function Control(const char* exportName) const {
    return reinterpret_cast<Function>(GetProcAddress(control_, exportName));
  }
  std::string Journal() const;
  void InjectFailure(const char* operation, uint32_t status) const;
  // The engine goes by `clock` until it is unloaded.
  void ShareClock(crt::Clock& clock);
  // A value of the engine's own state, as mkprefix and the tests seed it.
  static DWORD SetState(const std::u16string& key, const std::u16string& value);

 private:
  SeededPrefix prefix_;
  std::u16string path_;
  engine::DataLibrary library_;
  HMODULE control_ = nullptr;
  bool clockShared_ = false;
};

}  // namespace enginetest
