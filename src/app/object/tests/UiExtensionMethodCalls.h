#pragma once

// The extension methods the application ran, as the simulated engine's journal holds them: each method's name and
// tab-separated argument, oldest first. Waits for the method threads started so far.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/object/Zm5_App.h"
#include "crt/Utf.h"
#include "notify/core/CUiExtensionEventsPoller.h"

namespace apptest {

inline std::vector<std::pair<std::u16string, std::u16string>> UiExtensionMethodCalls(
    Zm5_App& app, const std::function<std::string()>& readJournal) {
  app.UiExtensions().WaitForMethodCalls();
  const std::string journal = readJournal();
  static constexpr std::string_view kCall = "CallUiExtensionMethod(";
  static constexpr std::string_view kEnd = ", 0) -> ";
  std::vector<std::pair<std::u16string, std::u16string>> calls;
  for (size_t at = journal.find(kCall); at != std::string::npos; at = journal.find(kCall, at + 1)) {
    const size_t start = at + kCall.size();
    const size_t end = journal.find(kEnd, start);
    const size_t comma = journal.find(", ", start);
    if (end == std::string::npos || comma == std::string::npos || comma > end) {
      continue;
    }
    calls.emplace_back(crt::Utf8ToUtf16(journal.substr(start, comma - start)),
                       crt::Utf8ToUtf16(journal.substr(comma + 2, end - comma - 2)));
  }
  return calls;
}

}  // namespace apptest
