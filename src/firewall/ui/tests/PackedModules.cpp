#include "PackedModules.h"

#include <filesystem>
#include <utility>

#include <gtest/gtest.h>

#include "htmlui/resources/UiResourceModules.h"
#include "machine/WindowsPath.h"

namespace firewalltest {
namespace {

constexpr char16_t kCommonModule[] = u"C:\\Program Files\\ZEMRO Software\\Zemro\\CommonRes.dll";
constexpr char16_t kLanguageModule[] = u"C:\\Program Files\\ZEMRO Software\\Zemro\\1033\\UILangRes.dll";

}  // namespace

void LoadPackedModules() {
  for (const auto& [module, packed] :
       {std::pair{kCommonModule, ZM_COMMON_MODULE}, std::pair{kLanguageModule, ZM_LANGUAGE_MODULE}}) {
    std::filesystem::path host;
    EXPECT_EQ(machine::MapWindowsPath(module, host), 0u);
    std::filesystem::create_directories(host.parent_path());
    std::filesystem::copy_file(packed, host, std::filesystem::copy_options::overwrite_existing);
  }
  EXPECT_EQ(htmlui::ResourceModules().common.Load(kCommonModule), 0u);
  EXPECT_EQ(htmlui::ResourceModules().language.Load(kLanguageModule), 0u);
}

}  // namespace firewalltest
