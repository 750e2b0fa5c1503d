#pragma once

// The maker's exception classes: a standard exception that carries a 32-bit error code and a UTF-8 message
// made from a wide format. `fatal` is an error the caller cannot handle where it happens.

#include <exception>
#include <span>
#include <string>

#include "crt/Format.h"
#include "crt/WinTypes.h"

namespace kdw::exceptions {
namespace detail {

class base : public std::exception {
 public:
  // An empty or null format gives an empty message.
  base(DWORD code, const char16_t* format, std::span<const crt::FormatArg> args);

  const char* what() const noexcept override { return message_.c_str(); }
  DWORD code() const { return code_; }

 private:
  std::string message_;
  DWORD code_;
};

}  // namespace detail

class fatal : public detail::base {
 public:
  template <typename... Args>
  fatal(DWORD code, const char16_t* format, const Args&... args)
      : fatal(code, format, {crt::FormatArg(args)..., crt::FormatArg(0)}, sizeof...(Args)) {}

 private:
  template <size_t N>
  fatal(DWORD code, const char16_t* format, const crt::FormatArg (&args)[N], size_t count)
      : detail::base(code, format, std::span<const crt::FormatArg>(args, count)) {}
};

}  // namespace kdw::exceptions
