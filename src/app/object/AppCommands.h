#pragma once

// The application's vocabulary of page commands, in the order the dispatcher compares them. Every word is
// written once, here: a word whose code is built has its handler, the others the shared recorder, so building
// one replaces one row.

#include <span>
#include <string_view>

#include "htmlui/ZmAppContext.h"

class Zm5_App;

namespace app {

// One word and what runs it: a subsystem's word runs on the context, a word of the application's own on the
// member of the application it names.
class AppCommandRow {
 public:
  using ContextHandler = decltype(ZmAppCommand::handler);
  using CommandMember = void (Zm5_App::*)(ZmHtm_Command& command);
  using PlainMember = void (Zm5_App::*)();

  constexpr AppCommandRow(std::u16string_view word, ContextHandler handler) : word(word), handler_(handler) {}
  constexpr AppCommandRow(std::u16string_view word, CommandMember member) : word(word), member_(member) {}
  constexpr AppCommandRow(std::u16string_view word, PlainMember member) : word(word), plainMember_(member) {}

  void Run(Zm5_App& application, ZmHtm_Command& command) const;
  // Null for a word of the application's own.
  ContextHandler Handler() const { return handler_; }

  std::u16string_view word;

 private:
  ContextHandler handler_ = nullptr;
  CommandMember member_ = nullptr;
  PlainMember plainMember_ = nullptr;
};

using AppCommandTable = std::span<const AppCommandRow>;

AppCommandTable AppCommands();
// The row of exactly that word (case and blanks count); null when the vocabulary has none.
const AppCommandRow* FindAppCommand(AppCommandTable table, std::u16string_view word);

}  // namespace app
