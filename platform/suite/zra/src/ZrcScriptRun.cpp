/*
 * Plays a script line by line against the notifier: a "site" line adds a computer to the shared
 * table, a numbered line calls one notifier method, and the outcome goes to the recorder. Each
 * number is offered first to the switch on the calling thread, then to the one on a separate
 * thread; a number neither knows is recorded as an unknown line. A line is finished before the
 * next one starts, so a question about sites offers the computers added by the lines before it.
 */
#include "ZrcScriptRun.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <thread>
#include <vector>

#include "ScriptLines.h"
#include "ZraSiteTable.h"
#include "crt/Format.h"
#include "crt/Utf.h"
#include "suite/zra/ZRCWksNotifier.h"

namespace {

// The buffers the library hands to the login and password questions.
constexpr uint32_t kEmailUnits = 128;
constexpr uint32_t kPasswordUnits = 64;
constexpr uint32_t kAccountUidUnits = 257;

// Pads with zeros to at least three numbers, so the callers can read indexes 0 to 2 unchecked: "1
// 500" gives 1, 500, 0. Numbers past the third are kept but not read.
std::vector<int32_t> Numbers(const std::string& text) {
  std::istringstream values(text);
  std::vector<int32_t> numbers;
  std::string value;
  while (values >> value) {
    numbers.push_back(zra::ScriptNumber(value));
  }
  numbers.resize(std::max<size_t>(numbers.size(), 3), 0);
  return numbers;
}

// Stops at the first zero unit; a buffer filled to its end without one is converted whole.
template <size_t Units>
std::string Utf8(const std::array<char16_t, Units>& buffer) {
  return crt::Utf16ToUtf8(
      std::u16string_view(buffer.data(), std::find(buffer.begin(), buffer.end(), u'\0') - buffer.begin()));
}

}  // namespace

void ZrcScriptRun::Run(const std::string& script) {
  for (const std::string& line : zra::ScriptLines(script)) {
    RunLine(line);
  }
}

void ZrcScriptRun::RunLine(const std::string& line) {
  if (line.starts_with("site ")) {
    if (!sites_.Add(line.substr(5))) {
      record_("ZRCWksNotifier: unknown line \"" + line + "\"");
    }
    return;
  }
  const size_t space = line.find(' ');
  // For a line without a space, find gives npos and substr takes the whole line as the number.
  const int number = zra::ScriptNumber(line.substr(0, space));
  const std::string argument = space != std::string::npos ? line.substr(space + 1) : std::string();
  if (!RunOnCallingThread(number, argument) && !RunOnOwnThread(number, argument)) {
    record_("ZRCWksNotifier: unknown line \"" + line + "\"");
  }
}

bool ZrcScriptRun::RunOnCallingThread(int number, const std::string& argument) {
  switch (number) {
    case 1:
      AskLogin();
      return true;
    case 2:
      AskSite();
      return true;
    case 3: {
      const std::vector<int32_t> values = Numbers(argument);
      notifier_.ReportError(values[0], values[1], values[2]);
      break;
    }
    case 5:
      notifier_.ReportProgress(crt::Utf8ToUtf16(argument).c_str());
      break;
    case 7:
      AskPassword();
      return true;
    default:
      return false;
  }
  // Only #3 and #5 get here; the questions return earlier because they record their own answers.
  record_(crt::FormatA("ZRCWksNotifier #%d", number) + (argument.empty() ? "" : "(" + argument + ")"));
  return true;
}

// The report is made and finished on the library's thread before the next line runs.
bool ZrcScriptRun::RunOnOwnThread(int number, const std::string& argument) {
  const int32_t value = zra::ScriptNumber(argument);
  std::string result;
  bool known = true;
  // The immediate join keeps the locals captured by reference alive while the thread runs, and
  // lets result and known be read afterwards without a lock.
  std::thread([&] {
    switch (number) {
      case 4:
        notifier_.OnNotice04(value);
        break;
      case 6:
        result = crt::FormatA(" -> %d", notifier_.StartViewer(static_cast<uint32_t>(value)));
        break;
      case 8:
        notifier_.OnControlConnected();
        break;
      case 9:
        notifier_.OnControlDenied();
        break;
      case 10:
        notifier_.OnControlTimedOut();
        break;
      case 11:
        notifier_.OnNotice11();
        break;
      case 12:
        notifier_.OnNotice12();
        break;
      case 13: {
        const std::vector<int32_t> values = Numbers(argument);
        notifier_.OnNotice13(values[0], values[1], values[2]);
        break;
      }
      case 14:
        ReadAccountUid();
        break;
      default:
        known = false;
    }
  }).join();
  // ReadAccountUid records its own line for #14, so a line from here would be a second one.
  if (known && number != 14) {
    record_(crt::FormatA("ZRCWksNotifier #%d", number) + (argument.empty() ? "" : "(" + argument + ")") + result);
  }
  return known;
}

void ZrcScriptRun::AskLogin() {
  std::array<char16_t, kEmailUnits> email{};
  std::array<char16_t, kPasswordUnits> password{};
  const bool given = notifier_.AskLogin(email.data(), kEmailUnits, password.data(), kPasswordUnits);
  record_(crt::FormatA("ZRCWksNotifier #1 -> %d (\"%s\", ***)", given ? 1 : 0, Utf8(email).c_str()));
  std::fill(password.begin(), password.end(), u'\0');
}

void ZrcScriptRun::AskSite() {
  // A question that leaves the index alone is recorded with this value.
  uint32_t index = kNoSiteSelected;
  const bool chosen = notifier_.AskSite(&index, sites_.List());
  record_(crt::FormatA("ZRCWksNotifier #2 -> %d (site %u)", chosen ? 1 : 0, index));
}

void ZrcScriptRun::AskPassword() {
  std::array<char16_t, kPasswordUnits> password{};
  const bool given = notifier_.AskPassword(password.data(), kPasswordUnits);
  record_(crt::FormatA("ZRCWksNotifier #7 -> %d (***)", given ? 1 : 0));
  std::fill(password.begin(), password.end(), u'\0');
}

void ZrcScriptRun::ReadAccountUid() {
  std::array<char16_t, kAccountUidUnits> uid{};
  const DWORD status = notifier_.GetAccountUid(uid.data(), kAccountUidUnits);
  record_(crt::FormatA("ZRCWksNotifier #14 -> %u (\"%s\")", status, Utf8(uid).c_str()));
}
