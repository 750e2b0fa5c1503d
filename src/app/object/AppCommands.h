#pragma once

// The application's vocabulary of page commands: the subsystems' tables put together with the application's own
// rows. Each subsystem writes its words once, in its own folder; the application writes only the words whose
// handlers are its own.

#include <functional>
#include <span>
#include <string_view>
#include <utility>

#include "htmlui/ZmAppContext.h"

class Zm5_App;

namespace app {

struct AppCommandHosts;

// One word and what runs it: a subsystem's word on the context or on the host the application made for that
// subsystem, a word of the application's own on the member of the application it names.
class AppCommandRow {
 public:
  using ContextHandler = decltype(ZmAppCommand::handler);
  using HostHandler = std::function<void(AppCommandHosts& hosts, ZmHtm_Command& command)>;
  using CommandMember = void (Zm5_App::*)(ZmHtm_Command& command);
  using PlainMember = void (Zm5_App::*)();

  AppCommandRow(std::u16string_view word, ContextHandler handler) : word(word), handler_(handler) {}
  AppCommandRow(std::u16string_view word, HostHandler handler) : word(word), hostHandler_(std::move(handler)) {}
  AppCommandRow(std::u16string_view word, CommandMember member) : word(word), member_(member) {}
  AppCommandRow(std::u16string_view word, PlainMember member) : word(word), plainMember_(member) {}

  void Run(Zm5_App& application, AppCommandHosts& hosts, ZmHtm_Command& command) const;
  // Null but for a word that needs only the context.
  ContextHandler Handler() const { return handler_; }

  std::u16string_view word;

 private:
  ContextHandler handler_ = nullptr;
  HostHandler hostHandler_;
  CommandMember member_ = nullptr;
  PlainMember plainMember_ = nullptr;
};

using AppCommandTable = std::span<const AppCommandRow>;

AppCommandTable AppCommands();
// The row of exactly that word (case and blanks count); null when the vocabulary has none.
const AppCommandRow* FindAppCommand(AppCommandTable table, std::u16string_view word);

}  // namespace app
