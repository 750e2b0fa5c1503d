/*
 * Checks which texts the embedded browser may load and what address each turns into. A text passes
 * either as a web address with a host, which is loaded as it stands, or as a plain element number,
 * which is exchanged for the address that the request builder gives. The fixture puts a fake
 * request source in place for the builder and sends the log to a file, so that the tests can also
 * read what a refusal wrote.
 */
#include "remotecontent/EmbeddedBrowserAddress.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "crt/Utf.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"
#include "remotecontent/requests/IpmRequestSource.h"
#include "remotecontent/requests/IpmRequestUrl.h"
#include "suite/log/LogModule.h"
#include "win32/Recorders.h"

namespace {

constexpr char16_t kUiLog[] = u"C:\\ProgramData\\ZEMRO Software\\Zemro\\log\\ZemroUI.log";

class FakeSource final : public remotecontent::IpmRequestSource {
 public:
  // Turning this off makes the address builder fail, which the last test relies on.
  bool IsEngineConnected() const override { return connected; }
  std::u16string GetIpmBaseUrl() const override { return u"https://ipm.example/api/"; }
  remotecontent::IpmStartValues GetIpmStartValues() const override { return {24, 3, 1187, -1, 2}; }

  bool connected = true;
};

class EmbeddedBrowserAddressTest : public testing::Test {
 protected:
  EmbeddedBrowserAddressTest() {
    remotecontent::SetIpmRequestSource(&source_);
    // The members, prefix_ among them, exist before this body runs, so the log path is mapped with
    // the test's prefix in place. A constructor cannot use ASSERT_EQ, which returns from its
    // function, hence EXPECT_EQ.
    EXPECT_EQ(kdw::log::detail::AcquireLogModule()->SetupFile(kUiLog, 0, true), 0u);
  }
  ~EmbeddedBrowserAddressTest() override {
    // The body runs before source_ is destroyed, so the registered pointer is cleared while its
    // target still exists.
    remotecontent::SetIpmRequestSource(nullptr);
    win32::SetExitLogger(nullptr);
  }

  // Returns the file's bytes undecoded; the tests search them for ASCII text.
  std::string UiLog() const {
    std::filesystem::path host;
    EXPECT_EQ(machine::MapWindowsPath(kUiLog, host), 0u);
    std::ifstream in(host, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static std::u16string ElementAddress(int32_t element) {
    std::u16string url;
    EXPECT_EQ(BuildIpmRequestUrl(url, element), 0);
    return url;
  }

  machine::TemporaryPrefix prefix_;
  FakeSource source_;
};

struct AddressCase {
  const char16_t* text;
  // An absolute web address with a host.
  bool web;
  // Holds the number the text stands for, or nothing when it is not an element number; zero is a
  // valid number, so it could not mark a missing one.
  std::optional<int32_t> element;
};

TEST_F(EmbeddedBrowserAddressTest, OnlyWebAddressesWithAHostAndElementNumbersMayBeLoaded) {
  const AddressCase cases[] = {
      {u"https://shop.example/", true, std::nullopt},
      {u"http://shop.example", true, std::nullopt},
      {u"HTTPS://Shop.Example/a?b=1", true, std::nullopt},
      {u"https://", false, std::nullopt},
      {u"https:///path", false, std::nullopt},
      {u"http://?q", false, std::nullopt},
      {u"http://#top", false, std::nullopt},
      {u"https:shop.example", false, std::nullopt},
      {u"https://user@:443/", false, std::nullopt},
      {u"https://user@shop.example:443/", true, std::nullopt},
      {u"https://shop .example/", false, std::nullopt},
      {u"https://shop.example/\r\nx", false, std::nullopt},
      {u"file:///C:/Windows/win.ini", false, std::nullopt},
      {u"javascript:alert(1)", false, std::nullopt},
      {u"data:text/html,<b>x</b>", false, std::nullopt},
      {u"res:page_status.htm", false, std::nullopt},
      {u"mailto:someone@example.com", false, std::nullopt},
      {u" https://shop.example/", false, std::nullopt},
      {u"", false, std::nullopt},
      {u"0", false, 0},
      {u"43", false, 43},
      {u"2147483647", false, 2147483647},
      {u"2147483648", false, std::nullopt},
      {u"99999999999999999999", false, std::nullopt},
      {u"-1", false, std::nullopt},
      {u"+7", false, std::nullopt},
      {u"7 ", false, std::nullopt},
  };
  for (const AddressCase& item : cases) {
    const std::string name = crt::Utf16ToUtf8(item.text);
    EXPECT_EQ(IpmElementNumber(item.text), item.element) << name;
    // Either kind of text is enough to be loadable, so this must agree with the two columns of the
    // table.
    EXPECT_EQ(IsEmbeddedBrowserAddress(item.text), item.web || item.element.has_value()) << name;
  }
}

TEST_F(EmbeddedBrowserAddressTest, ARefusedAddressIsLoggedWithoutItsText) {
  EXPECT_FALSE(IsEmbeddedBrowserAddress(u"javascript:secret()"));
  const std::string log = UiLog();
  // Finding the refusal first proves that a line was written; without it, the search for "secret"
  // would also succeed on an empty log.
  EXPECT_NE(log.find("neither a web address nor an element number"), std::string::npos) << log;
  EXPECT_EQ(log.find("secret"), std::string::npos) << log;
}

TEST_F(EmbeddedBrowserAddressTest, AWebAddressIsLoadedUnchangedAndAnElementByItsRequestAddress) {
  EXPECT_EQ(ResolveEmbeddedBrowserAddress(u"HTTP://shop.example/x"), u"HTTP://shop.example/x");
  EXPECT_EQ(ResolveEmbeddedBrowserAddress(u"https://shop.example/"), u"https://shop.example/");
  const std::u16string element = ElementAddress(43);
  // Both sides of the next comparison come from the same builder, so this first makes sure that
  // the address really starts at the fake source's base.
  ASSERT_TRUE(element.starts_with(u"https://ipm.example/api/?")) << crt::Utf16ToUtf8(element);
  EXPECT_EQ(ResolveEmbeddedBrowserAddress(u"43"), element);
  EXPECT_EQ(ResolveEmbeddedBrowserAddress(u"file://loading.htm"), std::nullopt);
  // 4294967339 is 4294967296 + 43, so a parser that kept just the low 32 bits would load element
  // 43.
  EXPECT_EQ(ResolveEmbeddedBrowserAddress(u"4294967339"), std::nullopt) << "not element 43 by wrapping round";
}

TEST_F(EmbeddedBrowserAddressTest, AnElementWhoseAddressCannotBeBuiltLoadsNothingRatherThanTheDefault) {
  source_.connected = false;
  // The builder hands back its default address along with an error code when no engine is
  // connected; the resolver must give nothing instead of passing that address on.
  EXPECT_EQ(ResolveEmbeddedBrowserAddress(u"43"), std::nullopt);
  EXPECT_NE(UiLog().find("Element 43 not loaded"), std::string::npos) << UiLog();
}

}  // namespace
