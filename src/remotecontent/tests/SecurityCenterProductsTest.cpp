// What Security Center's two namespaces report, read through the machine's WMI: records in namespace order,
// properties that are missing or of another type, the failures that end the query, and the caller's COM
// apartment left as it was.

#include "remotecontent/requests/SecurityCenterProducts.h"

#include <fstream>
#include <list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "com/ComInit.h"
#include "com/Wbem.h"
#include "machine/Prefix.h"
#include "machine/TemporaryPrefix.h"

namespace {

// The braces are part of the format: the same GUID without them ends the query with E_INVALIDARG.
constexpr char kGuidA[] = "{11111111-2222-3333-4444-555555555555}";

// The raw string keeps both backslashes, which JSON reads as the single one in the namespace's
// name.
std::string Namespace(const char* name, const std::string& products) {
  return std::string(R"("root\\)") + name + R"(": {"AntiVirusProduct": [)" + products + "]}";
}

// `name` as JSON: a quoted text, null or a number.
std::string Product(const std::string& name, const std::string& extra = R"(, "productState": 266240)") {
  // `extra` follows the GUID directly, so it must begin with a comma; an empty one leaves out the
  // state.
  return R"({"displayName": )" + name + R"(, "instanceGuid": ")" + kGuidA + "\"" + extra + "}";
}

class SecurityCenterProductsTest : public testing::Test {
 protected:
  // The tests compare the whole list of WMI calls, so calls of earlier tests must be gone.
  SecurityCenterProductsTest() { com::ClearWmiCalls(); }

  // The namespaces given are the only ones the machine has; one left out is missing, not empty.
  static void WriteMachine(const std::string& namespaces) {
    std::ofstream(machine::PrefixRoot() / com::kWmiMachineFile, std::ios::binary)
        << R"({"namespaces": {)" << namespaces << "}}";
  }

