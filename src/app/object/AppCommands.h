#pragma once

// The application's vocabulary of page commands: the subsystems' tables put together. Each subsystem writes its
// words once, in its own folder.

#include <functional>
#include <span>
#include <string_view>
#include <utility>

#include "htmlui/ZmAppContext.h"

namespace app {

struct AppCommandHosts;

// One word and what runs it: a subsystem's word on the context or on the host the application made for that
// subsystem.
class AppCommandRow {
 public:
  using ContextHandler = decltype(ZmAppCommand::handler);
  using HostHandler = std::function<void(AppCommandHosts& hosts, ZmHtm_Command& command)>;

  AppCommandRow(std::u16string_view word, ContextHandler handler) : word(word), handler_(handler) {}
  AppCommandRow(std::u16string_view word, HostHandler handler) : word(word), hostHandler_(std::move(handler)) {}

  void Run(ZmAppContext& context, AppCommandHosts& hosts, ZmHtm_Command& command) const;
  // Null but for a word that needs only the context.
  ContextHandler Handler() const { return handler_; }

  std::u16string_view word;

 private:
  ContextHandler handler_ = nullptr;
  HostHandler hostHandler_;
};

using AppCommandTable = std::span<const AppCommandRow>;

AppCommandTable AppCommands();
// The row of exactly that word (case and blanks count); null when the vocabulary has none.
const AppCommandRow* FindAppCommand(AppCommandTable table, std::u16string_view word);

}  // namespace app
