/*
 * Checks how the request address of an element is put together: the base it starts from, the order
 * of its parameters, its scheme, the text appended to it, and what is logged or registered on the
 * way. A fake source, set for the fixture's lifetime, supplies the engine state, the base and the
 * start values, while settings written by a test steer the rest. Tests that compare the returned
 * query first switch to the plain form, because the query is encoded by default. The scheme rule
 * and the element groups are also tested directly.
 */
#include "remotecontent/requests/IpmRequestUrl.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "DataFolder.h"
#include "MachineMemory.h"
#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "htmlui/resources/RequestedUrlRegistry.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"
#include "registry/Registry.h"
#include "remotecontent/requests/IpmRequestSource.h"
#include "suite/settings/Settings.h"

namespace {

// The plain address of the element from the values of FakeSource below, without an engine.
std::u16string PlainAddress(int32_t element) {
  // After the action the keys stand in alphabetical order. The memory size is read from the
  // machine, since it differs between hosts. The fixed action=1 fits elements of group one, so
  // this text is no use for element 28, for example.
  return u"https://ipm.example/api/?action=1&p_adc=0&p_adi=-1&p_chr=0&p_cpu=-1.0&p_dbs=0&p_dpi=100&p_elm=" +
         crt::FormatW(u"%d", element) +
         u"&p_fib=2&p_iex=0&p_lci=1033&p_lid=en-us&p_mdc=0&p_osv=10.0&p_pro=0&p_pup=0&p_ram=" +
         remotecontenttest::MachineMemoryMiB() +
         u"&p_reh=1080&p_rew=1920&p_vbd=1187&p_vep=24&p_ves=3&p_wdc=0&p_wei=-1.0";
}

class FakeSource final : public remotecontent::IpmRequestSource {
 public:
  bool IsEngineConnected() const override { return connected; }
  std::u16string GetIpmBaseUrl() const override { return baseUrl; }
  remotecontent::IpmStartValues GetIpmStartValues() const override { return values; }

  // Public and writable, so that a test can change the engine state or the base between two
  // builds.
  bool connected = true;
  std::u16string baseUrl = u"https://ipm.example/api/";
  // In the address these appear as p_vep=24, p_ves=3, p_vbd=1187, p_adi=-1 and p_fib=2.
  remotecontent::IpmStartValues values{24, 3, 1187, -1, 2};
};

class IpmRequestUrlTest : public testing::Test {
 protected:
  IpmRequestUrlTest() {
    remotecontent::SetIpmRequestSource(&source_);
    // The registry is reached through a global function, so addresses left by an earlier test
    // could upset a Contains check.
    htmlui::GetRequestedUrlRegistry().Clear();
  }
  ~IpmRequestUrlTest() override {
    // Clears the global pointer before source_, a member, is destroyed.
    remotecontent::SetIpmRequestSource(nullptr);
    htmlui::GetRequestedUrlRegistry().Clear();
  }

  static void SetCommon(const char16_t* key, const char16_t* value) {
    // A failed ASSERT returns from this helper alone; the calling test goes on.
    ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", key, value), 0u);
  }
  // The address then keeps its pairs; the encoded form is the integration tests' matter.
  static void UsePlainForm() { SetCommon(u"UseGPBInIPMRequests", u"0"); }

