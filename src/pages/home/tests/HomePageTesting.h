#pragma once

// A page of the home page's behaviours in an HTML window of an application that records what it is asked and
// reaches the simulated engine (core and firewall), with the English language module and the manual clock.

#include <cstdint>
#include <string>
#include <vector>

#include "app/base/testing/ContextApp.h"
#include "pages/testing/PageTest.h"

namespace home::testing {

using HomeApp = apptest::ContextApp;

class HomePageTest : public pagetest::PageTest<HomeApp> {
 protected:
  HomePageTest();

  // The ids of the children of the element the selector finds.
  std::vector<std::u16string> ChildIds(const char* selector) const;
  void InstallComponent(const std::u16string& component) const;
  void SetProperty(const std::u16string& url, int32_t value) const;
};

}  // namespace home::testing
