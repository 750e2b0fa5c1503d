/*
 * Exercises the manager on its own: the tool path, the making of products, the Windows 8 flag and
 * the reading of Offers.ini. The state-file cases are table rows with the file's text, the Windows
 * version, the answer of LoadOffersFile and the expected fields of the browser and Dropbox
 * products. Each row starts with a new manager and brand codes set to ZMOLD, which tells a section
 * that was not taken from one that was taken and cleared them.
 */
#include "tools/offering/ProductManager.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "OfferingTestSupport.h"
#include "tools/offering/Dropbox.h"
#include "tools/offering/GoogleChrome.h"
#include "tools/offering/GoogleToolbar.h"
#include "win32/OsFacts.h"

namespace {

using kdw::offering::Product;
using offeringtest::kToolFolder;

class ProductManagerTest : public ::testing::Test {
 protected:
  machine::TemporaryPrefix prefix_;
};

TEST_F(ProductManagerTest, TheToolFolderMustHoldTheOfferToolAsAFile) {
  auto manager = kdw::offering::CreateProductManager();
  EXPECT_TRUE(manager->ToolPath().empty());
  EXPECT_FALSE(manager->SetToolFolder(kToolFolder)) << "no tool yet";
  EXPECT_EQ(manager->ToolPath(), std::u16string(kToolFolder) + u"\\kdwOfferTool.exe");
  // A folder with the tool's own name has valid attributes, so only the directory bit makes
  // SetToolFolder refuse it.
  std::filesystem::create_directories(offeringtest::Host(manager->ToolPath()));
  EXPECT_FALSE(manager->SetToolFolder(kToolFolder)) << "a folder of that name";
  std::filesystem::remove(offeringtest::Host(manager->ToolPath()));
  offeringtest::WriteFile(manager->ToolPath(), "tool");
  // A trailing backslash on the folder must not be doubled: the resulting path is the same as
  // without it.
  EXPECT_TRUE(manager->SetToolFolder(std::u16string(kToolFolder) + u"\\"));
  EXPECT_EQ(manager->ToolPath(), std::u16string(kToolFolder) + u"\\kdwOfferTool.exe");
}

TEST_F(ProductManagerTest, OnlyTheThreeProductsAreMadeEachOnce) {
  auto manager = kdw::offering::CreateProductManager();
  // GetProduct refuses 0 by its own test and the others through the default case of its switch;
  // FindProduct shows that no entry is left behind.
  for (const int id : {0, 2, 4, 7, -1}) {
    EXPECT_FALSE(manager->GetProduct(id)) << id;
    EXPECT_EQ(manager->FindProduct(id), nullptr) << id;
  }
  EXPECT_EQ(manager->FindProduct(1), nullptr) << "not made yet";
  ASSERT_TRUE(manager->GetProduct(1));
  const std::shared_ptr<Product> browser = manager->FindProduct(1);
  ASSERT_TRUE(manager->GetProduct(1));
  // Compares pointers: a second request must keep the first object, since a new one would lose the
  // loaded state and part from the product that earlier callers hold.
  EXPECT_EQ(manager->FindProduct(1), browser) << "one browser";
  ASSERT_TRUE(manager->GetProduct(3));
  ASSERT_TRUE(manager->GetProduct(6));
  EXPECT_NE(std::dynamic_pointer_cast<kdw::offering::GoogleChrome>(browser), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<kdw::offering::GoogleToolbar>(manager->FindProduct(3)), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<kdw::offering::Dropbox>(manager->FindProduct(6)), nullptr);
  EXPECT_EQ(browser->GetName(), u"GoogleChrome");
  EXPECT_EQ(manager->FindProduct(3)->GetName(), u"GoogleToolbar");
  EXPECT_EQ(manager->FindProduct(6)->GetName(), u"Dropbox");
}

TEST_F(ProductManagerTest, TheWindows8FlagFollowsTheSystemsVersion) {
  // 5.9 shows that the minor number counts only under major 6, and 10.0 that a higher major needs
  // no minor.
  const struct {
    DWORD major;
    DWORD minor;
    bool windows8;
  } rows[] = {{6, 1, false}, {6, 2, true}, {6, 3, true}, {5, 9, false}, {10, 0, true}};
  for (const auto& row : rows) {
    win32::OsFacts facts;
    facts.majorVersion = row.major;
    facts.minorVersion = row.minor;
    // Must be in place before CreateProductManager, whose constructor reads the version, and it
    // lasts until the end of the loop's pass.
    const win32::ScopedOsFacts system(facts);
    EXPECT_EQ(kdw::offering::CreateProductManager()->IsWindows8OrLater(), row.windows8)
        << row.major << "." << row.minor;
  }
}

// What one product holds after loading; by default, what it held before (its section absent or refused).
struct Record {
  bool checkDone = false;
  int offerReasons = -1;
  bool offered = false;
  bool offerTried = false;
  bool installTried = false;
  int installResult = -1;
  int offerResult = -1;
  // The test sets this code before loading; a product that has just been made holds empty codes
  // instead.
  const char16_t* brandWindows7 = u"ZMOLD";
  const char16_t* brandWindows8 = u"ZMOLD";
};

void ExpectRecord(const Product& product, const Record& expected, const char* name) {
  EXPECT_EQ(product.CheckDone(), expected.checkDone) << name;
  EXPECT_EQ(product.OfferReasons(), expected.offerReasons) << name;
  EXPECT_EQ(product.Offered(), expected.offered) << name;
  EXPECT_EQ(product.OfferTried(), expected.offerTried) << name;
  EXPECT_EQ(product.InstallTried(), expected.installTried) << name;
  EXPECT_EQ(product.InstallResult(), expected.installResult) << name;
  EXPECT_EQ(product.OfferResult(), expected.offerResult) << name;
  EXPECT_EQ(product.BrandCodeWindows7(), expected.brandWindows7) << name;
  EXPECT_EQ(product.BrandCodeWindows8(), expected.brandWindows8) << name;
}

struct OffersCase {
  const char* name;
  const char* file;
  bool windows8;
  bool loaded;
  // An empty initializer here takes Record's defaults and so says that the product's section was
  // absent or refused.
  Record browser;
  Record dropbox;
};

// In the first row ProductOffered=1 with TryOffer=1 gives offered false and offerTried true, and
// reasons 16 and result 2 are kept. In the second, ProductOffered=5 counts as offered because it
// is not zero, 4294967295 becomes -1 in the signed field, -3 keeps its sign, and the missing
// BrandCode empties both codes. In the third, TryOffer has no effect without an offer, so 16 and 2
// give way to -1.
const OffersCase kOffersCases[] = {
    {"offered then tried keeps reasons and result",
     "[GoogleChrome]\r\nOfferType=1\r\nProductChecked=1\r\nProductOffered=1\r\nTryOffer=1\r\nOfferReasons=16\r\n"
     "OfferResult=2\r\nBrandCode=ZMDA\r\n",
     true,
     true,
     {true, 16, false, true, false, -1, 2, u"", u"ZMDA"},
     {}},
    {"offered only",
     "[GoogleChrome]\r\nOfferType=1\r\nProductOffered=5\r\nTryOffer=0\r\nOfferReasons=4294967295\r\n"
     "OfferResult=-3\r\n",
     true,
     true,
     {false, -1, true, false, false, -1, -3, u"", u""},
     {}},
    {"not offered leaves reasons and result out",
     "[GoogleChrome]\r\nOfferType=1\r\nProductOffered=0\r\nTryOffer=1\r\nOfferReasons=16\r\nOfferResult=2\r\n",
     true,
     true,
     {false, -1, false, false, false, -1, -1, u"", u""},
     {}},
    {"install return only with the install tried",
     "[Dropbox]\r\nOfferType=6\r\nProductInstallTried=0\r\nInstallReturn=0\r\n[GoogleChrome]\r\nOfferType=1\r\n"
     "ProductInstallTried=1\r\nInstallReturn=1603\r\n",
     true,
     true,
     {false, -1, false, false, true, 1603, -1, u"", u""},
     {false, -1, false, false, false, -1, -1, u"", u""}},
    {"the brand code goes where the flag says",
     "[GoogleChrome]\r\nOfferType=1\r\nBrandCode=ZMDB\r\n",
     false,
     true,
     {false, -1, false, false, false, -1, -1, u"ZMDB", u""},
     {}},
    {"sections and keys of any case",
     "[googlechrome]\r\nOFFERTYPE=1\r\nproductchecked=1\r\n[DROPBOX]\r\nOfferType=6\r\nproductinstalltried=1\r\n"
     "installreturn=7\r\n",
     true,
     true,
     {true, -1, false, false, false, -1, -1, u"", u""},
     {false, -1, false, false, true, 7, -1, u"", u""}},
    {"an offer type of another product spoils only its section",
     "[GoogleChrome]\r\nOfferType=3\r\nProductChecked=1\r\n[Dropbox]\r\nOfferType=6\r\nProductChecked=1\r\n",
     true,
     false,
     {},
     {true, -1, false, false, false, -1, -1, u"", u""}},
    {"no offer type", "[Dropbox]\r\nProductChecked=1\r\n", true, false, {}, {}},
    {"no section is no failure", "[GoogleToolbar]\r\nOfferType=1\r\n", true, true, {}, {}},
};

TEST_F(ProductManagerTest, EachProductTakesItsOwnSectionOfTheStateFile) {
  for (const OffersCase& row : kOffersCases) {
    win32::OsFacts facts;
    // Version 10.0 or 6.1, one on each side of the 6.2 limit.
    facts.majorVersion = row.windows8 ? 10 : 6;
    facts.minorVersion = row.windows8 ? 0 : 1;
    const win32::ScopedOsFacts system(facts);
    auto manager = kdw::offering::CreateProductManager();
    // The toolbar is not made, so the last row's GoogleToolbar section is not looked up; with
    // product 3 present its OfferType=1 would make the load fail.
    for (const int id : {1, 6}) {
      ASSERT_TRUE(manager->GetProduct(id));
      manager->FindProduct(id)->SetBrandCodes(u"ZMOLD", u"ZMOLD");
    }
    const std::u16string file = std::u16string(kToolFolder) + u"\\Offers.ini";
    offeringtest::WriteFile(file, row.file);
    EXPECT_EQ(manager->LoadOffersFile(file), row.loaded) << row.name;
    ExpectRecord(*manager->FindProduct(1), row.browser, row.name);
    ExpectRecord(*manager->FindProduct(6), row.dropbox, row.name);
  }
}

TEST_F(ProductManagerTest, WithoutTheFileNothingChanges) {
  auto manager = kdw::offering::CreateProductManager();
  ASSERT_TRUE(manager->GetProduct(1));
  manager->FindProduct(1)->SetBrandCodes(u"ZMOLD", u"ZMOLD");
  // Loading stops at the unreadable file before a product is touched, so ZMOLD must survive.
  EXPECT_FALSE(manager->LoadOffers(kToolFolder));
  EXPECT_EQ(manager->FindProduct(1)->BrandCodeWindows8(), u"ZMOLD");
  // The offer type matches but there is no BrandCode: an accepted section empties the codes that
  // the failed load had left alone.
  offeringtest::WriteFile(std::u16string(kToolFolder) + u"\\Offers.ini", "[GoogleChrome]\r\nOfferType=1\r\n");
  EXPECT_TRUE(manager->LoadOffers(kToolFolder));
  EXPECT_EQ(manager->FindProduct(1)->BrandCodeWindows8(), u"") << "cleared also when absent";
}

}  // namespace
