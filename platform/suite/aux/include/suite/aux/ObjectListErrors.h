#pragma once

// What kdwAux throws when a list's file cannot be read.

#include <string>

#include "crt/WinTypes.h"

// The file is missing or is not well-formed XML of the list's format.
class XMLException {
 public:
  XMLException(DWORD code, std::u16string message) : code_(code), message_(std::move(message)) {}
  DWORD getCode() const { return code_; }
  const std::u16string& getMessage() const { return message_; }

 private:
  DWORD code_;
  std::u16string message_;
};

// Well-formed, but not a list of the kind asked for.
class IDOM_DOMException {
 public:
  explicit IDOM_DOMException(DWORD code) : code(code) {}
  DWORD code;
};
