#include "app/object/CustomLogoWorker.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "engine/DataLibraryExports.h"
#include "enginesim/DataLibraryControl.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"
#include "modules/Modules.h"

namespace {

constexpr char16_t kProgramFolder[] = u"C:\\Program Files\\ZEMRO Software\\Zemro";
constexpr char16_t kLogoAddress[] = u"https://partner.example/logo.png";

class CustomLogoWorkerTest : public ::testing::Test {
 protected:
  CustomLogoWorkerTest() {
    control_ = LoadLibraryW((std::u16string(kProgramFolder) + u"\\" + engine::kDataLibraryFileName).c_str());
  }
  ~CustomLogoWorkerTest() override { FreeLibrary(control_); }

  static std::filesystem::path HostPath(const std::u16string& path) {
    std::filesystem::path host;
    EXPECT_EQ(machine::MapWindowsPath(path, host), 0u);
    return host;
  }
  std::filesystem::path ProgramFolder() const { return HostPath(kProgramFolder); }
  std::u16string LogoPath() const { return std::u16string(kProgramFolder) + u"\\CustomLogo"; }
  std::string Logo() const {
    std::ifstream file(HostPath(LogoPath()));
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  bool LogoExists() const { return std::filesystem::exists(HostPath(LogoPath())); }
  void Serve(const char* content) {
    std::ofstream(ProgramFolder() / "served.png") << content;
    reinterpret_cast<enginesim::SetServedFileFunction>(GetProcAddress(control_, enginesim::kSetServedFileExport))(
        kLogoAddress, (std::u16string(kProgramFolder) + u"\\served.png").c_str());
  }
  void SetAddress(const char16_t* address) {
    ASSERT_EQ(engine_.Core().SetPropertyString(u"zemrocfg://zemro5/Common/CustomLogo", address), 0u);
  }
  DWORD Run() {
    return CustomLogoWorker(engine_.Core(), LogoPath(), [this] { ++told_; });
  }
  size_t FilesInProgramFolder() const {
    return static_cast<size_t>(
        std::distance(std::filesystem::directory_iterator(ProgramFolder()), std::filesystem::directory_iterator()));
  }

  machine::TemporaryPrefix prefix_;
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, HostPath(kProgramFolder)};
  HMODULE control_ = nullptr;
  int told_ = 0;
};

TEST_F(CustomLogoWorkerTest, WithoutAnAddressTheLogoIsRemovedAndThePagesAreTold) {
  std::ofstream(HostPath(LogoPath())) << "old";
  SetAddress(u"");
  EXPECT_EQ(Run(), 0u);
  EXPECT_FALSE(LogoExists());
  EXPECT_EQ(told_, 1);
}

TEST_F(CustomLogoWorkerTest, ANewAddressIsDownloadedAndRemembered) {
  Serve("partner logo");
  SetAddress(kLogoAddress);
  EXPECT_EQ(Run(), 0u);
  EXPECT_EQ(Logo(), "partner logo");
  EXPECT_EQ(told_, 1);
  char16_t remembered[256] = {};
  ASSERT_EQ(engine_.Core().GetUIString(u"CustomLogoUrl", remembered, 256), 0u);
  EXPECT_EQ(std::u16string(remembered), kLogoAddress);
}

TEST_F(CustomLogoWorkerTest, TheSameAddressWithItsLogoInPlaceDownloadsNothing) {
  Serve("partner logo");
  SetAddress(kLogoAddress);
  ASSERT_EQ(Run(), 0u);
  Serve("a newer logo");
  engine_.ClearJournal();
  EXPECT_EQ(Run(), 0u);
  EXPECT_EQ(engine_.Journal().find("DownloadFile"), std::string::npos) << engine_.Journal();
  EXPECT_EQ(Logo(), "partner logo");
  EXPECT_EQ(told_, 2);
  std::filesystem::remove(HostPath(LogoPath()));
  EXPECT_EQ(Run(), 0u);
  EXPECT_EQ(Logo(), "a newer logo") << "without its file the same address is downloaded again";
}

TEST_F(CustomLogoWorkerTest, AFailedDownloadLeavesNoLogoAndNoFileOfItsOwn) {
  std::ofstream(HostPath(LogoPath())) << "old";
  SetAddress(kLogoAddress);
  reinterpret_cast<enginesim::InjectFailureFunction>(GetProcAddress(control_, enginesim::kInjectFailureExport))(
      "DownloadFile", 12029);
  const size_t before = FilesInProgramFolder();
  EXPECT_NE(Run(), 0u);
  EXPECT_FALSE(LogoExists());
  EXPECT_EQ(FilesInProgramFolder(), before - 1) << "the download's own file is gone too";
  EXPECT_EQ(told_, 1);
}

}  // namespace
