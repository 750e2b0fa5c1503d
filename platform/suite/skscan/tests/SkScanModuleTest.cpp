/*
 * Loads the built module through the Windows loader calls and checks what its exports answer and
 * record. The fixture copies the module to the host file its Windows path maps to, loads it by
 * that path and finds each export by name, so the calls go through the module's own exports.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"
#include "modules/Modules.h"
#include "suite/skscan/SkScanExports.h"

namespace {

constexpr const char16_t* kModulePath = u"C:\\Program Files\\ZEMRO Software\\Zemro\\kdwSKScan.dll";

class SkScanModuleTest : public ::testing::Test {
 protected:
  SkScanModuleTest() {
    std::filesystem::path host;
    EXPECT_EQ(machine::MapWindowsPath(kModulePath, host), 0u);
    std::filesystem::create_directories(host.parent_path());
    std::filesystem::copy_file(ZM_SKSCAN_MODULE, host);
    module_ = LoadLibraryW(kModulePath);
  }
  ~SkScanModuleTest() override {
    if (module_ != nullptr) {
      FreeLibrary(module_);
    }
  }
  template <typename Function>
  Function Export(const char* name) const {
    return reinterpret_cast<Function>(GetProcAddress(module_, name));
  }
  std::string Journal() const {
    const auto journal = Export<SkJournal>(skscan::kJournalExport);
    // The first call copies nothing and answers the length with the terminator, so an empty
    // journal gives 1. The second call fills the text, and the terminator is then dropped.
    std::string text(journal(nullptr, 0), '\0');
    journal(text.data(), static_cast<uint32_t>(text.size()));
    text.pop_back();
    return text;
  }

  // Must exist before the constructor maps the path; it goes away after the destructor's body has
  // freed the module.
  machine::TemporaryPrefix prefix_;
  HMODULE module_ = nullptr;
};

TEST_F(SkScanModuleTest, BothRecycleBinRequestsAreRecordedWithTheirValues) {
  ASSERT_NE(module_, nullptr);
  const auto info = Export<SkRecycleBinInfo>(skscan::kRecycleBinInfoExport);
  const auto empty = Export<SkRecycleBinEmpty>(skscan::kRecycleBinEmptyExport);
  ASSERT_NE(info, nullptr);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(info(3, 4), 0u);
  const DWORD values[] = {5, 6};
  EXPECT_EQ(empty(values), 0u);
  EXPECT_EQ(empty(nullptr), 87u);
  const std::string journal = Journal();
  EXPECT_NE(journal.find("sk_recycleBinInfo(3, 4) -> 0\n"), std::string::npos) << journal;
  EXPECT_NE(journal.find("sk_recycleBinEmpty(5, 6) -> 0\n"), std::string::npos) << journal;
  EXPECT_NE(journal.find("sk_recycleBinEmpty(null) -> 87\n"), std::string::npos) << journal;
}

}  // namespace
