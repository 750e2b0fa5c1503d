#include "pages/LoadResString.h"

#include "crt/Lock.h"
#include "htmlui/resources/UiResourceModules.h"
#include "modules/Modules.h"

namespace {

bool IsLoaded(HMODULE module) { return module != nullptr && module != reinterpret_cast<HMODULE>(INVALID_HANDLE_VALUE); }

}  // namespace

int LoadResString(std::u16string& text, UINT id) {
  ResDLL& language = htmlui::ResourceModules().language;
  crt::MutexLock lock(language.Lock());
  const HMODULE module = language.Module();
  if (!IsLoaded(module)) {
    return 0;
  }
  // Asked for no room, the module hands out its own copy of the text, however long it is.
  const char16_t* resource = nullptr;
  const int length = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&resource), 0);
  if (length > 0 && resource != nullptr) {
    text.assign(resource, static_cast<size_t>(length));
  }
  return length;
}
