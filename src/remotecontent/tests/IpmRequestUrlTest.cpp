#include "remotecontent/IpmRequestUrl.h"

#include <string>

#include <gtest/gtest.h>

#include "htmlui/RequestedUrlRegistry.h"
#include "remotecontent/IpmRequestSource.h"

namespace {

class FakeSource final : public remotecontent::IpmRequestSource {
 public:
  bool IsEngineConnected() const override { return connected; }
  std::u16string GetIpmBaseUrl() const override { return baseUrl; }
  remotecontent::IpmStartValues GetIpmStartValues() const override { return values; }

  bool connected = true;
  std::u16string baseUrl = u"https://ipm.example/api/";
  remotecontent::IpmStartValues values{24, 3, 1187, -1, 2};
};

class IpmRequestUrlTest : public testing::Test {
 protected:
  IpmRequestUrlTest() {
    remotecontent::SetIpmRequestSource(&source_);
    htmlui::GetRequestedUrlRegistry().Clear();
  }
  ~IpmRequestUrlTest() override {
    remotecontent::SetIpmRequestSource(nullptr);
    htmlui::GetRequestedUrlRegistry().Clear();
  }

  FakeSource source_;
};

TEST_F(IpmRequestUrlTest, TheAddressIsTheBaseThenTheParametersInKeyOrder) {
  std::u16string url = u"left over";
  ASSERT_EQ(BuildIpmRequestUrl(url, 15), 0);
  EXPECT_EQ(url, u"https://ipm.example/api/?action=1&p_adi=-1&p_elm=15&p_fib=2&p_vbd=1187&p_vep=24&p_ves=3");
}

TEST_F(IpmRequestUrlTest, NoParticularElementIsSentAsElementZero) {
  std::u16string url;
  ASSERT_EQ(BuildIpmRequestUrl(url, kIpmNoElement), 0);
  EXPECT_NE(url.find(u"?action=1&"), std::u16string::npos);
  EXPECT_NE(url.find(u"&p_elm=0&"), std::u16string::npos);
}

TEST_F(IpmRequestUrlTest, TheBaseAddressIsReadForEachRequest) {
  std::u16string url;
  source_.baseUrl = u"https://fallback.example/program/api/";
  ASSERT_EQ(BuildIpmRequestUrl(url, 28), 0);
  EXPECT_EQ(url.rfind(u"https://fallback.example/program/api/?action=2&", 0), 0u);
}

TEST_F(IpmRequestUrlTest, WithoutAnEngineTheDefaultAddressComesWithItsOwnCode) {
  std::u16string url = u"left over";
  source_.connected = false;
  EXPECT_EQ(BuildIpmRequestUrl(url, 15), kIpmNoEngine);
  EXPECT_EQ(url, kIpmDefaultUrl);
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

TEST(IpmElementGroup, TheListedElementsFormGroupTwo) {
  for (const int32_t element : {8, 9, 11, 28, 30, 53, 57, 58, 59, 66, 72, 83, 119, 122, 139, 142, 178, 202, 206}) {
    EXPECT_EQ(GetIpmElementGroup(element), u"2") << element;
  }
  for (const int32_t element : {0, 1, 7, 10, 12, 80, 207, -1}) {
    EXPECT_EQ(GetIpmElementGroup(element), u"1") << element;
  }
}

}  // namespace
