#pragma once

// What a usage logger is asked: whether it takes an entry, and then the entry's kind and text.

#include <cstdint>
#include <string>

namespace kdw::ui::logs {

// One usage event. Kinds: 0 a view, 1 a click, 2 a page text only the local tracking log records.
struct LogEntry {
  std::u16string text;
  std::u16string label;
  int32_t kind = 0;
};

class Logger {
 public:
  virtual ~Logger() = default;
  // A logger sees the label only here.
  virtual bool Accepts(const LogEntry& entry) const = 0;
  virtual void Log(int32_t kind, const char16_t* text) = 0;
  // From the list's owner while it stops, with the worker possibly inside Log: a logger that waits on something
  // outside the process gives that wait up at once and starts no other, so the list need not wait for it.
  virtual void Interrupt() {}
};

}  // namespace kdw::ui::logs
