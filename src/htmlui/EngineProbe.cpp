/*
 * Loads the HTML engine and proves it usable by calling one of its exports, or reports the failure
 * and ends the process. A preload from a given path has to come before the binding, which asks for
 * the module by name alone.
 */
#include "htmlui/EngineProbe.h"

#include <atomic>
#include <cstdlib>
#include <string>

#include "modules/Modules.h"
#include "win32/Recorders.h"
#include "win32/Thread.h"

namespace htmlui {
namespace {

std::atomic<FatalMessageObserver> g_observer{nullptr};

}  // namespace

void PreloadEngineModule(const char16_t* path) { LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH); }

bool BindEngineModule() {
  using ClassNameFunction = LPCSTR (*)();
  HMODULE engine = LoadLibraryW(u"HTMLayout.dll");
  if (engine == nullptr) {
    return false;
  }
  const auto className = reinterpret_cast<ClassNameFunction>(GetProcAddress(engine, "HTMLayoutClassNameA"));
  if (className == nullptr) {
    FreeLibrary(engine);
    return false;
  }
  // On success the module reference is deliberately not released, so the engine stays loaded.
  className();
  return true;
}

void EndForMissingEngine() {
  const std::u16string text(kEngineMissingMessage);
  MessageBoxW(nullptr, text.c_str(), nullptr, MB_ICONERROR | MB_OK);
  if (FatalMessageObserver observer = g_observer.load()) {
    observer(text);
  }
  TerminateProcess(GetCurrentProcess(), kEngineMissingExitCode);
  // Keeps the promise not to return, which TerminateProcess alone doesn't give the compiler.
  std::abort();
}

void SetFatalMessageObserver(FatalMessageObserver observer) { g_observer.store(observer); }

}  // namespace htmlui
