/*
 * Copies two packed resource modules to fixed Windows paths and loads them from there into the
 * shared ResourceModules(). The conditions run left to right and stop at the first failure, so
 * neither module is loaded unless both copies succeeded.
 */
#include "htmlui/testing/PackedModules.h"

#include <system_error>
#include <utility>

#include "htmlui/resources/UiResourceModules.h"
#include "machine/WindowsPath.h"

namespace htmlui::testing {
namespace {

constexpr char16_t kCommonModule[] = u"C:\\Program Files\\ZEMRO Software\\Zemro\\CommonRes.dll";
constexpr char16_t kLanguageModule[] = u"C:\\Program Files\\ZEMRO Software\\Zemro\\1033\\UILangRes.dll";

// The host path is usable only after the mapping answers 0. The comma expression tests the error
// code because create_directories also returns false when the folder already exists.
bool Install(const char16_t* module, const std::filesystem::path& packed) {
  std::filesystem::path host;
  std::error_code error;
  return machine::MapWindowsPath(module, host) == 0 &&
         (std::filesystem::create_directories(host.parent_path(), error), !error) &&
         std::filesystem::copy_file(packed, host, std::filesystem::copy_options::overwrite_existing, error);
}

}  // namespace

bool LoadPackedModules(const std::filesystem::path& commonModule, const std::filesystem::path& languageModule) {
  return Install(kCommonModule, commonModule) && Install(kLanguageModule, languageModule) &&
         ResourceModules().common.Load(kCommonModule) == 0 && ResourceModules().language.Load(kLanguageModule) == 0;
}

}  // namespace htmlui::testing
