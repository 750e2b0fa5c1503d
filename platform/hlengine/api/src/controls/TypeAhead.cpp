#include "TypeAhead.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "OptionList.h"
#include "crt/CaseFold.h"
#include "crt/Clock.h"
#include "hlengine/Element.h"

namespace hlengine::controls {
namespace {

constexpr uint64_t kPrefixMilliseconds = 1000;

// Only one control has the keyboard at a time; the control is compared, never followed.
struct Typed {
  const Element* control = nullptr;
  std::u16string prefix;
  uint64_t at = 0;
};

Typed& LastTyped() {
  thread_local Typed typed;
  return typed;
}

bool BeginsWith(std::u16string_view text, std::u16string_view prefix) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t' || text.front() == u'\n')) {
    text.remove_prefix(1);
  }
  return text.size() >= prefix.size() && crt::EqualsIgnoreAsciiCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace

Element* TypeAhead(const Element& control, Element& list, char16_t typed) {
  Typed& last = LastTyped();
  const uint64_t now = crt::CurrentClock().TickCount();
  if (last.control != &control || now - last.at > kPrefixMilliseconds) {
    last.prefix.clear();
  }
  last.control = &control;
  last.at = now;
  last.prefix += typed;
  const std::vector<Element*> options = OptionsOf(list);
  const Element* chosen = CurrentOption(list);
  size_t current = options.size();
  for (size_t i = 0; i < options.size(); ++i) {
    if (options[i] == chosen) {
      current = i;
    }
  }
  // A longer prefix may still fit the current option; a single letter, or one letter typed again and
  // again, looks past it.
  const bool oneLetter = last.prefix.find_first_not_of(last.prefix.front()) == std::u16string::npos;
  const std::u16string_view wanted = oneLetter ? std::u16string_view(last.prefix).substr(0, 1) : last.prefix;
  const size_t start = current == options.size() ? 0 : current + (oneLetter ? 1 : 0);
  for (size_t step = 0; step < options.size(); ++step) {
    Element* option = options[(start + step) % options.size()];
    if (BeginsWith(option->InnerText(), wanted)) {
      return option;
    }
  }
  return nullptr;
}

}  // namespace hlengine::controls
