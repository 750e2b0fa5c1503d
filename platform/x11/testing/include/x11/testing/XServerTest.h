#pragma once

// A test suite that shares one private X server among its tests and skips them where there is none.

#include <gtest/gtest.h>

#include "x11/testing/PrivateXServer.h"

namespace x11test {

class XServerTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new PrivateXServer(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  // Derived suites call this first and return when the test is skipped.
  void SetUp() override {
    if (server_->Display().empty()) {
      GTEST_SKIP() << server_->Missing();
    }
  }

  static const std::string& Display() { return server_->Display(); }

 private:
  static inline PrivateXServer* server_ = nullptr;
};

}  // namespace x11test
