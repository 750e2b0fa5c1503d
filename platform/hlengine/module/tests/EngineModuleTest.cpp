/*
 * Copies a build of the engine module into a temporary prefix, loads it by its Windows path and
 * looks its exports up by name. The callback tests then set a function through an exported setter
 * and read it back through the engine's own accessor, which shows that both sides reach the same
 * set. The fixture holds the loaded module and frees it at the end, so a test that frees it
 * earlier has to clear the fixture's handle.
 */
#include <filesystem>
#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include "hlengine/ExtraCallbacks.h"
#include "machine/TemporaryPrefix.h"
#include "modules/Modules.h"

namespace {

using Setter = void (*)(std::function<bool(HWND)>);
using ClassName = const char* (*)();

// The engine module put beside a program in a fresh prefix, as the program finds it at start.
class EngineModuleTest : public ::testing::Test {
 protected:
  // May be called again within a test, since existing folders and an existing copy are accepted.
  // It overwrites module_ without freeing it, so an earlier module must be freed first.
  HMODULE Install(const char* build) {
    const std::filesystem::path folder = prefix_.Root() / "drive_c" / "Program";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(build, folder / "HTMLayout.dll", std::filesystem::copy_options::overwrite_existing);
    module_ = LoadLibraryExW(u"C:\\Program\\HTMLayout.dll", nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    return module_;
  }
  // The body runs before the members are destroyed, so the module is unloaded while the prefix
  // that holds its file still exists.
  ~EngineModuleTest() override {
    if (module_) {
      FreeLibrary(module_);
    }
  }

  machine::TemporaryPrefix prefix_;
  HMODULE module_ = nullptr;
};

// The setters are looked up by their decorated names, as the program does at home.
TEST_F(EngineModuleTest, ExportsTheClassNameAndTheFourSetters) {
  HMODULE module = Install(ZM_ENGINE_MODULE);
  ASSERT_NE(module, nullptr);
  const auto className = reinterpret_cast<ClassName>(GetProcAddress(module, "HTMLayoutClassNameA"));
  ASSERT_NE(className, nullptr);
  EXPECT_STREQ(className(), "HTMLayout");
  for (const char* name : {"_HTMLayoutSetBeforeMenuCloseCallback@24", "_HTMLayoutSetCookieStoreCallback@24",
                           "_HTMLayoutSetBuildCookieCallback@24", "_HTMLayoutSetRemoteContentLogCallback@24"}) {
    EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
  }
}

TEST_F(EngineModuleTest, CallbackGivenToTheModuleReachesTheEngine) {
  HMODULE module = Install(ZM_ENGINE_MODULE);
  ASSERT_NE(module, nullptr);
  const auto setter = reinterpret_cast<Setter>(GetProcAddress(module, "_HTMLayoutSetBeforeMenuCloseCallback@24"));
  ASSERT_NE(setter, nullptr);
  HWND asked = nullptr;
  setter([&](HWND popup) {
    asked = popup;
    return false;
  });
  const auto& callback = hlengine::BeforeMenuCloseCallback();
  ASSERT_TRUE(callback);
  // The handle is a mere number that the lambda stores and compares; it names no window.
  EXPECT_FALSE(callback(reinterpret_cast<HWND>(0x10)));
  EXPECT_EQ(asked, reinterpret_cast<HWND>(0x10));
  // The lambda refers to the local "asked", so it is taken out of the module before that variable
  // goes away.
  setter(nullptr);
}

// The engine remembers where it found the module's set only while no module was loaded or freed.
TEST_F(EngineModuleTest, TheEngineFollowsTheModuleBeingFreedAndLoadedAgain) {
  ASSERT_NE(Install(ZM_ENGINE_MODULE), nullptr);
  EXPECT_FALSE(hlengine::BeforeMenuCloseCallback());
  // The exchange leaves module_ null, so the destructor does not free the same module twice if a
  // later step fails.
  FreeLibrary(std::exchange(module_, nullptr));
  EXPECT_FALSE(hlengine::BeforeMenuCloseCallback());
  HMODULE module = Install(ZM_ENGINE_MODULE);
  ASSERT_NE(module, nullptr);
  const auto setter = reinterpret_cast<Setter>(GetProcAddress(module, "_HTMLayoutSetBeforeMenuCloseCallback@24"));
  ASSERT_NE(setter, nullptr);
  setter([](HWND) { return true; });
  const auto& callback = hlengine::BeforeMenuCloseCallback();
  ASSERT_TRUE(callback);
  EXPECT_TRUE(callback(nullptr));
  setter(nullptr);
}

TEST_F(EngineModuleTest, PartialBuildLacksTheCookieStoreSetter) {
  HMODULE module = Install(ZM_ENGINE_MODULE_PARTIAL);
  ASSERT_NE(module, nullptr);
  // This also covers the lookup without the suffix: neither form of the name may be found.
  EXPECT_EQ(GetProcAddress(module, "_HTMLayoutSetCookieStoreCallback@24"), nullptr);
  EXPECT_NE(GetProcAddress(module, "_HTMLayoutSetBuildCookieCallback@24"), nullptr);
  EXPECT_NE(GetProcAddress(module, "HTMLayoutClassNameA"), nullptr);
}

// Install is not called here, so the fresh prefix has no such file and module_ stays null.
TEST_F(EngineModuleTest, MissingModuleDoesNotLoad) {
  EXPECT_EQ(LoadLibraryExW(u"C:\\Program\\HTMLayout.dll", nullptr, LOAD_WITH_ALTERED_SEARCH_PATH), nullptr);
  EXPECT_FALSE(hlengine::BeforeMenuCloseCallback());
}

}  // namespace
