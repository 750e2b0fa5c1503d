#pragma once

// What every parsed command is: a text that knows how to run itself and name its verb.

#include <string>
#include <string_view>

#include "crt/WinTypes.h"

class Command {
 public:
  explicit Command(std::u16string_view text) : text_(text) {}
  virtual ~Command() = default;
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  virtual bool Execute(HWND window) = 0;
  // The verb's characters, or an empty text.
  virtual std::u16string GetVerbText() const = 0;

  const std::u16string& Text() const { return text_; }

 protected:
  std::u16string text_;
};
