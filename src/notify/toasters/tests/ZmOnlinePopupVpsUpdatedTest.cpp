/*
 * Checks a toaster that limits how often its content is shown and fills placeholders in the
 * addresses within that content. The content names a counter and its limit; the count is kept in a
 * simulated engine, is compared before showing and grows when the toaster is sized. The fixture
 * joins the toaster to that engine through the test's application, which also makes the visitor
 * digests. Further tests call the address and digest helpers directly, without a window.
 */
#include "notify/toasters/ZmOnlinePopupVpsUpdated.h"

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ToasterTestSupport.h"
#include "crt/Random.h"
#include "htmlui/elements/FindFirstMatchingDeep.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "machine/TemporaryPrefix.h"
#include "notify/toasters/OnlineContentAddress.h"
#include "notify/toasters/VisitorDigest.h"

namespace toasters::testing {
namespace {

constexpr char kFramePage[] = "<html><body style=\"margin:0;padding:0\"><frame id=\"content_frame\"/></body></html>";
// Ends in the counter name that Content() puts in its property attribute; the two must match, or
// SetCounter and Counter would work on another value than the toaster does.
constexpr char16_t kCounterUrl[] = u"zemrocfg://zemro5/Onlines/offer1";

// The element's property attribute names the counter and its text is the limit, passed as a string
// so that a test can also give one that is not a number.
std::u16string Content(const std::u16string& limit) {
  return u"<html><body style=\"margin:0\"><div id=\"online_content_counter\" property=\"offer1\">" + limit +
         u"</div><div style=\"width:200px;height:60px\">New definitions</div></body></html>";
}

// The toaster on the frame page, its visitor ids digested and its counters kept by the test's application.
class FramePageFactory final : public ZmToasterFactory {
 public:
  explicit FramePageFactory(ToasterApp& app) : app_(app) {}
  std::unique_ptr<ZmToaster> Create() override {
    // The one application serves as both constructor arguments.
    auto popup = std::make_unique<ZmOnlinePopupVpsUpdated>(app_, app_);
    popup->SetHtmlText(kFramePage);
    return popup;
  }

 private:
  // Held by reference, so the application must outlive the factory.
  ToasterApp& app_;
};

class ZmOnlinePopupVpsUpdatedTest : public ToasterTest {
 protected:
  // The members are built before this body runs, so the engine's core exists when the application
  // is pointed at it.
  ZmOnlinePopupVpsUpdatedTest() { app_->core = &engine_.Core(); }
  ZmOnlinePopupVpsUpdated* Show(const std::u16string& content, bool reshown = false) {
    ZmPopupMessageParams request = Request(-1);
    request.factory = factory_;
    request.text = CString(content.c_str());
    request.initParam = u"remote";
    request.ignoreContentCounter = reshown ? 1 : 0;
    return dynamic_cast<ZmOnlinePopupVpsUpdated*>(ShowRequest(request));
  }
  // ASSERT_EQ leaves just this helper on failure; the calling test goes on, though it is marked as
  // failed.
  void SetCounter(int32_t value) { ASSERT_EQ(engine_.Core().SetPropertyInt(kCounterUrl, value), 0u); }
  // Gives -1 when the read does not write a value, which keeps an unreadable counter apart from
  // one at 0.
  int32_t Counter() {
    int32_t value = -1;
    engine_.Core().GetPropertyInt(kCounterUrl, &value);
    return value;
  }
  std::filesystem::path ProgramFolder() const {
    return engineRoot_.Root() / "drive_c" / "Program Files" / "ZEMRO Software" / "Zemro";
  }