  machine::TemporaryPrefix prefix_;
  FakeSource source_;
};

TEST_F(IpmRequestUrlTest, TheAddressIsTheBaseThenTheParametersInKeyOrder) {
  UsePlainForm();
  // The old text must be gone afterwards: the builder replaces the string and does not append to
  // it.
  std::u16string url = u"left over";
  ASSERT_EQ(BuildIpmRequestUrl(url, 15), 0);
  EXPECT_EQ(url, PlainAddress(15));
}

// Its address is always encoded; the page log keeps the plain one.
TEST_F(IpmRequestUrlTest, NoParticularElementIsSentAsElementZero) {
  remotecontenttest::UseDataFolderWithLogFolder();
  std::u16string url;
  ASSERT_EQ(BuildIpmRequestUrl(url, kIpmNoElement), 0);
  const std::u16string plain = remotecontenttest::LastLoggedText();
  EXPECT_NE(plain.find(u"?action=1&"), std::u16string::npos);
  EXPECT_NE(plain.find(u"&p_elm=0&"), std::u16string::npos);
}

TEST_F(IpmRequestUrlTest, TheBaseAddressIsReadForEachRequest) {
  UsePlainForm();
  std::u16string url;
  source_.baseUrl = u"https://fallback.example/program/api/";
  // Element 28 belongs to group two, hence action=2 below where element 15 gets action=1.
  ASSERT_EQ(BuildIpmRequestUrl(url, 28), 0);
  EXPECT_EQ(url.rfind(u"https://fallback.example/program/api/?action=2&", 0), 0u);
}

TEST_F(IpmRequestUrlTest, BeforeTheResolverHasChosenTheConfiguredAddressStands) {
  UsePlainForm();
  // An empty base stands for a resolver that has not chosen yet. The built-in address is then used
  // until the IPMv2Domain setting names another.
  source_.baseUrl.clear();
  std::u16string url;
  ASSERT_EQ(BuildIpmRequestUrl(url, 15), 0);
  EXPECT_EQ(url.rfind(std::u16string(kIpmDefaultUrl) + u"?action=1&", 0), 0u);
  SetCommon(u"IPMv2Domain", u"https://configured.example/api/");
  ASSERT_EQ(BuildIpmRequestUrl(url, 15), 0);
  EXPECT_EQ(url.rfind(u"https://configured.example/api/?action=1&", 0), 0u);
}

TEST_F(IpmRequestUrlTest, WithoutAnEngineTheDefaultAddressComesWithItsOwnCode) {
  std::u16string url = u"left over";
  source_.connected = false;
  EXPECT_EQ(BuildIpmRequestUrl(url, 15), kIpmNoEngine);
  EXPECT_EQ(url, kIpmDefaultUrl);
  // Having no source at all must give the same code and address as a source without an engine.
  remotecontent::SetIpmRequestSource(nullptr);
  url.clear();
  EXPECT_EQ(BuildIpmRequestUrl(url, 15), kIpmNoEngine) << "no application yet";
  EXPECT_EQ(url, kIpmDefaultUrl);
}

TEST_F(IpmRequestUrlTest, OnlyTheRecordedElementsEnterTheRequestedUrlRegistry) {
  for (const int32_t element : {2, 3, 23, 70, 85, 111, 113}) {
    std::u16string url;
    ASSERT_EQ(BuildIpmRequestUrl(url, element), 0);
    EXPECT_TRUE(htmlui::GetRequestedUrlRegistry().Contains(url)) << element;
  }
  // Several of these sit right beside recorded numbers, 1 before 2, 24 after 23 and 112 between
  // 111 and 113, so a test by range instead of by list would fail here.
  for (const int32_t element : {1, 15, 24, 112}) {
    std::u16string url;
    ASSERT_EQ(BuildIpmRequestUrl(url, element), 0);
    EXPECT_FALSE(htmlui::GetRequestedUrlRegistry().Contains(url)) << element;
  }
  source_.connected = false;
  std::u16string url;
  ASSERT_EQ(BuildIpmRequestUrl(url, 23), kIpmNoEngine);
  EXPECT_FALSE(htmlui::GetRequestedUrlRegistry().Contains(url)) << "the default address is not the element's";
}

TEST_F(IpmRequestUrlTest, TheProtocolListsChooseTheScheme) {
  struct Row {
    const char16_t* httpList;
    const char16_t* httpsList;
    int32_t element;
    const char16_t* url;
    const char16_t* expected;
    bool named;
  };
  // With both lists empty the address goes to https, including an address nested in its query. The
  // http list is looked at first, so element 5 in "5,7" wins over "*" in the other list. A lone
  // "*" gives https without counting as naming the element. List items are read as leading
  // numbers: " 12abc" matches 12 and "x" matches 0. An https list of "5" sends element 6 to http.
  const Row rows[] = {
      {u"", u"", 5, u"http://h/a?u=http://x", u"https://h/a?u=https://x", false},
      {u"5,7", u"*", 5, u"https://h/", u"http://h/", true},
      {u"5,7", u"*", 6, u"http://h/", u"https://h/", false},
      {u"x", u"", 0, u"https://h/", u"http://h/", true},
      {u" 12abc,,", u"", 12, u"https://h/", u"http://h/", true},
      {u"", u"*,5", 9, u"http://h/", u"https://h/", true},
      {u"", u"5", 5, u"http://h/", u"https://h/", true},
      {u"", u"5", 6, u"https://h/", u"http://h/", false},
  };
  for (const Row& row : rows) {
    // Both settings are written for each row, so that no list is carried over from the row before.
    SetCommon(u"IpmProtocolHttp2015", row.httpList);
    SetCommon(u"IpmProtocolHttps2015", row.httpsList);
    std::u16string url = row.url;
    EXPECT_EQ(ApplyIpmProtocol(url, row.element), row.named) << row.element;
    EXPECT_EQ(url, row.expected) << row.element;
  }
  // The https list still holds "5" from the last row, and naming 15 here turns the source's https
  // base into http.
  SetCommon(u"IpmProtocolHttp2015", u"15");
  UsePlainForm();
  std::u16string url;
  ASSERT_EQ(BuildIpmRequestUrl(url, 15), 0);
  EXPECT_EQ(url.rfind(u"http://ipm.example/api/?action=1&", 0), 0u) << "the builder applies the lists";
}

TEST_F(IpmRequestUrlTest, TheCookieTextContinuesTheQuery) {
  UsePlainForm();
  // The text is joined with "&" and otherwise unchanged in the plain form; even its space is kept.
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/Common/ZemroComCookies", u"p_ck=1&p_cz=a b"), 0u);
  std::u16string url;
  ASSERT_EQ(BuildIpmRequestUrl(url, 15), 0);
  EXPECT_EQ(url, PlainAddress(15) + u"&p_ck=1&p_cz=a b");
}

TEST_F(IpmRequestUrlTest, TheOnlineToastersHaveTheirOwnBase) {
  UsePlainForm();
  source_.baseUrl = u"https://resolved.example/api/";
  std::u16string url;
  // Element 80 ignores the base the source resolved: it uses the built-in address until
  // OnlineToasterDomain2015 is set. Its neighbour 81, tested last, follows the source.
  ASSERT_EQ(BuildIpmRequestUrl(url, 80), 0);
  EXPECT_EQ(url.rfind(std::u16string(kIpmDefaultUrl) + u"?action=1&", 0), 0u);
  SetCommon(u"OnlineToasterDomain2015", u"https://toasters.example/");
  ASSERT_EQ(BuildIpmRequestUrl(url, 80), 0);
  EXPECT_EQ(url.rfind(u"https://toasters.example/?action=1&", 0), 0u);
  ASSERT_EQ(BuildIpmRequestUrl(url, 81), 0);
  EXPECT_EQ(url.rfind(u"https://resolved.example/api/?action=1&", 0), 0u);
}

TEST_F(IpmRequestUrlTest, WhileTheEncodingIsOnEachAddressIsLogged) {
  remotecontenttest::UseDataFolderWithLogFolder();
  const std::filesystem::path log = remotecontenttest::InDataFolder(u"\\log\\HtmlRemoteContent.log");
  // Counts UTF-16 units without the mark at the start of the file. The first build creates the
  // file, and leaving the mark out keeps that row's difference equal to the length of one line.
  const auto logged = [&log] {
    std::ifstream file(log, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    return bytes.empty() ? 0 : bytes.size() / 2 - 1;  // units after the mark
  };
  struct Row {
    const char16_t* encoding;  // null: not set
    int32_t element;
    bool logs;
  };
  // The order matters: a setting stays for the rows after it, so the unset case comes first. The
  // third row is logged even with "0", because a request for no particular element is encoded
  // regardless. That element is sent as 0, which makes its line one digit shorter than that of 15.
  const Row rows[] = {{nullptr, 15, true}, {u"0", 15, false}, {u"0", kIpmNoElement, true}, {u"2", 15, true}};
  // The log keeps the plain address, not the encoded one the request carries.
  const auto plainLength = [](int32_t element) { return PlainAddress(element == 15 ? 15 : 0).size(); };
  for (const Row& row : rows) {
    if (row.encoding != nullptr) {
      SetCommon(u"UseGPBInIPMRequests", row.encoding);
    }
    const size_t before = logged();
    std::u16string url;
    ASSERT_EQ(BuildIpmRequestUrl(url, row.element), 0);
    // The stamp, " - ", the address and the line feed.
    EXPECT_EQ(logged() - before, row.logs ? 24 + 3 + plainLength(row.element) + 1 : 0) << row.element;
  }
}

TEST(IpmElementGroup, TheListedElementsFormGroupTwo) {
  for (const int32_t element : {8, 9, 11, 28, 30, 53, 57, 58, 59, 66, 72, 83, 119, 122, 139, 142, 178, 202, 206}) {
    EXPECT_EQ(GetIpmElementGroup(element), u"2") << element;
  }
  // Includes numbers next to listed ones, such as 7, 10 and 12 around 8, 9 and 11, and 207 just
  // past the highest, 206. Numbers outside the list, even -1, fall into group one.
  for (const int32_t element : {0, 1, 7, 10, 12, 80, 207, -1}) {
    EXPECT_EQ(GetIpmElementGroup(element), u"1") << element;
  }
}

}  // namespace
