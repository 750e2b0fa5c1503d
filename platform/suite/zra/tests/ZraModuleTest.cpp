#include <array>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"
#include "modules/Modules.h"
#include "suite/zra/ZraExports.h"
#include "suite/zra/ZraTransform.h"

namespace {

constexpr const char16_t* kModulePath = u"C:\\Program Files\\ZEMRO Software\\Zemro\\kdwZra.dll";

TEST(ZraTransformTest, TheStoredFormHidesThePasswordAndDiffersPerText) {
  EXPECT_EQ(zra::TransformPassword(u""), u"");
  const std::u16string stored = zra::TransformPassword(u"secret");
  EXPECT_EQ(stored.size(), 24u);
  EXPECT_EQ(stored.find(u"secret"), std::u16string::npos);
  EXPECT_NE(stored, zra::TransformPassword(u"secreT"));
}

class ZraModuleTest : public ::testing::Test {
 protected:
  ZraModuleTest() {
    std::filesystem::path host;
    EXPECT_EQ(machine::MapWindowsPath(kModulePath, host), 0u);
    std::filesystem::create_directories(host.parent_path());
    std::filesystem::copy_file(ZM_ZRA_MODULE, host);
    module_ = LoadLibraryW(kModulePath);
  }
  ~ZraModuleTest() override {
    if (module_ != nullptr) {
      FreeLibrary(module_);
    }
  }
  template <typename Function>
  Function Export(const char* name) const {
    return reinterpret_cast<Function>(GetProcAddress(module_, name));
  }
  std::string Journal() const {
    const auto journal = Export<ZraJournal>(zra::kJournalExport);
    std::string text(journal(nullptr, 0), '\0');
    journal(text.data(), static_cast<uint32_t>(text.size()));
    text.pop_back();
    return text;
  }

  machine::TemporaryPrefix prefix_;
  HMODULE module_ = nullptr;
};

TEST_F(ZraModuleTest, TransformsIntoTheBufferAndRecordsTheCallWithoutThePassword) {
  ASSERT_NE(module_, nullptr);
  const auto transform = Export<ZraTransformString>(zra::kTransformStringExport);
  ASSERT_NE(transform, nullptr);
  std::array<char16_t, 4000> output{};
  EXPECT_EQ(transform(output.data(), output.size(), u"hunter2", 7), 0u);
  EXPECT_EQ(std::u16string(output.data()), zra::TransformPassword(u"hunter2"));

  EXPECT_EQ(transform(output.data(), 28, u"hunter2", 7), 122u) << "no room for the terminator";
  EXPECT_EQ(transform(nullptr, 10, u"x", 1), 87u);
  Export<ZraAbortSession>(zra::kAbortSessionExport)();

  const std::string journal = Journal();
  EXPECT_NE(journal.find("ZRADllTransformString(***, 7) -> 0\n"), std::string::npos) << journal;
  EXPECT_NE(journal.find("ZRADllTransformString(***, 7) -> 122\n"), std::string::npos) << journal;
  EXPECT_NE(journal.find("ZRADllAbortSession()\n"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("hunter2"), std::string::npos);
}

}  // namespace
