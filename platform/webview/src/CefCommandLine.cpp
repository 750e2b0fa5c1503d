/*
 * Turns an argument vector or a single string into a program, switches and plain arguments, and
 * writes them back out. Both Init methods reset the object first and then feed the words after the
 * program to AddWord. Switch names are lower-cased when stored and when looked up, so their case
 * does not matter. GetArgv puts the switches before the arguments, whatever their order in the
 * input, and GetCommandLineString joins its result.
 */
#include "webview/CefCommandLine.h"

#include <algorithm>

#include "crt/CaseFold.h"

namespace {

// One dash is enough for a switch. A lone "-" counts as an argument, and "--" is left out because
// it ends the switches.
bool LooksLikeSwitch(const std::string& word) { return word.size() > 1 && word[0] == '-' && word != "--"; }

std::string Quoted(const std::string& word) { return word.find(' ') == std::string::npos ? word : "\"" + word + "\""; }

// Quotes group spaces and are dropped from the result: a "b c" d gives three words, the second
// being b c. A pair of quotes with nothing between still makes an empty word, because inWord is
// set at the quote. Only spaces separate words.
std::vector<std::string> SplitWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false;
  bool inWord = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (c == ' ' && !quoted) {
      if (inWord) {
        // The exchange hands the finished word over and leaves an empty one for the next.
        words.push_back(std::exchange(word, {}));
      }
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) {
    words.push_back(word);
  }
  return words;
}

}  // namespace

CefRefPtr<CefCommandLine> CefCommandLine::CreateCommandLine() { return new CefCommandLine; }

CefRefPtr<CefCommandLine> CefCommandLine::GetGlobalCommandLine() {
  // Built on the first call and shared from then on, so a change made through one pointer is seen
  // by every holder.
  static CefRefPtr<CefCommandLine> global = CreateCommandLine();
  return global;
}

void CefCommandLine::Reset() {
  program_.clear();
  switches_.clear();
  switchOrder_.clear();
  arguments_.clear();
}

void CefCommandLine::InitFromArgv(int argc, const char* const* argv) {
  Reset();
  if (argc < 1 || !argv) {
    return;
  }
  program_ = CefString(argv[0]);
  bool switchesEnded = false;
  for (int index = 1; index < argc; ++index) {
    // A null entry is taken as an empty word, which ends up as an empty argument.
    AddWord(argv[index] ? argv[index] : "", switchesEnded);
  }
}

void CefCommandLine::InitFromString(const CefString& commandLine) {
  Reset();
  const std::vector<std::string> words = SplitWords(commandLine.ToString());
  if (words.empty()) {
    return;
  }
  program_ = CefString(words[0]);
  bool switchesEnded = false;
  for (size_t index = 1; index < words.size(); ++index) {
    AddWord(words[index], switchesEnded);
  }
}

// The flag belongs to the caller so that it lasts from word to word: after the first "--" every
// word is an argument. Only the first equals sign splits, so "--Mode=a=b" stores the switch "mode"
// with the value "a=b", and "--mode" stores an empty value.
void CefCommandLine::AddWord(const std::string& word, bool& switchesEnded) {
  if (!switchesEnded && word == "--") {
    switchesEnded = true;
  } else if (!switchesEnded && LooksLikeSwitch(word)) {
    const std::string body = word.substr(word.find_first_not_of('-'));
    const size_t equals = body.find('=');
    AppendSwitchWithValue(CefString(body.substr(0, equals)),
                          CefString(equals == std::string::npos ? std::string() : body.substr(equals + 1)));
  } else {
    arguments_.push_back(CefString(word));
  }
}

CefRefPtr<CefCommandLine> CefCommandLine::Copy() const {
  CefRefPtr<CefCommandLine> copy = CreateCommandLine();
  copy->program_ = program_;
  copy->switches_ = switches_;
  copy->switchOrder_ = switchOrder_;
  copy->arguments_ = arguments_;
  return copy;
}

bool CefCommandLine::HasSwitch(const CefString& name) const {
  return switches_.count(CefString(crt::AsciiToLower(name.ToString16()))) != 0;
}

CefString CefCommandLine::GetSwitchValue(const CefString& name) const {
  auto found = switches_.find(CefString(crt::AsciiToLower(name.ToString16())));
  // An empty answer can mean a missing switch or one without a value; HasSwitch tells them apart.
  return found == switches_.end() ? CefString() : found->second;
}

void CefCommandLine::AppendSwitchWithValue(const CefString& name, const CefString& value) {
  const CefString key(crt::AsciiToLower(name.ToString16()));
  // Only a new name joins the order list. A repeated switch replaces the value but keeps its first
  // position, so GetArgv writes it once.
  if (switches_.insert_or_assign(key, value).second) {
    switchOrder_.push_back(key);
  }
}

void CefCommandLine::GetArgv(std::vector<CefString>& argv) const {
  argv.clear();
  argv.push_back(program_);
  for (const CefString& name : switchOrder_) {
    const CefString& value = switches_.at(name);
    argv.push_back(CefString("--" + name.ToString() + (value.empty() ? "" : "=" + value.ToString())));
  }
  // An argument such as "-x" got here after a "--"; without writing that marker again, parsing the
  // output would turn it into a switch.
  const bool needsEnd = std::any_of(arguments_.begin(), arguments_.end(),
                                    [](const CefString& argument) { return LooksLikeSwitch(argument.ToString()); });
  if (needsEnd) {
    argv.push_back(CefString("--"));
  }
  argv.insert(argv.end(), arguments_.begin(), arguments_.end());
}

CefString CefCommandLine::GetCommandLineString() const {
  std::vector<CefString> argv;
  GetArgv(argv);
  std::string text;
  for (const CefString& word : argv) {
    text += (text.empty() ? "" : " ") + Quoted(word.ToString());
  }
  return CefString(text);
}
