/*
 * Holds prepared HTTP answers in one locked table for the whole process, storing and looking them
 * up by the same canonical form of the address.
 */
#include "HttpTable.h"

#include <map>
#include <mutex>

#include "webview/CefUrl.h"

namespace webview::fake {
namespace {

struct Table {
  std::mutex mutex;
  std::map<std::string, HttpAnswer> answers;
};

Table& Answers() {
  static Table table;
  return table;
}

// Addresses compare in their canonical form.
std::string Canonical(const std::string& url) {
  CefURLParts parts;
  if (!CefParseURL(CefString(url), parts)) {
    // An address that does not parse stands for itself, so it is still found when asked for in the
    // same spelling.
    return url;
  }
  parts.fragment.clear();
  CefString spec;
  CefCreateURL(parts, spec);
  return spec.ToString();
}

}  // namespace

void ServeHttp(const std::string& url, HttpAnswer answer) {
  std::lock_guard lock(Answers().mutex);
  Answers().answers[Canonical(url)] = std::move(answer);
}

void ForgetHttp() {
  std::lock_guard lock(Answers().mutex);
  Answers().answers.clear();
}

std::optional<HttpAnswer> HttpAnswerFor(const std::string& url) {
  std::lock_guard lock(Answers().mutex);
  auto found = Answers().answers.find(Canonical(url));
  if (found == Answers().answers.end()) {
    return std::nullopt;
  }
  return found->second;
}

}  // namespace webview::fake
