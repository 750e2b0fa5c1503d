/*
 * Copies a given library into a temporary Windows prefix as kdwData.dll, loads it and keeps the
 * handle in control_. The helpers look up the library's test exports through that handle and cast
 * them to their function types, so Install has to succeed before any of them is called. Code under
 * test that loads the same path shares the module, and so the state the helpers set and read.
 */
#pragma once

// A prefix whose program folder holds the simulated data library, with the library's test control.

#include <cstdint>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/base/runtime/Zm5_EngineInterfaces.h"
#include "crt/Clock.h"
#include "engine/interfaces/SilentNotificationSinks.h"
#include "enginesim/DataLibraryControl.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"
#include "modules/Modules.h"

namespace apptest {

// Has no trailing backslash, so file names appended to it start with one.
inline constexpr const char16_t* kProgramFolder = u"C:\\Program Files\\ZEMRO Software\\Zemro";

class NotificationSink final : public ZmSilentNotificationSink {};
class FirewallSink final : public ZfwSilentNotificationSink {};

class SimulatedEngineTest : public ::testing::Test {
 protected:
  // Call it once per test: copy_file without options fails when the target already exists.
  void Install(const char* library) {
    std::filesystem::path host;
    ASSERT_EQ(machine::MapWindowsPath(std::u16string(kProgramFolder) + u"\\kdwData.dll", host), 0u);
    std::filesystem::create_directories(host.parent_path());
    std::filesystem::copy_file(library, host);
    control_ = LoadLibraryW((std::u16string(kProgramFolder) + u"\\kdwData.dll").c_str());
    ASSERT_NE(control_, nullptr);
  }
  // The engine follows the test's installed clock until the test ends.
  void ShareClock() {
    // Passes the address of whichever clock is current now, so a test installs its own clock
    // first.
    UseClock(&crt::CurrentClock());
    sharesClock_ = true;
  }
  // Before the test's own members (its clock among them) go.
  void TearDown() override {
    if (sharesClock_) {
      UseClock(nullptr);
    }
  }
  ~SimulatedEngineTest() override {
    // The body runs before the members are destroyed, so the library is released while prefix_ and
    // the sinks still exist. The handle is null when Install was not called or did not get as far
    // as loading.
    if (control_ != nullptr) {
      FreeLibrary(control_);
    }
  }

  // One line per recorded engine call with its argument and result, such as
  // "GetComponentState(zis_cmp_vpn) -> 1".
  std::string Journal() const {
    return enginesim::ReadJournal(
        reinterpret_cast<enginesim::JournalFunction>(GetProcAddress(control_, enginesim::kJournalExport)));
  }
  void ClearJournal() const {
    reinterpret_cast<enginesim::ClearJournalFunction>(GetProcAddress(control_, enginesim::kClearJournalExport))();
  }
  void InjectFailure(const char* operation, uint32_t status) const {
    reinterpret_cast<enginesim::InjectFailureFunction>(GetProcAddress(control_, enginesim::kInjectFailureExport))(
        operation, status);
  }

  // A null provider sets the count over all providers, which is kept apart from the count of a
  // named one.
  void SetProviderCounts(const char16_t* provider, uint32_t period, uint32_t scanned, uint32_t detected) const {
    reinterpret_cast<enginesim::SetProviderCountsFunction>(
        GetProcAddress(control_, enginesim::kSetProviderCountsExport))(provider, period, scanned, detected);
  }
  void SetCounter(const char16_t* name, uint32_t period, uint32_t value) const {
    reinterpret_cast<enginesim::SetCounterFunction>(GetProcAddress(control_, enginesim::kSetCounterExport))(
        name, period, value);
  }

  // The engine's enumerations still open and its scan-area texts not released.
  uint32_t OpenEnumerations() const {
    return reinterpret_cast<enginesim::CountFunction>(GetProcAddress(control_, enginesim::kOpenEnumerationsExport))();
  }
  // Null takes a clock given earlier back; the clock must outlive its use by the library.
  void UseClock(crt::Clock* clock) const {
    reinterpret_cast<enginesim::UseClockFunction>(GetProcAddress(control_, enginesim::kUseClockExport))(clock);
  }
  uint32_t UnreleasedAreaTexts() const {
    return reinterpret_cast<enginesim::CountFunction>(
        GetProcAddress(control_, enginesim::kUnreleasedAreaTextsExport))();
  }

  // Declared first, so it is destroyed after the other members.
  machine::TemporaryPrefix prefix_;
  HMODULE control_ = nullptr;
  bool sharesClock_ = false;
  NotificationSink sink_;
  FirewallSink firewallSink_;
};

}  // namespace apptest