  machine::TemporaryPrefix prefix_;
  std::list<SecurityCenterProduct> products_;
};

std::vector<std::u16string> Names(const std::list<SecurityCenterProduct>& products) {
  std::vector<std::u16string> names;
  for (const SecurityCenterProduct& product : products) {
    names.push_back(product.displayName);
  }
  return names;
}

// The first product has only the required properties and the state, the second has all of them, so
// one query covers both filled and absent optional fields.
TEST_F(SecurityCenterProductsTest, BothNamespacesAreListedInOrderWithEveryField) {
  WriteMachine(Namespace("SecurityCenter", Product(R"("Old")")) + "," +
               Namespace("SecurityCenter2", Product(R"("New")", R"(, "productState": 397312, "companyName": "Maker",
                   "pathToSignedProductExe": "C:\\p.exe", "pathToSignedReportingExe": "C:\\r.exe",
                   "versionNumber": "1.2")")));
  ASSERT_EQ(QuerySecurityCenterProducts(products_), 0);
  EXPECT_EQ(Names(products_), (std::vector<std::u16string>{u"Old", u"New"}));
  const SecurityCenterProduct& product = products_.back();
  EXPECT_EQ(product.kind, kSecurityCenterAntiVirus);
  EXPECT_EQ(product.companyName, u"Maker");
  EXPECT_EQ(product.pathToSignedProductExe, u"C:\\p.exe");
  EXPECT_EQ(product.pathToSignedReportingExe, u"C:\\r.exe");
  EXPECT_EQ(product.versionNumber, u"1.2");
  EXPECT_EQ(product.productState, 397312);
  EXPECT_EQ(com::GuidToString(product.instanceGuid), u"{11111111-2222-3333-4444-555555555555}");
  EXPECT_EQ(products_.front().companyName, u"") << "a missing optional property leaves its field empty";
}

// Without a machine file the query succeeds and finds nothing, whereas a file that lacks a
// namespace makes it fail.
TEST_F(SecurityCenterProductsTest, AFreshMachineHasNoProduct) {
  EXPECT_EQ(QuerySecurityCenterProducts(products_), 0);
  EXPECT_TRUE(products_.empty());
}

// Records go into the caller's list as they are read, so those found before a failure remain and
// the result alone tells that the list is incomplete.
TEST_F(SecurityCenterProductsTest, AMissingSecondNamespaceKeepsTheFirstOnesProducts) {
  WriteMachine(Namespace("SecurityCenter", Product(R"("A")")));
  EXPECT_EQ(QuerySecurityCenterProducts(products_), WBEM_E_INVALID_NAMESPACE);
  EXPECT_EQ(Names(products_), std::vector<std::u16string>{u"A"});
}

// The call log proves the early end: the first namespace's connection is the only call, so the
// product in the second is never reached.
TEST_F(SecurityCenterProductsTest, AMissingFirstNamespaceEndsTheQueryBeforeTheSecond) {
  WriteMachine(Namespace("SecurityCenter2", Product(R"("A")")));
  EXPECT_EQ(QuerySecurityCenterProducts(products_), WBEM_E_INVALID_NAMESPACE);
  EXPECT_TRUE(products_.empty());
  EXPECT_EQ(com::WmiCalls(), std::vector<std::u16string>{u"ConnectServer \\\\.\\root\\SecurityCenter"});
}

// One product list for the first namespace, the result the query ends with and the names left in
// the list.
struct EndingCase {
  const char* name;
  std::string products;
  int32_t result;
  std::vector<std::u16string> kept;
};

// The base fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SecurityCenterEndingTest : public SecurityCenterProductsTest, public testing::WithParamInterface<EndingCase> {};

// The second namespace has a usable product, "Later". Its absence from the kept names shows that
// the failure ended the whole query and not just the first namespace.
TEST_P(SecurityCenterEndingTest, AnUnusableRequiredPropertyEndsTheQueryKeepingEarlierRecords) {
  WriteMachine(Namespace("SecurityCenter", GetParam().products) + "," +
               Namespace("SecurityCenter2", Product(R"("Later")")));
  EXPECT_EQ(QuerySecurityCenterProducts(products_), GetParam().result);
  EXPECT_EQ(Names(products_), GetParam().kept);
}

// A name that is present but no text gives 1630, an absent one WBEM_E_NOT_FOUND. Records before
// the bad one are kept, as "A" is in the first case. An empty text is a valid name, so the last
// case runs through to "Later".
INSTANTIATE_TEST_SUITE_P(
    Cases, SecurityCenterEndingTest,
    testing::Values(
        EndingCase{"NullName", Product(R"("A")") + "," + Product("null"), 1630, {u"A"}},
        EndingCase{"NumberName", Product("7"), 1630, {}},
        EndingCase{"NoName", R"({"instanceGuid": "{11111111-2222-3333-4444-555555555555}"})", WBEM_E_NOT_FOUND, {}},
        EndingCase{"GuidWithoutBraces",
                   R"({"displayName": "A", "instanceGuid": "11111111-2222-3333-4444-555555555555"})",
                   E_INVALIDARG,
                   {}},
        EndingCase{"EmptyNameIsAName", Product(R"("")"), 0, {u"", u"Later"}}),
    [](const testing::TestParamInfo<EndingCase>& info) { return info.param.name; });

// Unlike the name and the GUID, the state may be absent or of the wrong type without ending the
// query. It then reads as -1, even for a text that looks like a number. A name of 300 characters
// is cut to its first 256.
TEST_F(SecurityCenterProductsTest, AStateThatIsNoIntegerReadsAsMinusOneAndLongNamesAreCut) {
  const std::string longName(300, 'n');
  WriteMachine(Namespace("SecurityCenter", Product(R"("NoState")", "") + "," +
                                               Product(R"("TextState")", R"(, "productState": "266240")") + "," +
                                               Product("\"" + longName + "\"")) +
               "," + Namespace("SecurityCenter2", ""));
  ASSERT_EQ(QuerySecurityCenterProducts(products_), 0);
  ASSERT_EQ(products_.size(), 3U);
  EXPECT_EQ(products_.front().productState, -1);
  EXPECT_EQ(std::next(products_.begin())->productState, -1);
  EXPECT_EQ(products_.back().displayName, std::u16string(256, u'n'));
}

TEST_F(SecurityCenterProductsTest, AThreadInASingleThreadedApartmentStaysInIt) {
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  EXPECT_EQ(QuerySecurityCenterProducts(products_), 0);
  // S_FALSE means the thread is already initialized in the same mode. Had the query ended the
  // apartment, this call would return S_OK.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE) << "still in its apartment";
  // Each successful CoInitializeEx, the S_FALSE one included, needs its own CoUninitialize. After
  // these two the thread must be without COM, which shows that the query left no initialization of
  // its own behind.
  CoUninitialize();
  CoUninitialize();
  EXPECT_FALSE(com::IsComInitialized());
  EXPECT_EQ(QuerySecurityCenterProducts(products_), 0);
  EXPECT_FALSE(com::IsComInitialized()) << "a thread without COM is left without it";
}

}  // namespace
