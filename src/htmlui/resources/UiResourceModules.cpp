#include "htmlui/resources/UiResourceModules.h"

#include <atomic>
#include <iterator>

namespace htmlui {
namespace {

std::atomic<DWORD> g_uiLanguageId{1033};

}  // namespace

UiResourceModules& ResourceModules() {
  static UiResourceModules modules;
  return modules;
}

std::u16string LanguageString(UINT id) {
  WCHAR text[1024] = {};
  const int length = ResourceModules().language.LoadStringLocked(id, text, static_cast<int>(std::size(text)));
  return std::u16string(text, length > 0 ? static_cast<size_t>(length) : 0);
}

DWORD UiLanguageId() { return g_uiLanguageId.load(); }
void SetUiLanguageId(DWORD languageId) { g_uiLanguageId.store(languageId); }

}  // namespace htmlui
