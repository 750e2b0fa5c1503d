#pragma once

// The home-network page in an HTML window of an application that records what it is asked and reaches the
// simulated engine's core and log, on the manual clock. The engine's results file and its scan session are set
// through the engine's own store.

#include <cstdint>
#include <string>
#include <string_view>

#include "app/base/testing/ContextApp.h"
#include "pages/homenetwork/ZmBehav_HomeNetworkSecurity.h"
#include "pages/testing/PageTest.h"

namespace homenetwork::testing {

class HomeNetworkPageTest : public pagetest::PageTest<apptest::ContextApp> {
 protected:
  HomeNetworkPageTest();

  // The engine's results file holds exactly these bytes; without a call it holds none.
  void SetResults(std::string_view bytes) const;
  // The home-network task's session as the engine keeps it: "state;progress;reads".
  void SetSession(const std::u16string& session) const;
  void ClearJournal() const { engine_.ClearJournal(); }
  // Moves the manual clock on and runs the timers that came due.
  void Advance(uint64_t milliseconds);
  // How many times the log of the task is read while the clock moves on by `milliseconds`.
  size_t ReadsDuring(uint64_t milliseconds);
  bool Press(const char16_t* command, const char* target);

  ZmBehav_HomeNetworkSecurity* page_ = nullptr;
};

}  // namespace homenetwork::testing
