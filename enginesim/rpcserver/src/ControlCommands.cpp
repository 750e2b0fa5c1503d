/*
 * Turns a line of text into a call on the service, and the outcome into a line of answer. Run
 * takes the first word, finds its lambda in a table and passes it the service and the rest of the
 * line, which the lambda reads from left to right through Arguments. A missing or malformed
 * argument travels as an exception up to Run, which makes it the answer.
 */
#include "enginesim/rpcserver/ControlCommands.h"

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "enginesim/rpcserver/RpcServices.h"

namespace enginesim {

namespace {

// A cursor over the rest of the line: every reader moves the one stream on, so the order of the
// calls decides which argument each gets. The stream must outlive it.
class Arguments {
 public:
  explicit Arguments(std::istringstream& stream) : stream_(stream) {}

  std::string Word() {
    std::string word;
    if (!(stream_ >> word)) {
      throw std::invalid_argument("missing argument");
    }
    return word;
  }
  LONG Number() {
    const std::string word = Word();
    size_t used = 0;
    const long value = std::stol(word, &used);
    // stol stops at the first character that is no digit: "12x" gives 12 with used 2 of 3, and is
    // refused here. Without digits, or out of range, stol itself throws.
    if (used != word.size()) {
      throw std::invalid_argument("not a number: " + word);
    }
    return static_cast<LONG>(value);
  }
  LONG NumberOr(LONG fallback) { return AtEnd() ? fallback : Number(); }
  // The rest of the line after one separating space.
  std::string Rest() {
    if (stream_.peek() == ' ') {
      stream_.get();
    }
    // When the last word ended the line, nothing can be read and this stays empty:
    // "push-notification 5" passes an empty text.
    std::string rest;
    std::getline(stream_, rest);
    return rest;
  }
  bool AtEnd() {
    // The skipped blanks are gone for good, so a Rest() after this call starts at the next visible
    // character.
    stream_ >> std::ws;
    return stream_.eof();
  }
  std::vector<std::pair<std::string, std::string>> Assignments() {
    std::vector<std::pair<std::string, std::string>> pairs;
    while (!AtEnd()) {
      const std::string word = Word();
      // Splits at the first '=', so "a=b=c" gives "a" and "b=c". A value cannot hold blanks, as
      // the word ends there.
      const size_t equals = word.find('=');
      if (equals == std::string::npos) {
        throw std::invalid_argument("not NAME=VALUE: " + word);
      }
      pairs.emplace_back(word.substr(0, equals), word.substr(equals + 1));
    }
    return pairs;
  }

 private:
  std::istringstream& stream_;
};

using Command = std::function<void(RpcServices&, Arguments&)>;

const std::map<std::string, Command>& Commands() {
  static const std::map<std::string, Command> commands{
      {"state", [](RpcServices& s, Arguments& a) { s.SetState(a.Number()); }},
      {"property",
       [](RpcServices& s, Arguments& a) {
         // Read into a local first, because C++ leaves the order in which a call's arguments are
         // evaluated open. The other commands with several arguments do the same.
         const std::string name = a.Word();
         // Blanks alone after the name count as no value, so they give a null buffer and not an
         // empty string.
         s.SetProperty(name, a.AtEnd() ? std::nullopt : std::optional<std::string>(a.Rest()));
       }},
      {"product",
       [](RpcServices& s, Arguments& a) {
         const std::string id = a.Word();
         s.AddProductToDiscover(id, a.Assignments());
       }},
      {"change-product",
       [](RpcServices& s, Arguments& a) {
         const std::string id = a.Word();
         s.ChangeProduct(id, a.Assignments());
       }},
      {"change-state", [](RpcServices& s, Arguments& a) { s.ChangeState(a.Number()); }},
      {"ids", [](RpcServices& s, Arguments& a) { s.SetProductIds(a.Rest()); }},
      {"journal-count",
       [](RpcServices& s, Arguments& a) {
         const LONG expected = a.Number();
         const std::string start = a.Rest();
         const std::vector<std::string> journal = s.Journal();
         // With no start given, every journal line counts.
         const auto count = std::count_if(journal.begin(), journal.end(),
                                          [&start](const std::string& line) { return line.starts_with(start); });
         if (count != expected) {
           throw std::invalid_argument(std::to_string(count) + " lines begin with " + start);
         }
       }},
      {"return-next",
       [](RpcServices& s, Arguments& a) {
         const std::string procedure = a.Word();
         s.ReturnNext(procedure, a.Number());
       }},
      {"fault-next",
       [](RpcServices& s, Arguments& a) {
         const std::string procedure = a.Word();
         s.FaultNext(procedure, a.Number());
       }},
      {"drop-next", [](RpcServices& s, Arguments& a) { s.DropNext(a.Word()); }},
      {"push-status",
       [](RpcServices& s, Arguments& a) {
         const LONG result = a.Number();
         s.PushStatus(result, a.NumberOr(0));
       }},
      {"push-notification",
       [](RpcServices& s, Arguments& a) {
         const LONG result = a.Number();
         s.PushNotification(result, a.Rest());
       }},
      {"discovery-end", [](RpcServices& s, Arguments& a) { s.PushDiscoveryEnd(a.Number()); }},
      {"discoveries-end", [](RpcServices& s, Arguments& a) { s.EndDiscoveries(a.Number()); }},
      {"wait-pending",
       [](RpcServices& s, Arguments& a) {
         const std::string procedure = a.Word();
         s.WaitUntilPending(procedure, static_cast<size_t>(a.Number()));
       }},
      {"wait-journal", [](RpcServices& s, Arguments& a) { s.WaitForJournal(a.Rest()); }},
  };
  return commands;
}

}  // namespace

// Arguments beyond those a command reads are ignored: "state 2 3" sets 2 and answers "ok". An
// empty line answers "error: missing argument". A wait command holds back the answer until its
// wait is over.
std::string ControlCommands::Run(const std::string& line) {
  std::istringstream stream(line);
  Arguments arguments(stream);
  try {
    const std::string name = arguments.Word();
    const auto command = Commands().find(name);
    if (command == Commands().end()) {
      return "error: unknown command " + name;
    }
    command->second(services_, arguments);
    return "ok";
  } catch (const std::exception& failure) {
    return std::string("error: ") + failure.what();
  }
}

}  // namespace enginesim
