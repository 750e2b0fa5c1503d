// Registry costs as the program meets them: reading a value from an open key while the hive is unchanged
// (the common case: a stat of the hive and a lookup), and writing a value (lock, re-read, rename).

#include <string>

#include <benchmark/benchmark.h>

#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "machine/TemporaryPrefix.h"
#include "registry/Registry.h"

namespace {

// A hive about the size the program keeps: a few dozen keys of a dozen values each. A hive that cannot be
// made skips the benchmark rather than timing calls on a missing key.
HKEY MakeTypicalHive(benchmark::State& state) {
  for (int keyIndex = 0; keyIndex < 40; ++keyIndex) {
    HKEY key = nullptr;
    const std::u16string path =
        u"Software\\ZEMRO Software\\Zemro\\Section" + crt::Utf8ToUtf16(std::to_string(keyIndex));
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
      state.SkipWithError("the hive's keys cannot be created");
      return nullptr;
    }
    for (int valueIndex = 0; valueIndex < 12; ++valueIndex) {
      const std::u16string name = u"Value" + crt::Utf8ToUtf16(std::to_string(valueIndex));
      const std::u16string text = u"C:\\Program Files\\ZEMRO Software\\Zemro\\file.ini";
      if (RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                         static_cast<DWORD>((text.size() + 1) * 2)) != ERROR_SUCCESS) {
        state.SkipWithError("the hive's values cannot be written");
        RegCloseKey(key);
        return nullptr;
      }
    }
    RegCloseKey(key);
  }
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\ZEMRO Software\\Zemro\\Section20", 0, KEY_ALL_ACCESS, &key) !=
      ERROR_SUCCESS) {
    state.SkipWithError("the hive's key cannot be opened");
  }
  return key;
}

void BM_RegistryReadHot(benchmark::State& state) {
  machine::TemporaryPrefix prefix;
  HKEY key = MakeTypicalHive(state);
  char16_t buffer[128];
  for (auto _ : state) {
    DWORD size = sizeof buffer;
    DWORD type = 0;
    benchmark::DoNotOptimize(RegQueryValueExW(key, u"Value7", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size));
  }
  RegCloseKey(key);
}
BENCHMARK(BM_RegistryReadHot);

void BM_RegistryHiveWrite(benchmark::State& state) {
  machine::TemporaryPrefix prefix;
  HKEY key = MakeTypicalHive(state);
  DWORD counter = 0;
  for (auto _ : state) {
    ++counter;
    benchmark::DoNotOptimize(RegSetValueExW(key, u"Counter", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&counter), 4));
  }
  RegCloseKey(key);
}
BENCHMARK(BM_RegistryHiveWrite);

}  // namespace

BENCHMARK_MAIN();
