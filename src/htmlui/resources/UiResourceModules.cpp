#include "htmlui/resources/UiResourceModules.h"

#include <atomic>

namespace htmlui {
namespace {

std::atomic<DWORD> g_uiLanguageId{1033};

}  // namespace

UiResourceModules& ResourceModules() {
  static UiResourceModules modules;
  return modules;
}

DWORD UiLanguageId() { return g_uiLanguageId.load(); }
void SetUiLanguageId(DWORD languageId) { g_uiLanguageId.store(languageId); }

}  // namespace htmlui
