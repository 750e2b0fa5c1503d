#pragma once

// The engine's three interfaces as the application object obtains them at start-up from the data library in
// the program folder, and owns them for the whole run. The firewall may stay absent; every caller tests it.

#include <string>

#include "crt/WinTypes.h"
#include "engine/DataLibrary.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroFirewall.h"
#include "engine/interfaces/IZemroLog.h"

// The exit code of a data library that has no kdwGetZemro.
inline constexpr UINT kExitDataLibraryWithoutCore = 0x7FFF0011;

class Zm5_EngineInterfaces {
 public:
  Zm5_EngineInterfaces() = default;
  Zm5_EngineInterfaces(const Zm5_EngineInterfaces&) = delete;
  Zm5_EngineInterfaces& operator=(const Zm5_EngineInterfaces&) = delete;

  // Loads the library from `programFolder` and obtains the core and the log, registers `sink` with the core,
  // then obtains the firewall and registers `firewallSink` with it when the library gives one. False when
  // start-up cannot go on; no interface is then kept. A library without kdwGetZemro shows a box and ends
  // the process at once.
  bool LoadEngineInterfaces(const std::u16string& programFolder, IZemroNotification* sink,
                            IZfwNotification* firewallSink);
  // Tells the core once that the program leaves, however often it is asked.
  void Disconnect();

  IZemroCore* core() const { return core_; }
  IZemroLog* log() const { return log_; }
  IZemroFirewall* firewall() const { return firewall_; }

 private:
  bool ObtainInterfaces(IZemroNotification* sink, IZfwNotification* firewallSink);
  static void EndForLibraryWithoutCore(DWORD error);

  engine::DataLibrary library_;
  IZemroCore* core_ = nullptr;
  IZemroLog* log_ = nullptr;
  IZemroFirewall* firewall_ = nullptr;
  bool disconnected_ = false;
};
