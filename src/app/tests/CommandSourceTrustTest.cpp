/*
 * Checks which document addresses are accepted as the source of a command, and how the address of
 * an element's document is obtained. The accepted remote pages come from a registry shared by the
 * whole process, so the fixture adds one address before a test and empties the registry
 * afterwards.
 */
#include "app/base/conditions/CommandSourceTrust.h"

#include <string>

#include <gtest/gtest.h>

#include "crt/Utf.h"
#include "hlengine/testing/EngineWindow.h"
#include "htmlui/resources/RequestedUrlRegistry.h"

namespace {

constexpr char16_t kRequested[] = u"https://ipm.example/banner.htm";

class CommandSourceTrustTest : public ::testing::Test {
 protected:
  CommandSourceTrustTest() { htmlui::GetRequestedUrlRegistry().Add(kRequested); }
  ~CommandSourceTrustTest() override { htmlui::GetRequestedUrlRegistry().Clear(); }
};

// Both comparisons are exact: adding "?x=1" to the requested address, or writing "RES:" in
// capitals, is enough to be turned down.
TEST_F(CommandSourceTrustTest, OnlyTheProgramsPagesAndTheRemotePagesItRequestedAreTrusted) {
  const struct {
    const char16_t* url;
    bool trusted;
  } rows[] = {
      {u"res:IDR_HTM_DIALOG_SUPPORT", true},
      {kRequested, true},
      {u"https://ipm.example/banner.htm?x=1", false},
      {u"https://other.example/page.htm", false},
      {u"file:///C:/page.htm", false},
      {u"RES:page.htm", false},
      {u"", false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(IsTrustedCommandSource(row.url), row.trusted) << crt::Utf16ToUtf8(row.url);
  }
}

TEST_F(CommandSourceTrustTest, AnElementsDocumentUrlIsTheOneItWasLoadedFrom) {
  hlengine::testing::EngineWindow window;
  // The second argument is the address the page claims to come from, and the element must report
  // it unchanged.
  window.Load("<html><body><p id=text>text</p></body></html>", kRequested);
  EXPECT_EQ(DocumentUrlOf(window.Find(u"#text")), kRequested);
  EXPECT_EQ(DocumentUrlOf(nullptr), u"");
}

}  // namespace
