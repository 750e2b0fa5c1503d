#include "tools/offering/ProductManager.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"

namespace {

using kdw::offering::Product;
using kdw::offering::RunCommand;

constexpr const char16_t* kToolFolder = u"C:\\Program Files\\ZEMRO Software\\Zemro";

// Answers every command line with the exit code given and remembers the lines.
struct ToolRun {
  RunCommand Callback() {
    return [this](const std::u16string& line, DWORD& exitCode) {
      lines.push_back(line);
      exitCode = exitCodeAnswered;
      return ran;
    };
  }
  std::vector<std::u16string> lines;
  DWORD exitCodeAnswered = 0;
  bool ran = true;
};

TEST(ProductManagerTest, TheToolFolderMustHoldTheOfferTool) {
  machine::TemporaryPrefix prefix;
  auto manager = kdw::offering::CreateProductManager();
  EXPECT_FALSE(manager->SetToolFolder(kToolFolder)) << "no tool yet";
  std::filesystem::path host;
  ASSERT_EQ(machine::MapWindowsPath(std::u16string(kToolFolder) + u"\\kdwOfferTool.exe", host), 0u);
  std::filesystem::create_directories(host.parent_path());
  std::ofstream(host) << "tool";
  EXPECT_TRUE(manager->SetToolFolder(kToolFolder));
}

TEST(ProductManagerTest, OnlyTheThreeProductsAreMadeAndAProductIsFoundOnlyOnceMade) {
  auto manager = kdw::offering::CreateProductManager();
  EXPECT_EQ(manager->FindProduct(1), nullptr);
  for (const int id : {1, 3, 6}) {
    const std::shared_ptr<Product> made = manager->GetProduct(id);
    ASSERT_NE(made, nullptr) << id;
    EXPECT_EQ(manager->GetProduct(id), made) << "kept";
    EXPECT_EQ(manager->FindProduct(id), made);
  }
  for (const int id : {0, 2, 4, 7}) {
    EXPECT_EQ(manager->GetProduct(id), nullptr) << id;
    EXPECT_EQ(manager->FindProduct(id), nullptr) << id;
  }
}

TEST(ProductTest, OperationsRunTheToolWithTheProductsOptionsAndAnswerItsExitCode) {
  auto manager = kdw::offering::CreateProductManager();
  manager->SetToolFolder(u"C:\\Tools");
  const std::shared_ptr<Product> browser = manager->GetProduct(1);
  browser->SetBrandCodes(u"KWTP", u"KWTP");
  browser->SetDefaultBrowserOption(kdw::offering::kMakeDefaultBrowser);
  ToolRun tool;
  tool.exitCodeAnswered = 1603;
  DWORD result = 0;
  browser->Install(result, tool.Callback());
  EXPECT_EQ(result, 1603u);
  tool.exitCodeAnswered = 0;
  browser->Reactivate(result, tool.Callback());
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(tool.lines,
            (std::vector<std::u16string>{
                u"\"C:\\Tools\\kdwOfferTool.exe\" /product:1 /install /brand:KWTP /brand2:KWTP /default:2",
                u"\"C:\\Tools\\kdwOfferTool.exe\" /product:1 /reactivate /brand:KWTP /brand2:KWTP /default:2"}));
  EXPECT_EQ(browser->SectionName(), u"Chrome");
  EXPECT_EQ(manager->GetProduct(6)->SectionName(), u"Dropbox");
}

TEST(ProductTest, ChecksAnswerTrueOnlyForExitCodeZeroAndKeepTheReason) {
  const struct {
    const char* what;
    bool ran;
    DWORD exitCode;
    bool available;
    DWORD reason;
  } rows[] = {{"allowed", true, 0, true, 0},
              {"refused with 16", true, 16, false, 16},
              {"tool not run", false, 0, false, kdw::offering::kToolNotRun}};
  Product toolbar(3, u"C:\\Tools\\kdwOfferTool.exe");
  for (const auto& row : rows) {
    ToolRun tool;
    tool.ran = row.ran;
    tool.exitCodeAnswered = row.exitCode;
    DWORD reason = 12345;
    EXPECT_EQ(toolbar.IsOfferAvailable(reason, tool.Callback()), row.available) << row.what;
    EXPECT_EQ(reason, row.reason) << row.what;
    reason = 12345;
    EXPECT_EQ(toolbar.IsReactivationAvailable(reason, tool.Callback()), row.available) << row.what;
    EXPECT_EQ(reason, row.reason) << row.what;
  }
  DWORD result = 0;
  toolbar.Install(result, RunCommand());
  EXPECT_EQ(result, kdw::offering::kToolNotRun) << "no callback";
}

}  // namespace

namespace {

struct OffersCase {
  const char* name;
  const char* file;  // null: no "Offers.ini"
  bool loaded;
  bool installTried;
  int32_t installReturn;
};

class LoadOffersTest : public testing::TestWithParam<OffersCase> {};

TEST_P(LoadOffersTest, TheCloudStorageRecordComesFromItsSection) {
  const OffersCase& c = GetParam();
  machine::TemporaryPrefix prefix;
  if (c.file != nullptr) {
    std::filesystem::path host;
    ASSERT_EQ(machine::MapWindowsPath(std::u16string(kToolFolder) + u"\\Offers.ini", host), 0u);
    std::filesystem::create_directories(host.parent_path());
    std::ofstream(host) << c.file;
  }
  auto manager = kdw::offering::CreateProductManager();
  const auto product = manager->GetProduct(kdw::offering::kCloudStorageProduct);
  EXPECT_EQ(manager->LoadOffers(kToolFolder), c.loaded);
  EXPECT_EQ(product->ProductInstallTried(), c.installTried);
  EXPECT_EQ(product->InstallReturn(), c.installReturn);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadOffersTest,
    testing::Values(
        OffersCase{"NoFile", nullptr, false, false, -1},
        OffersCase{"Installed", "[dropbox]\nOfferType=6\nProductInstallTried=1\nInstallReturn=0\n", true, true, 0},
        OffersCase{"InstallerFailed", "[Dropbox]\nOfferType=6\nProductInstallTried=2\nInstallReturn=1603\n", true, true,
                   1603},
        OffersCase{"NotTried", "[Dropbox]\nOfferType=6\nProductInstallTried=0\nInstallReturn=0\n", true, false, -1},
        OffersCase{"OtherOfferType", "[Dropbox]\nOfferType=1\nProductInstallTried=1\nInstallReturn=0\n", false, false,
                   -1},
        OffersCase{"NoSection", "[GoogleToolbar]\nOfferType=3\n", true, false, -1}),
    [](const testing::TestParamInfo<OffersCase>& info) { return info.param.name; });

}  // namespace
