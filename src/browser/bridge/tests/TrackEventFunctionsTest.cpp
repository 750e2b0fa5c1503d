// Usage events from pages, filed under the page's shortened address.

#include "browser/bridge/TrackEventFunctions.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BridgeTesting.h"

namespace bridgetest {
namespace {

// Checks how a page's usage event is filed. TrackEventCategory shortens the page's address to a
// category, and TrackEvent combines it with the event's two texts and passes the result to the
// host, which records it. The shortening is tested on addresses alone, the rest through a window
// opened on a page.
struct CategoryCase {
  const char* name;
  std::u16string url;
  std::u16string category;
};

class TrackEventCategoryTest : public ::testing::TestWithParam<CategoryCase> {};

TEST_P(TrackEventCategoryTest, TheAddressLosesSchemeQueryFragmentAndPageEnding) {
  EXPECT_EQ(TrackEventCategory(GetParam().url), GetParam().category);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrackEventCategoryTest,
    ::testing::Values(CategoryCase{"AccountIdInQuery", u"https://h.zemro.com/x/page.html?auid=1#top",
                                   u"h.zemro.com/x/page"},
                      CategoryCase{"Htm", u"file://welcome.htm", u"welcome"},
                      CategoryCase{"Folder", u"https://www.zemro.com/store/", u"www.zemro.com/store/"},
                      CategoryCase{"HtmlInsideOnly", u"https://html.zemro.com/a.htmlx", u"html.zemro.com/a.htmlx"},
                      CategoryCase{"Fragment", u"res:statistics.html#charts", u"res:statistics"},
                      CategoryCase{"LongWithScheme", u"https://" + std::u16string(70, u'a'), std::u16string(52, u'a')},
                      CategoryCase{"LongWithoutScheme", std::u16string(70, u'b'), std::u16string(60, u'b') + u"..."},
                      CategoryCase{"ExactlySixty", std::u16string(60, u'c'), std::u16string(60, u'c') + u"..."},
                      CategoryCase{"Short", u"h", u"h"}, CategoryCase{"Empty", u"", u""}),
    [](const auto& info) { return std::string(info.param.name); });

using TrackEventFunctionsTest = BridgeTest;

TEST_F(TrackEventFunctionsTest, ViewIsAPageViewAndAnyOtherWordAClick) {
  OpenWindow(u"https://h.zemro.com/x/page.html?auid=1#top");
  Send(u"TrackEvent", Texts({u"view", u"opened"}));
  // The word is compared with its case, so VIEW is filed as a click.
  Send(u"TrackEvent", Texts({u"VIEW", u"opened"}));
  Send(u"TrackEvent", Texts({u"click", u"buy"}));
  // Without the second text there is nothing to file, which is why four calls leave three events.
  Send(u"TrackEvent", Texts({u"click"}));
  const std::vector<TrackedEvent> expected = {{0, u"h.zemro.com/x/page", u"opened", u""},
                                              {1, u"h.zemro.com/x/page", u"opened", u""},
                                              {1, u"h.zemro.com/x/page", u"buy", u""}};
  EXPECT_EQ(host_.trackedEvents, expected);
}

}  // namespace
}  // namespace bridgetest
