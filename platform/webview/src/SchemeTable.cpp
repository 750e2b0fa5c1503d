#include "SchemeTable.h"

#include <mutex>
#include <set>

namespace webview {
namespace {

struct CustomSchemes {
  std::mutex mutex;
  std::set<std::string> standard;
};

CustomSchemes& Custom() {
  static CustomSchemes schemes;
  return schemes;
}

}  // namespace

bool IsStandardScheme(const std::string& scheme) {
  static const std::set<std::string> builtIn{"http", "https", "file", "ftp", "ws", "wss"};
  if (builtIn.count(scheme) != 0) {
    return true;
  }
  std::lock_guard lock(Custom().mutex);
  return Custom().standard.count(scheme) != 0;
}

void RegisterStandardScheme(const std::string& scheme) {
  std::lock_guard lock(Custom().mutex);
  Custom().standard.insert(scheme);
}

void ForgetCustomSchemes() {
  std::lock_guard lock(Custom().mutex);
  Custom().standard.clear();
}

}  // namespace webview
