/*
 * Keeps one maker per type text; lookups compare the view directly, without building a string.
 */
#include "app/frame/WindowedControls.h"

void WindowedControls::Add(std::u16string_view type, WindowedControlMaker make) {
  makers_.insert_or_assign(std::u16string(type), make);
}

WindowedControlMaker WindowedControls::Find(std::u16string_view type) const {
  const auto found = makers_.find(type);
  return found != makers_.end() ? found->second : nullptr;
}
