/*
 * Keeps the scheme handler factories in one table under one mutex, so that registering, looking up
 * and clearing may happen on different threads. Registration folds the scheme and domain to lower
 * case while the lookup compares exactly, so FactoryFor() must be given lower-case text.
 */
#include "SchemeFactories.h"

#include <map>
#include <mutex>
#include <utility>

#include "Runtime.h"
#include "crt/CaseFold.h"

namespace webview::fake {
namespace {

struct Factories {
  std::mutex mutex;
  std::map<std::pair<std::string, std::string>, CefRefPtr<CefSchemeHandlerFactory>> byScheme;
};

Factories& Registered() {
  static Factories factories;
  return factories;
}

}  // namespace

CefRefPtr<CefSchemeHandlerFactory> FactoryFor(const std::string& scheme, const std::string& host) {
  std::lock_guard lock(Registered().mutex);
  // With entries for {app, main} and {app, empty}, host main gets the first and host other falls
  // through to the second.
  for (const std::string& domain : {host, std::string()}) {
    auto found = Registered().byScheme.find({scheme, domain});
    if (found != Registered().byScheme.end()) {
      return found->second;
    }
  }
  return nullptr;
}

void ForgetSchemeFactories() {
  std::lock_guard lock(Registered().mutex);
  Registered().byScheme.clear();
}

}  // namespace webview::fake

bool CefRegisterSchemeHandlerFactory(const CefString& schemeName, const CefString& domainName,
                                     CefRefPtr<CefSchemeHandlerFactory> factory) {
  if (!webview::fake::Runtime::Current() || schemeName.empty()) {
    return false;
  }
  auto& registered = webview::fake::Registered();
  std::lock_guard lock(registered.mutex);
  const std::pair key{crt::AsciiToLower(schemeName.ToString()), crt::AsciiToLower(domainName.ToString())};
  // A null factory takes the entry away; taking away one that was not there still answers true.
  if (factory) {
    registered.byScheme[key] = factory;
  } else {
    registered.byScheme.erase(key);
  }
  return true;
}

// The table is emptied even without a runtime, and only the answer depends on one.
bool CefClearSchemeHandlerFactories() {
  webview::fake::ForgetSchemeFactories();
  return webview::fake::Runtime::Current() != nullptr;
}