  // Must stay declared before engine_, whose initializer calls ProgramFolder() and so reads this
  // root.
  machine::TemporaryPrefix engineRoot_;
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, ProgramFolder()};
  std::shared_ptr<FramePageFactory> factory_ = std::make_shared<FramePageFactory>(*app_);
};

// The limit is exclusive: a count of 2 is not below a limit of 2, so the toaster closes.
TEST_F(ZmOnlinePopupVpsUpdatedTest, ACounterAtItsLimitClosesTheToasterBeforeItShows) {
  SetCounter(2);
  ZmOnlinePopupVpsUpdated* toaster = Show(Content(u"2"));
  ASSERT_NE(toaster, nullptr);
  EXPECT_FALSE(toaster->IsContentLoaded()) << "the content is neither sized nor shown";
  Run(1000);
  EXPECT_EQ(manager_.PopupCount(), 0u);
  EXPECT_EQ(Counter(), 2) << "a toaster not shown counts nothing";
}

// 1 is below 3, so the toaster shows, and the sizing on the way there makes the counter 2. The
// direct call to SizeToContent makes it 3, which shows that sizing does the counting, not showing.
TEST_F(ZmOnlinePopupVpsUpdatedTest, BelowItsLimitTheToasterShowsAndEachSizingCountsOne) {
  SetCounter(1);
  ZmOnlinePopupVpsUpdated* toaster = Show(Content(u"3"));
  ASSERT_NE(toaster, nullptr);
  ASSERT_TRUE(RunUntilShown(*toaster));
  EXPECT_EQ(toaster->CounterName(), u"offer1");
  EXPECT_EQ(Counter(), 2);
  toaster->SizeToContent();
  EXPECT_EQ(Counter(), 3);
}

TEST_F(ZmOnlinePopupVpsUpdatedTest, ANonNumericLimitCountsZero) {
  ZmOnlinePopupVpsUpdated* first = Show(Content(u"often"));
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(RunUntilShown(*first)) << "an unread counter is below any limit";
  EXPECT_EQ(Counter(), 1);
  // The first toaster has to be gone before the second is shown, or the final popup count would
  // include it. The second finds a count of 1 against a limit of 0 and closes.
  first->Close();
  Run(1000);
  ZmOnlinePopupVpsUpdated* second = Show(Content(u"often"));
  ASSERT_NE(second, nullptr);
  Run(1000);
  EXPECT_EQ(manager_.PopupCount(), 0u) << "once the counter can be read, limit 0 closes";
}

// A count of 5 against a limit of 2 would normally close the toaster; ignoreContentCounter set to
// 1 lets it show.
TEST_F(ZmOnlinePopupVpsUpdatedTest, AReshownToasterSkipsTheCheck) {
  SetCounter(5);
  ZmOnlinePopupVpsUpdated* toaster = Show(Content(u"2"), true);
  ASSERT_NE(toaster, nullptr);
  ASSERT_TRUE(RunUntilShown(*toaster));
  EXPECT_EQ(Counter(), 5) << "no counter name was read, so nothing is counted";
}

TEST_F(ZmOnlinePopupVpsUpdatedTest, ThePlaceholdersInTheContentsAddressesAreFilled) {
  crt::SeedRandom(7);
  ZmOnlinePopupVpsUpdated* toaster = Show(
      u"<html><body style=\"margin:0\"><img id=\"pixel\" src=\"https://a.test/p?r={SCREEN-RESOLUTION}&g={GA-RANDOM}"
      u"&utmac=UA-1&v={utmvid}\"/><div style=\"width:200px;height:60px\">x</div></body></html>");
  ASSERT_NE(toaster, nullptr);
  const htmlayout::dom::element pixel = FindFirstMatchingDeep(toaster->GetRootElement(), u"#pixel");
  ASSERT_TRUE(pixel.is_valid());
  const std::u16string source = Attribute(pixel, "src");
  // Seeding again with the same value repeats the sequence, so this call returns the digits the
  // toaster drew. That holds only while those digits are the first thing drawn after seeding.
  crt::SeedRandom(7);
  const std::u16string digits = TenRandomDigits();
  const std::u16string resolution = crt::Utf8ToUtf16(std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "x" +
                                                     std::to_string(GetSystemMetrics(SM_CYSCREEN)));
  ASSERT_EQ(app_->digested.size(), 1u);
  EXPECT_EQ(app_->digested.front().substr(0, 4), u"UA-1") << "the account begins the digested text";
  // The test application's digest is 0x followed by the length of the digested text in decimal, so
  // the expected value follows from the recorded text.
  const std::u16string digest = u"0x" + crt::Utf8ToUtf16(std::to_string(app_->digested.front().size()));
  EXPECT_EQ(source, u"https://a.test/p?r=" + resolution + u"&g=" + digits + u"&utmac=UA-1&v=" + digest);
}

TEST(OnlineContentAddressTest, TheAccountLiesBetweenItsKeyAndTheNextAmpersand) {
  struct Case {
    const char16_t* address;
    const char16_t* account;
  };
  // The key counts only with an ampersand before it and the account only with one after it. An
  // account at the end of the address, or a key right after the question mark, therefore gives an
  // empty result.
  const Case cases[] = {
      {u"x?a=1&utmac=UA-9&b=2", u"UA-9"}, {u"x?a=1&utmac=UA-9", u""}, {u"x?utmac=UA-9&b=2", u""}, {u"x?a=1", u""}};
  for (const Case& c : cases) {
    EXPECT_EQ(UtmAccount(c.address), c.account) << crt::Utf16ToUtf8(c.address);
  }
}

TEST(OnlineContentAddressTest, TheVisitorIdOnlyInAddressesThatNameTheirAccount) {
  int digests = 0;
  const auto digest = [&digests](const std::u16string& account) {
    ++digests;
    return u"<" + account + u">";
  };
  // Without an account the placeholder stays in the address and the digest function is not called.
  EXPECT_EQ(FillOnlineContentAddress(u"x?v={utmvid}", 1, 2, digest), u"x?v={utmvid}");
  EXPECT_EQ(digests, 0);
  EXPECT_EQ(FillOnlineContentAddress(u"x?a=1&utmac=U&v={utmvid}&w={utmvid}", 1, 2, digest),
            u"x?a=1&utmac=U&v=<U>&w=<U>");
  EXPECT_EQ(FillOnlineContentAddress(u"{SCREEN-RESOLUTION}/{SCREEN-RESOLUTION}", 640, 480, digest), u"640x480/640x480");
  // The placeholder is 11 characters long, so a size of 10 shows that it was replaced by the ten
  // digits.
  EXPECT_EQ(FillOnlineContentAddress(u"{GA-RANDOM}", 1, 2, digest).size(), 10u);
}

// An empty account is no error: the result is 0, the old digest is cleared and the application is
// not asked. Without an application the result is kNoVisitorDigest, and the digest left by the
// previous call is cleared too.
TEST_F(ZmOnlinePopupVpsUpdatedTest, AnEmptyAccountGivesNoVisitorIdAndAnEmptyDigestIsAnError) {
  std::u16string digest = u"old";
  EXPECT_EQ(MakeVisitorDigest(app_.get(), u"", digest), 0);
  EXPECT_EQ(digest, u"");
  EXPECT_TRUE(app_->digested.empty());
  EXPECT_EQ(MakeVisitorDigest(app_.get(), u"UA-1", digest), 0);
  EXPECT_EQ(digest.substr(0, 2), u"0x");
  EXPECT_EQ(MakeVisitorDigest(nullptr, u"UA-1", digest), kNoVisitorDigest);
  EXPECT_EQ(digest, u"");
}

}  // namespace
}  // namespace toasters::testing
