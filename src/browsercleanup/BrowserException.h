#pragma once

// A failure code of the browser clean-up service, carried from a clean-up reply to whoever shows it.

#include <cstdint>
#include <exception>

namespace browsercleanup {

class BrowserException : public std::exception {
 public:
  explicit BrowserException(int32_t code) : code_(code) {}

  const char* what() const noexcept override { return "BrowserException"; }
  int32_t Code() const { return code_; }

 private:
  int32_t code_;
};

}  // namespace browsercleanup
